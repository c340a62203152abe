#pragma once
// The default printer, looked up on a thread of its own: a printing service
// whose socket takes the connection but never answers holds its caller for
// minutes.

#include <chrono>
#include <future>
#include <string>

namespace morvik::ui {

enum class PrintService {
    Found,      // the default printer is known
    NoPrinter,  // the service answered: no default printer
    NotRunning, // no service or no client to ask it, or it said it is not available
    NoAnswer,   // the service took the connection but did not answer in time
    Abandoned,  // the program ended the wait before the service answered
};

struct PrinterFound {
    PrintService service = PrintService::NoPrinter;
    std::string name; // the default printer's, as the toolkit names printers
};

// The printing service's client library, loaded by the first look-up.
inline constexpr const char* CUPS_LIBRARY = "libcups.so.2";

// Starts the look-up and returns at once. The service is given limit to
// take the connection and limit for each answer. The thread is left to end
// by itself: one still held by the service when the program ends does not
// hold up the end. Without the client library (or with one that lacks its
// functions) the service is taken as not running.
std::future<PrinterFound> lookupprinter(std::chrono::milliseconds limit,
                                        std::string library = CUPS_LIBRARY);

} // namespace morvik::ui
