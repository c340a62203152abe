#include "ui/printerlookup.h"

// The header gives the types and the functions' signatures only: the
// library itself is loaded when the first look-up needs it.
#include <cups/cups.h>

#include <dlfcn.h>

#include <cerrno>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

namespace morvik::ui {

namespace {

// Linking the printing service's client would load it, and the twenty-odd
// libraries it brings (TLS, Kerberos, service discovery), at every start.
// CUPS ships no loader of its own, so the few functions used here are
// looked up by hand.
struct Cups {
    decltype(&::cupsServer) server = nullptr;
    decltype(&::ippPort) port = nullptr;
    decltype(&::cupsEncryption) encryption = nullptr;
    decltype(&::httpConnect2) connect = nullptr;
    decltype(&::httpSetTimeout) settimeout = nullptr;
    decltype(&::httpError) error = nullptr;
    decltype(&::httpClose) close = nullptr;
    decltype(&::cupsGetDests2) getdests = nullptr;
    decltype(&::cupsFreeDests) freedests = nullptr;
    decltype(&::cupsLastError) lasterror = nullptr;
};

template <typename F> bool find(void* library, const char* name, F& function) {
    function = reinterpret_cast<F>(::dlsym(library, name));
    return function != nullptr;
}

// Nothing when the library is missing or lacks one of the functions. A
// library that served is never closed: a look-up left running when its
// caller gave up may still be inside it.
std::optional<Cups> loadcups(const char* file) {
    void* library = ::dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return std::nullopt;
    Cups cups;
    const bool whole =
        find(library, "cupsServer", cups.server) && find(library, "ippPort", cups.port) &&
        find(library, "cupsEncryption", cups.encryption) &&
        find(library, "httpConnect2", cups.connect) &&
        find(library, "httpSetTimeout", cups.settimeout) &&
        find(library, "httpError", cups.error) && find(library, "httpClose", cups.close) &&
        find(library, "cupsGetDests2", cups.getdests) &&
        find(library, "cupsFreeDests", cups.freedests) &&
        find(library, "cupsLastError", cups.lasterror);
    if (!whole) {
        ::dlclose(library);
        return std::nullopt;
    }
    return cups;
}

// A printer's instance, when it has one, follows its name after a slash.
std::string printername(const cups_dest_t& dest) {
    std::string name = dest.name;
    if (dest.instance != nullptr) name.append("/").append(dest.instance);
    return name;
}

PrinterFound defaultprinter(const Cups& cups, http_t* http) {
    cups_dest_t* dests = nullptr;
    const int count = cups.getdests(http, &dests);
    PrinterFound found;
    if (cups.error(http) == ETIMEDOUT)
        found.service = PrintService::NoAnswer;
    else if (cups.lasterror() == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE)
        found.service = PrintService::NotRunning;
    for (int i = 0; i < count; ++i) {
        if (dests[i].is_default != 0) {
            found = {PrintService::Found, printername(dests[i])};
            break;
        }
    }
    cups.freedests(count, dests);
    return found;
}

PrinterFound lookup(std::chrono::milliseconds limit, const std::string& library) {
    const auto start = std::chrono::steady_clock::now();
    // Without the client there is no service to ask, as when none runs.
    const std::optional<Cups> cups = loadcups(library.c_str());
    if (!cups) return {PrintService::NotRunning, {}};
    http_t* http = cups->connect(cups->server(), cups->port(), nullptr, AF_UNSPEC,
                                 cups->encryption(), 1, static_cast<int>(limit.count()), nullptr);
    if (http == nullptr) return {PrintService::NotRunning, {}};
    // Without a callback the connection gives up when the time is over.
    cups->settimeout(http, std::chrono::duration<double>(limit).count(), nullptr, nullptr);
    PrinterFound found = defaultprinter(*cups, http);
    cups->close(http);
    // The client tries again after a time-out; whatever the second try
    // meets, the service did not answer in time.
    if (found.service != PrintService::Found && std::chrono::steady_clock::now() - start >= limit)
        found.service = PrintService::NoAnswer;
    return found;
}

} // namespace

std::future<PrinterFound> lookupprinter(std::chrono::milliseconds limit, std::string library) {
    std::promise<PrinterFound> promise;
    std::future<PrinterFound> found = promise.get_future();
    try {
        std::thread([limit, library = std::move(library), p = std::move(promise)]() mutable {
            p.set_value(lookup(limit, library));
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
