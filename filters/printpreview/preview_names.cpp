// Pipe, event and registry names of a preview job.
#include "filters/printpreview/preview_names.h"

#include "win/format.h"

namespace xps::preview {
namespace {

constexpr std::u16string_view kPipePrefix = u"\\\\.\\pipe\\";
constexpr std::u16string_view kClientSideRenderingMark = u"\\\\CSR|";

}  // namespace

PrinterNameParts SplitPrinterName(std::u16string_view printerName) {
    PrinterNameParts parts;
    const size_t slash = printerName.rfind(u'\\');
    if (slash == std::u16string_view::npos) {
        parts.shortName = printerName;
    } else {
        parts.server = printerName.substr(0, slash + 1);
        parts.shortName = printerName.substr(slash + 1);
    }
    return parts;
}

std::u16string DirectPipeName(std::u16string_view shortName, LONG jobId) {
    std::u16string number;
    FormatWide(number, u"%d", jobId);
    std::u16string name(kPipePrefix);
    name.append(shortName);
    name.append(number);
    return name;
}

std::u16string RegistryPipeName(std::u16string_view valueText) {
    std::u16string name(kPipePrefix);
    name.append(valueText);
    return name;
}

std::u16string WriteEventName(std::u16string_view pipeName) {
    const size_t slash = pipeName.rfind(u'\\');
    std::u16string name(slash == std::u16string_view::npos ? pipeName : pipeName.substr(slash + 1));
    name.append(u"PipeWriteEvent");
    return name;
}

std::u16string RegistryKeyPath(std::u16string_view company, std::u16string_view serverPart) {
    std::u16string path(u"Software\\");
    path.append(company);
    path.append(u"\\Print Preview\\");
    if (serverPart.size() >= 2) path.append(serverPart.substr(2));
    return path;
}

bool IsClientSideRenderingName(std::u16string_view printerName) {
    return printerName.substr(0, kClientSideRenderingMark.size()) == kClientSideRenderingMark;
}

}  // namespace xps::preview
