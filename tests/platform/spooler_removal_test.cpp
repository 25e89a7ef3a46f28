// The host removes a job while a filter deletes it: once XpsSpoolerRemoveJob
// has returned, the job's delete callback must not start, since the host
// frees the callback's context right after the removal. A race, so the test
// runs it many times; how often a faulty table loses it depends on how busy
// the machine is.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "win/spooler.h"
#include "win/winbase.h"

namespace {

struct RemovalWatch {
    std::atomic<bool> removed{false};
    std::atomic<int> callsAfterRemoval{0};
};

void NoteDeletion(void* context, HANDLE, DWORD) {
    auto* watch = static_cast<RemovalWatch*>(context);
    if (watch->removed) ++watch->callsAfterRemoval;
}

// Threads released together, so their calls overlap.
class StartLine {
public:
    explicit StartLine(int threads) : threads_(threads) {}
    void Arrive() {
        arrived_.fetch_add(1);
        while (arrived_.load() < threads_) std::this_thread::yield();
    }

private:
    const int threads_;
    std::atomic<int> arrived_{0};
};

TEST(SpoolerRemovalTest, NoDeleteCallbackStartsAfterTheJobIsRemoved) {
    int late = 0;
    for (int round = 0; round < 1000 && late == 0; ++round) {
        RemovalWatch watch;
        HANDLE printer = nullptr;
        const XpsSpoolerJob job{u"Printer", 7, u"document", u"user", JOB_STATUS_PRINTING, 0};
        ASSERT_TRUE(XpsSpoolerRegisterJob(&job, NoteDeletion, &watch, &printer));
        // Several filters delete at once: each one that found the job before
        // the removal is a chance for a late callback.
        constexpr int kDeleters = 4;
        StartLine start(kDeleters + 1);
        std::vector<std::thread> calls;
        for (int i = 0; i < kDeleters; ++i)
            calls.emplace_back([&] {
                start.Arrive();
                SetJobW(printer, 7, 0, nullptr, JOB_CONTROL_DELETE);
            });
        calls.emplace_back([&] {
            start.Arrive();
            EXPECT_TRUE(XpsSpoolerRemoveJob(printer, 7));
            watch.removed = true;
        });
        for (std::thread& call : calls) call.join();
        late += watch.callsAfterRemoval.load();
    }
    EXPECT_EQ(late, 0);
}

}  // namespace
