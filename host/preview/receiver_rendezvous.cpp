#include "host/preview/receiver_rendezvous.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>

#include "win/registry.h"

namespace xps::preview_receive {
namespace {

std::u16string Widen(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

std::u16string FreshPipeName() {
    static std::atomic<unsigned> counter{0};
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    return Widen("XpsPreview_" + std::to_string(getpid()) + "_" + std::to_string(now) + "_" +
                 std::to_string(counter.fetch_add(1)));
}

}  // namespace

std::u16string ShortPrinterName(const std::u16string& printerName) {
    const size_t slash = printerName.rfind(u'\\');
    return slash == std::u16string::npos ? printerName : printerName.substr(slash + 1);
}

std::u16string DirectPipeNameFor(const std::u16string& printerName, unsigned long jobId) {
    return u"\\\\.\\pipe\\" + ShortPrinterName(printerName) + Widen(std::to_string(jobId));
}

std::u16string RegistryKeyFor(const std::u16string& company, const std::u16string& printerName) {
    const size_t slash = printerName.rfind(u'\\');
    const std::u16string server = slash == std::u16string::npos ? u"" : printerName.substr(0, slash + 1);
    return u"Software\\" + company + u"\\Print Preview\\" + (server.size() >= 2 ? server.substr(2) : u"");
}

bool PreparePipeName(const RendezvousOptions& options, std::u16string& pipeName, std::string& error) {
    if (!options.registry) {
        pipeName = DirectPipeNameFor(options.printerName, options.jobId);
        return true;
    }
    const std::u16string fresh = FreshPipeName();
    HKEY key = nullptr;
    LSTATUS status = RegCreateKeyExW(HKEY_CURRENT_USER, RegistryKeyFor(options.company, options.printerName).c_str(),
                                     0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    if (status == ERROR_SUCCESS) {
        status = RegSetValueExW(key, ShortPrinterName(options.printerName).c_str(), 0, REG_SZ,
                                reinterpret_cast<const BYTE*>(fresh.c_str()),
                                static_cast<DWORD>((fresh.size() + 1) * sizeof(char16_t)));
        RegCloseKey(key);
    }
    if (status != ERROR_SUCCESS) {
        error = "the pipe's name could not be written to the registry (error " + std::to_string(status) + ")";
        return false;
    }
    pipeName = u"\\\\.\\pipe\\" + fresh;
    return true;
}

void WithdrawRegistryValue(const RendezvousOptions& options) {
    if (!options.registry) return;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, RegistryKeyFor(options.company, options.printerName).c_str(), 0,
                      KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        return;
    RegDeleteValueW(key, ShortPrinterName(options.printerName).c_str());
    RegCloseKey(key);
}

}  // namespace xps::preview_receive
