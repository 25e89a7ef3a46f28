// The preview application's side of the rendezvous with the filter: the pipe
// named after the printer and the job, or a fresh pipe whose name the
// application leaves in the user's registry for the filter to take.
#pragma once

#include <string>

namespace xps::preview_receive {

struct RendezvousOptions {
    std::u16string printerName;
    unsigned long jobId = 0;
    bool registry = false;
    std::u16string company = u"DAVENTRI";
};

// "\\.\pipe\" + the printer's short name (after its last backslash) + the job.
std::u16string DirectPipeNameFor(const std::u16string& printerName, unsigned long jobId);
// "Software\<company>\Print Preview\<server>": the printer name's part before
// its last backslash, without its two leading backslashes.
std::u16string RegistryKeyFor(const std::u16string& company, const std::u16string& printerName);
std::u16string ShortPrinterName(const std::u16string& printerName);

// The pipe to connect to. In registry mode a fresh name is made and written as
// the value named by the short printer name; false with one line in error
// when the value cannot be written.
bool PreparePipeName(const RendezvousOptions& options, std::u16string& pipeName, std::string& error);

// Removes the value again when the filter never took it.
void WithdrawRegistryValue(const RendezvousOptions& options);

}  // namespace xps::preview_receive
