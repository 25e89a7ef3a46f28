// A received preview job written out as an XPS package, through the host's
// own part objects and package writer, so a user can see what the filter sent.
#pragma once

#include <string>

#include "host/preview/received_job.h"

namespace xps::preview_receive {

// Writes the package at outputPath (nothing there unless it succeeds). On
// failure: false and one line in error. The parts' bytes move into the
// package's part objects, so a job moved in is not held twice.
bool WriteReceivedPackage(ReceivedJob job, const std::string& outputPath, std::string& error);

}  // namespace xps::preview_receive
