#include "ui/printerlookup.h"

#include <cups/cups.h>

#include <cerrno>
#include <system_error>
#include <thread>
#include <utility>

namespace morvik::ui {

namespace {

// A printer's instance, when it has one, follows its name after a slash.
std::string printername(const cups_dest_t& dest) {
    std::string name = dest.name;
    if (dest.instance != nullptr) name.append("/").append(dest.instance);
    return name;
}

PrinterFound defaultprinter(http_t* http) {
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(http, &dests);
    PrinterFound found;
    if (httpError(http) == ETIMEDOUT)
        found.service = PrintService::NoAnswer;
    else if (cupsLastError() == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE)
        found.service = PrintService::NotRunning;
    for (int i = 0; i < count; ++i) {
        if (dests[i].is_default != 0) {
            found = {PrintService::Found, printername(dests[i])};
            break;
        }
    }
    cupsFreeDests(count, dests);
    return found;
}

PrinterFound lookup(std::chrono::milliseconds limit) {
    const auto start = std::chrono::steady_clock::now();
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                static_cast<int>(limit.count()), nullptr);
    if (http == nullptr) return {PrintService::NotRunning, {}};
    // Without a callback the connection gives up when the time is over.
    httpSetTimeout(http, std::chrono::duration<double>(limit).count(), nullptr, nullptr);
    PrinterFound found = defaultprinter(http);
    httpClose(http);
    // The client tries again after a time-out; whatever the second try
    // meets, the service did not answer in time.
    if (found.service != PrintService::Found && std::chrono::steady_clock::now() - start >= limit)
        found.service = PrintService::NoAnswer;
    return found;
}

} // namespace

std::future<PrinterFound> lookupprinter(std::chrono::milliseconds limit) {
    std::promise<PrinterFound> promise;
    std::future<PrinterFound> found = promise.get_future();
    try {
        std::thread([limit, p = std::move(promise)]() mutable {
            p.set_value(lookup(limit));
        }).detach();
    } catch (const std::system_error&) {
        // No thread to wait on: the service cannot be asked in time.
        std::promise<PrinterFound> none;
        none.set_value({PrintService::NoAnswer, {}});
        return none.get_future();
    }
    return found;
}

} // namespace morvik::ui
