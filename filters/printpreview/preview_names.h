// The names the preview application finds a job by: the pipe of a printer and
// job, the write event beside it, and the registry key and value through which
// a client-side rendering printer's application names a pipe of its own.
#pragma once

#include <string>
#include <string_view>

#include "win/types.h"

namespace xps::preview {

// The registry key's company word when the ticket gives none.
inline constexpr std::u16string_view kDefaultRegistryCompany = u"DAVENTRI";

struct PrinterNameParts {
    std::u16string server;     // up to and including the last backslash; empty without one
    std::u16string shortName;  // after the last backslash, or the whole name
};

PrinterNameParts SplitPrinterName(std::u16string_view printerName);

// "\\.\pipe\" + short name + job identifier (as a signed decimal): the preview
// application looks for exactly this name.
std::u16string DirectPipeName(std::u16string_view shortName, LONG jobId);

// "\\.\pipe\" + the name the application left in the registry.
std::u16string RegistryPipeName(std::u16string_view valueText);

// The pipe name after its last backslash, then "PipeWriteEvent".
std::u16string WriteEventName(std::u16string_view pipeName);

// "Software\<company>\Print Preview\<server>", the server part without its two
// leading backslashes (a server part shorter than that gives an empty last name).
std::u16string RegistryKeyPath(std::u16string_view company, std::u16string_view serverPart);

// "\\CSR|" at the start of the pipeline's printer name marks a printer whose
// jobs are rendered on the client.
bool IsClientSideRenderingName(std::u16string_view printerName);

}  // namespace xps::preview
