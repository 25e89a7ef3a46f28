// A few threads of a filter's own for the pieces of its work that do not
// depend on each other (the pages of a rewrite, the cells of a sheet). The
// filter thread submits pieces and waits for each result in the order it
// needs them; a piece that no worker has taken yet when it is waited for runs
// on the waiting thread, so waiting never stalls on a busy pool, and a pool
// without threads runs every piece in Wait.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "win/types.h"

namespace xps {

class TaskPool {
public:
    class Task;
    using TaskRef = std::shared_ptr<Task>;

    // Up to `threadCount` workers, started with the first piece. Where a
    // thread cannot be started the pool keeps the ones it has (none: every
    // piece runs in Wait).
    explicit TaskPool(unsigned threadCount);
    // Pieces still queued are dropped unrun (their work released, result
    // E_ABORT); pieces running are finished first. Declare the pool after
    // everything its pieces use, so it goes first.
    ~TaskPool();
    TaskPool(const TaskPool&) = delete;
    TaskPool& operator=(const TaskPool&) = delete;

    // Queues `work`; what it throws becomes its HRESULT. Its captures are
    // released on the thread that ran it, as soon as it returned. Throws
    // std::bad_alloc.
    TaskRef Submit(std::function<HRESULT()> work);

    // The piece's result, once it ran (on this thread if it was still queued).
    HRESULT Wait(const TaskRef& task);

    // The workers a filter thread wants beside itself on this machine: one
    // less than its cores, at least none, at most `cap`.
    static unsigned WorkersBesideCaller(unsigned cap);

private:
    void StartWorkers();
    void WorkerLoop();
    static void Run(Task& task);

    std::mutex mutex_;
    std::condition_variable queued_;
    std::condition_variable finished_;
    std::deque<TaskRef> queue_;
    std::vector<std::thread> workers_;
    unsigned threadCount_;
    bool started_ = false;
    bool stopping_ = false;
};

}  // namespace xps
