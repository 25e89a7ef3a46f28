// The bounded queue between two stages. Its sending end is the consumer of the
// stage before, its receiving end the provider of the stage after; parts pass
// by reference, never copied.
//
// Put blocks while the queue is full, Take while it is empty. After Close the
// receiver gets the remaining parts and then "no part" (S_OK, null) for ever.
// Abort ends both sides at once: blocked and later calls fail with the abort's
// result and the parts still queued are released. When the receiving stage has
// ended, Put accepts and drops what it is given, so the stage before can finish.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>

#include "part_kind.h"

namespace xps::chain {

class PartQueue {
public:
    explicit PartQueue(size_t capacity);
    PartQueue(const PartQueue&) = delete;
    PartQueue& operator=(const PartQueue&) = delete;

    HRESULT Put(PartKind kind, IUnknown* part);
    HRESULT Close();
    // S_OK with a part, or S_OK with none once the queue is closed and empty.
    HRESULT Take(PartKind& kind, CComPtr<IUnknown>& part);

    void ReceiverGone();
    void Abort(HRESULT reason);

    // The part the receiver took last (for messages about the stage that failed).
    CComPtr<IUnknown> LastTaken() const;
    size_t BlockedSenders() const;
    size_t Size() const;

private:
    struct Item {
        PartKind kind;
        CComPtr<IUnknown> part;
    };

    const size_t capacity_;
    mutable std::mutex mutex_;
    std::condition_variable notFull_;
    std::condition_variable notEmpty_;
    std::deque<Item> items_;
    size_t blockedSenders_ = 0;
    bool closed_ = false;
    bool receiverGone_ = false;
    bool aborted_ = false;
    HRESULT abortReason_ = S_OK;
    CComPtr<IUnknown> lastTaken_;
};

// The COM ends of a queue. The consumer's GetNewEmptyPart makes parts with the
// package side's CreateNewEmptyPart.
CComPtr<IXpsDocumentConsumer> MakeQueueConsumer(std::shared_ptr<PartQueue> queue);
CComPtr<IXpsDocumentProvider> MakeQueueProvider(std::shared_ptr<PartQueue> queue);

}  // namespace xps::chain
