// The bounded queue between two stages.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "host/chain/part_queue.h"
#include "host/package/xps_package.h"

namespace {

using namespace xps::chain;

constexpr HRESULT kStopping = HRESULT_FROM_WIN32(ERROR_PRINT_CANCELLED);

// A part that counts its own destruction.
class CountedPart final : public IUnknown {
public:
    explicit CountedPart(std::atomic<int>& destroyed) : destroyed_(destroyed) {}
    HRESULT QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        if (riid != IID_IUnknown) return E_NOINTERFACE;
        *ppv = this;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return static_cast<ULONG>(++references_); }
    ULONG Release() override {
        const LONG left = --references_;
        if (left == 0) {
            ++destroyed_;
            delete this;
        }
        return static_cast<ULONG>(left);
    }

private:
    ~CountedPart() = default;
    std::atomic<LONG> references_{1};
    std::atomic<int>& destroyed_;
};

CComPtr<IUnknown> NewPart(std::atomic<int>& destroyed) {
    CComPtr<IUnknown> part;
    part.Attach(new CountedPart(destroyed));
    return part;
}

// Waits (without a time limit; a hang fails the run) until a sender blocks.
void WaitForBlockedSenders(const PartQueue& queue, size_t count) {
    while (queue.BlockedSenders() < count) std::this_thread::yield();
}

TEST(PartQueueTest, HandsOnTheSameObjectsInOrderWithTheirKinds) {
    std::atomic<int> destroyed{0};
    PartQueue queue(4);
    std::vector<CComPtr<IUnknown>> parts{NewPart(destroyed), NewPart(destroyed), NewPart(destroyed)};
    const PartKind kinds[] = {PartKind::XpsDocument, PartKind::FixedPage, PartKind::Unknown};
    for (size_t i = 0; i < parts.size(); ++i) ASSERT_EQ(queue.Put(kinds[i], parts[i]), S_OK);
    ASSERT_EQ(queue.Close(), S_OK);
    for (size_t i = 0; i < parts.size(); ++i) {
        PartKind kind{};
        CComPtr<IUnknown> part;
        ASSERT_EQ(queue.Take(kind, part), S_OK);
        EXPECT_EQ(part.Get(), parts[i].Get());
        EXPECT_EQ(kind, kinds[i]);
    }
    // After the end: no part, for ever.
    for (int i = 0; i < 3; ++i) {
        PartKind kind{};
        CComPtr<IUnknown> part;
        EXPECT_EQ(queue.Take(kind, part), S_OK);
        EXPECT_FALSE(part);
    }
    EXPECT_EQ(queue.LastTaken().Get(), parts.back().Get());
    EXPECT_EQ(destroyed.load(), 0);
}

TEST(PartQueueTest, SenderWaitsWhileFullUntilThePartIsTaken) {
    std::atomic<int> destroyed{0};
    PartQueue queue(2);
    ASSERT_EQ(queue.Put(PartKind::FixedPage, NewPart(destroyed)), S_OK);
    ASSERT_EQ(queue.Put(PartKind::FixedPage, NewPart(destroyed)), S_OK);
    std::atomic<bool> third{false};
    std::thread sender([&] {
        EXPECT_EQ(queue.Put(PartKind::FixedPage, NewPart(destroyed)), S_OK);
        third = true;
    });
    WaitForBlockedSenders(queue, 1);
    EXPECT_FALSE(third.load());
    EXPECT_EQ(queue.Size(), 2u);
    PartKind kind{};
    CComPtr<IUnknown> part;
    ASSERT_EQ(queue.Take(kind, part), S_OK);
    sender.join();
    EXPECT_TRUE(third.load());
    EXPECT_EQ(queue.Size(), 2u);
}

TEST(PartQueueTest, AbortReleasesQueuedPartsAndFailsBlockedAndLaterCalls) {
    std::atomic<int> destroyed{0};
    PartQueue full(1);
    ASSERT_EQ(full.Put(PartKind::FixedPage, NewPart(destroyed)), S_OK);
    PartQueue empty(1);
    HRESULT sent = S_OK;
    HRESULT taken = S_OK;
    std::thread sender([&] { sent = full.Put(PartKind::FixedPage, NewPart(destroyed)); });
    std::thread receiver([&] {
        PartKind kind{};
        CComPtr<IUnknown> part;
        taken = empty.Take(kind, part);
    });
    WaitForBlockedSenders(full, 1);
    full.Abort(kStopping);
    empty.Abort(kStopping);
    sender.join();
    receiver.join();
    EXPECT_EQ(sent, kStopping);
    EXPECT_EQ(taken, kStopping);
    EXPECT_EQ(destroyed.load(), 2);  // the queued part and the refused one

    PartKind kind{};
    CComPtr<IUnknown> part;
    EXPECT_EQ(full.Take(kind, part), kStopping);
    EXPECT_EQ(full.Put(PartKind::FixedPage, NewPart(destroyed)), kStopping);
    EXPECT_EQ(full.Close(), kStopping);
}

TEST(PartQueueTest, ReceiverGoneLetsTheSenderFinishAndDropsParts) {
    std::atomic<int> destroyed{0};
    PartQueue queue(1);
    ASSERT_EQ(queue.Put(PartKind::FixedPage, NewPart(destroyed)), S_OK);
    HRESULT sent = E_FAIL;
    std::thread sender([&] { sent = queue.Put(PartKind::FixedPage, NewPart(destroyed)); });
    WaitForBlockedSenders(queue, 1);
    queue.ReceiverGone();
    sender.join();
    EXPECT_EQ(sent, S_OK);
    EXPECT_EQ(queue.Put(PartKind::FixedPage, NewPart(destroyed)), S_OK);
    EXPECT_EQ(destroyed.load(), 3);
    EXPECT_EQ(queue.Size(), 0u);
}

TEST(PartQueueTest, RefusesMisuse) {
    std::atomic<int> destroyed{0};
    PartQueue queue(1);
    EXPECT_EQ(queue.Put(PartKind::FixedPage, nullptr), E_POINTER);
    ASSERT_EQ(queue.Close(), S_OK);
    EXPECT_EQ(queue.Put(PartKind::FixedPage, NewPart(destroyed)), E_UNEXPECTED);
    EXPECT_EQ(queue.Close(), S_OK);
    EXPECT_EQ(destroyed.load(), 1);
}

TEST(PartQueueTest, ComEndsPassPagesByReference) {
    auto queue = std::make_shared<PartQueue>(2);
    CComPtr<IXpsDocumentConsumer> consumer = MakeQueueConsumer(queue);
    CComPtr<IXpsDocumentProvider> provider = MakeQueueProvider(queue);

    // Each end answers its own interface only.
    CComPtr<IXpsDocumentProvider> wrong;
    EXPECT_EQ(IUnknownQuery(consumer.Get(), &wrong), E_NOINTERFACE);

    CComPtr<IFixedPage> page;
    CComPtr<IPrintWriteStream> stream;
    ASSERT_EQ(consumer->GetNewEmptyPart(u"Documents/1/Pages/9.fpage", IID_IFixedPage,
                                        reinterpret_cast<void**>(&page), &stream),
              S_OK);
    ASSERT_TRUE(page);
    BSTR uri = nullptr;
    ASSERT_EQ(page->GetUri(&uri), S_OK);
    EXPECT_EQ(std::u16string(uri), u"/Documents/1/Pages/9.fpage");
    SysFreeString(uri);
    if (stream) stream->Close();

    EXPECT_EQ(consumer->SendFixedPage(nullptr), E_POINTER);
    ASSERT_EQ(consumer->SendFixedPage(page), S_OK);
    ASSERT_EQ(consumer->CloseSender(), S_OK);

    CComPtr<IUnknown> received;
    EXPECT_EQ(provider->GetXpsPart(nullptr), E_POINTER);
    ASSERT_EQ(provider->GetXpsPart(&received), S_OK);
    CComPtr<IFixedPage> same;
    ASSERT_EQ(IUnknownQuery(received.Get(), &same), S_OK);
    EXPECT_EQ(same.Get(), page.Get());
    CComPtr<IUnknown> after;
    EXPECT_EQ(provider->GetXpsPart(&after), S_OK);
    EXPECT_FALSE(after);
    EXPECT_EQ(DescribePart(received), "/Documents/1/Pages/9.fpage");
    EXPECT_EQ(ClassifyPart(received), PartKind::FixedPage);
}

TEST(PartQueueTest, NewEmptyPartNeedsItsOutValues) {
    auto queue = std::make_shared<PartQueue>(1);
    CComPtr<IXpsDocumentConsumer> consumer = MakeQueueConsumer(queue);
    IPrintWriteStream* stream = nullptr;
    void* part = nullptr;
    EXPECT_EQ(consumer->GetNewEmptyPart(u"/a.xml", IID_IPartPrintTicket, nullptr, &stream), E_POINTER);
    EXPECT_EQ(consumer->GetNewEmptyPart(nullptr, IID_IPartPrintTicket, &part, &stream), E_POINTER);
    EXPECT_EQ(part, nullptr);
    EXPECT_EQ(stream, nullptr);
}

}  // namespace
