#include "framework/task_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <new>
#include <stdexcept>

#include "framework/xd_exception.h"

namespace xps {
namespace {

// Every piece's own result comes back to its waiter, whatever order the
// pieces finish in and whichever thread ran them.
TEST(TaskPool, EachWaitGivesItsOwnPiecesResult) {
    for (unsigned threads : {0u, 1u, 3u}) {
        SCOPED_TRACE(threads);
        TaskPool pool(threads);
        std::atomic<int> ran{0};
        std::vector<TaskPool::TaskRef> tasks;
        for (int i = 0; i < 64; ++i)
            tasks.push_back(pool.Submit([i, &ran] {
                ++ran;
                return i % 2 ? S_FALSE : static_cast<HRESULT>(0x80070000 | static_cast<unsigned>(i));
            }));
        // Waited from the last, so that queued pieces also run on this thread.
        for (int i = 63; i >= 0; --i) {
            const HRESULT expected = i % 2 ? S_FALSE : static_cast<HRESULT>(0x80070000 | static_cast<unsigned>(i));
            EXPECT_EQ(pool.Wait(tasks[static_cast<size_t>(i)]), expected) << i;
        }
        EXPECT_EQ(ran.load(), 64);
    }
}

TEST(TaskPool, APoolWithoutThreadsRunsThePieceOnTheWaitingThread) {
    TaskPool pool(0);
    std::thread::id ranOn;
    const TaskPool::TaskRef task = pool.Submit([&] {
        ranOn = std::this_thread::get_id();
        return S_OK;
    });
    EXPECT_EQ(ranOn, std::thread::id());
    EXPECT_EQ(pool.Wait(task), S_OK);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

// Two pieces can be under way at once with one worker: the waiter runs the
// second while the worker holds the first.
TEST(TaskPool, AWaiterRunsAQueuedPieceWhileTheWorkerIsBusy) {
    TaskPool pool(1);
    std::promise<void> firstStarted;
    std::promise<void> releaseFirst;
    std::shared_future<void> release = releaseFirst.get_future().share();
    const TaskPool::TaskRef first = pool.Submit([&] {
        firstStarted.set_value();
        release.wait();
        return S_OK;
    });
    firstStarted.get_future().wait();
    const TaskPool::TaskRef second = pool.Submit([] { return S_FALSE; });
    EXPECT_EQ(pool.Wait(second), S_FALSE);
    releaseFirst.set_value();
    EXPECT_EQ(pool.Wait(first), S_OK);
}

TEST(TaskPool, WhatAPieceThrowsIsItsResult) {
    TaskPool pool(2);
    const auto outOfMemory = pool.Submit([]() -> HRESULT { throw std::bad_alloc(); });
    const auto failed = pool.Submit([]() -> HRESULT { throw std::runtime_error("x"); });
    const auto ownCode = pool.Submit([]() -> HRESULT { ThrowHResult(E_ACCESSDENIED); });
    EXPECT_EQ(pool.Wait(outOfMemory), E_OUTOFMEMORY);
    EXPECT_EQ(pool.Wait(failed), E_FAIL);
    EXPECT_EQ(pool.Wait(ownCode), E_ACCESSDENIED);
}

// A piece's captures (the parts it works on) go as soon as it ran, not when
// its handle does; pieces never run are dropped with the pool.
TEST(TaskPool, CapturesAreReleasedOnceThePieceRanOrWasDropped) {
    auto held = std::make_shared<int>(7);
    std::weak_ptr<int> watch = held;
    TaskPool::TaskRef kept;
    {
        TaskPool pool(2);
        kept = pool.Submit([part = std::move(held)] { return *part == 7 ? S_OK : E_FAIL; });
        EXPECT_EQ(pool.Wait(kept), S_OK);
        EXPECT_TRUE(watch.expired());
    }

    auto unrun = std::make_shared<int>(1);
    watch = unrun;
    bool ran = false;
    {
        TaskPool pool(0);
        kept = pool.Submit([part = std::move(unrun), &ran] {
            ran = true;
            return S_OK;
        });
        EXPECT_FALSE(watch.expired());
    }
    EXPECT_TRUE(watch.expired());
    EXPECT_FALSE(ran);
}

TEST(TaskPool, APieceOfAnotherPoolIsRefused) {
    TaskPool one(0);
    TaskPool other(0);
    const TaskPool::TaskRef task = one.Submit([] { return S_OK; });
    EXPECT_EQ(other.Wait(task), E_INVALIDARG);
    EXPECT_EQ(one.Wait(task), S_OK);
}

}  // namespace
}  // namespace xps
