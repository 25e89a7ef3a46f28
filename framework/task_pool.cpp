#include "framework/task_pool.h"

#include <algorithm>
#include <system_error>

#include "framework/xd_exception.h"
#include "win/com.h"

namespace xps {

class TaskPool::Task {
public:
    explicit Task(std::function<HRESULT()> work) : work_(std::move(work)) {}

private:
    friend class TaskPool;
    std::function<HRESULT()> work_;
    HRESULT result_ = E_ABORT;
    bool taken_ = false;  // by a worker or a waiting thread (under the pool's lock)
    bool done_ = false;   // under the pool's lock
};

TaskPool::TaskPool(unsigned threadCount) : threadCount_(threadCount) {}

TaskPool::~TaskPool() {
    std::deque<TaskRef> dropped;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        dropped.swap(queue_);
    }
    queued_.notify_all();
    for (std::thread& worker : workers_) worker.join();
    // Released here, after the workers stopped, on the destroying thread.
    for (const TaskRef& task : dropped) task->work_ = nullptr;
}

unsigned TaskPool::WorkersBesideCaller(unsigned cap) {
    const unsigned cores = std::thread::hardware_concurrency();
    return std::min(cap, cores > 1 ? cores - 1 : 0u);
}

TaskPool::TaskRef TaskPool::Submit(std::function<HRESULT()> work) {
    TaskRef task = std::make_shared<Task>(std::move(work));
    {
        std::lock_guard lock(mutex_);
        if (!started_) StartWorkers();
        queue_.push_back(task);
    }
    queued_.notify_one();
    return task;
}

HRESULT TaskPool::Wait(const TaskRef& task) {
    if (!task) return E_POINTER;
    std::unique_lock lock(mutex_);
    if (!task->taken_) {
        const auto queued = std::find(queue_.begin(), queue_.end(), task);
        if (queued == queue_.end()) return E_INVALIDARG;  // not one of this pool's
        queue_.erase(queued);
        task->taken_ = true;
        lock.unlock();
        Run(*task);
        lock.lock();
        task->done_ = true;
        return task->result_;
    }
    finished_.wait(lock, [&] { return task->done_; });
    return task->result_;
}

void TaskPool::StartWorkers() {
    started_ = true;
    try {
        workers_.reserve(threadCount_);
        while (workers_.size() < threadCount_) workers_.emplace_back([this] { WorkerLoop(); });
    } catch (const std::system_error&) {
        // Fewer workers; Wait runs what they do not take.
    } catch (const std::bad_alloc&) {
    }
}

void TaskPool::WorkerLoop() {
    // The pieces call the same COM-style services as the filter thread.
    const HRESULT apartment = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    std::unique_lock lock(mutex_);
    for (;;) {
        queued_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        if (stopping_) break;
        TaskRef task = std::move(queue_.front());
        queue_.pop_front();
        task->taken_ = true;
        lock.unlock();
        Run(*task);
        lock.lock();
        task->done_ = true;
        finished_.notify_all();
    }
    lock.unlock();
    if (SUCCEEDED(apartment)) CoUninitialize();
}

void TaskPool::Run(Task& task) {
    task.result_ = CallNoThrow([&] { return task.work_(); });
    task.work_ = nullptr;
}

}  // namespace xps
