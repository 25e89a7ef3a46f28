// `xpspipe preview-receive`: stands in for the print preview application. It
// meets the print preview filter at its pipe, reads the job's records and
// writes the job out as an XPS package.
#pragma once

#include <string>
#include <vector>

namespace xps::preview_receive {

// Exit statuses: 0 the job was received and written, 1 it failed, 2 a bad
// command line, 3 the filter ended the job with its abort record.
inline constexpr int kReceiveSucceeded = 0;
inline constexpr int kReceiveFailed = 1;
inline constexpr int kReceiveUsage = 2;
inline constexpr int kReceiveAborted = 3;

// The arguments after "preview-receive".
int RunPreviewReceive(const std::vector<std::string>& arguments);

const char* PreviewReceiveHelp();

}  // namespace xps::preview_receive
