// The one-line messages about a job that did not succeed.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "job_threads.h"

namespace xps::chain {

// stage 2 "watermark"
std::string StageLabel(const Stage& stage);

// Why the job stopped, naming the stage and the part it last took where known,
// and the result in hex with its name.
std::string DescribeStop(const StopReason& reason, const std::vector<std::shared_ptr<Stage>>& stages);

}  // namespace xps::chain
