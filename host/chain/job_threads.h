// The bodies of a job's threads: the package reader's pump into the first
// queue, one thread per filter running StartOperation, and the package
// writer's pump out of the last queue.
#pragma once

#include <memory>
#include <string>

#include "filter_library.h"
#include "job_control.h"
#include "part_queue.h"
#include "pipeline_config.h"

namespace xps::chain {

// One filter of the chain and what the job gave it.
struct Stage {
    int index = 0;
    FilterConfig config;
    std::shared_ptr<FilterLibrary> library;
    CComPtr<IPrintPipelineFilter> filter;
    CComPtr<IInterFilterCommunicator> communicator;
    CComPtr<IPrintPipelineManagerControl> control;
    std::shared_ptr<PartQueue> input;
    std::shared_ptr<PartQueue> output;
    HRESULT result = S_OK;  // StartOperation's, once the thread has ended
};

// The stage that the calling thread runs, or -1 on any other thread.
int CurrentStage();

// Moves every part from the package into the first queue, then closes it.
void PumpFromReader(IXpsDocumentProvider* reader, PartQueue& first, JobControl& control);

// Runs the stage's StartOperation. A failing result stops the job; either way
// the stage's input stops blocking its sender and its output is closed.
void RunStage(Stage& stage, JobControl& control);

// Moves every part from the last queue into the package writer, by the kind it
// was sent as, and closes the writer at the end of the parts.
void PumpToWriter(PartQueue& last, IXpsDocumentConsumer* writer, JobControl& control);

}  // namespace xps::chain
