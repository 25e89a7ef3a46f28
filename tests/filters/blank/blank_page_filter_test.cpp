// The save-blank-paper filter through the part loop: which parts leave, in
// which order, and how the job ends.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "filters/blank/blank_page_filter.h"
#include "filters/blank/blank_test_parts.h"
#include "host/chain/bytes_stream.h"
#include "host/chain/job_control.h"
#include "host/chain/part_kind.h"
#include "host/chain/part_queue.h"
#include "host/chain/property_bag.h"
#include "win/winbase.h"

namespace xps {
namespace {


using blanktest::BlankPage;
using blanktest::DeleteBlankPaperFeature;
using blanktest::DrawingPage;
using blanktest::NewDocument;
using blanktest::NewPage;
using blanktest::NewSequence;
using blanktest::NewTicket;
using blanktest::NewXpsDocument;
using blanktest::PageMarkup;
using blanktest::SaveBlankPaperProperty;
using blanktest::TicketXml;

constexpr HRESULT kCancelled = HRESULT_FROM_WIN32(ERROR_PRINT_CANCELLED);
constexpr size_t kQueueCapacity = 256;  // the filter runs on the test's thread: never full
using Kind = chain::PartKind;

// The host's queue consumer, with the sends of one kind made to fail.
class FailingConsumer final : public IXpsDocumentConsumer {
public:
    FailingConsumer(CComPtr<IXpsDocumentConsumer> inner, Kind failKind, HRESULT failure)
        : inner_(std::move(inner)), failKind_(failKind), failure_(failure) {}

    HRESULT QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        if (riid != IID_IUnknown && riid != IID_IXpsDocumentConsumer) return E_NOINTERFACE;
        AddRef();
        *ppv = static_cast<IXpsDocumentConsumer*>(this);
        return S_OK;
    }
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override {
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

    HRESULT SendXpsUnknown(IUnknown* part) override { return inner_->SendXpsUnknown(part); }
    HRESULT SendXpsDocument(IXpsDocument* part) override {
        return failKind_ == Kind::XpsDocument ? failure_ : inner_->SendXpsDocument(part);
    }
    HRESULT SendFixedDocumentSequence(IFixedDocumentSequence* part) override {
        return failKind_ == Kind::FixedDocumentSequence ? failure_ : inner_->SendFixedDocumentSequence(part);
    }
    HRESULT SendFixedDocument(IFixedDocument* part) override {
        return failKind_ == Kind::FixedDocument ? failure_ : inner_->SendFixedDocument(part);
    }
    HRESULT SendFixedPage(IFixedPage* part) override {
        return failKind_ == Kind::FixedPage ? failure_ : inner_->SendFixedPage(part);
    }
    HRESULT CloseSender() override { return inner_->CloseSender(); }
    HRESULT GetNewEmptyPart(const WCHAR* uri, REFIID riid, void** part, IPrintWriteStream** stream) override {
        return inner_->GetNewEmptyPart(uri, riid, part, stream);
    }

private:
    ~FailingConsumer() = default;
    std::atomic<ULONG> references_{1};
    CComPtr<IXpsDocumentConsumer> inner_;
    Kind failKind_;
    HRESULT failure_;
};

// A page that counts how often its markup is opened, to show that a filter
// with removal off passes pages on without reading them.
class StreamCountingPage final : public IFixedPage {
public:
    StreamCountingPage(CComPtr<IFixedPage> inner, std::atomic<int>* opened)
        : inner_(std::move(inner)), opened_(opened) {}

    HRESULT QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        if (riid != IID_IUnknown && riid != IID_IPartBase && riid != IID_IFixedPage) return E_NOINTERFACE;
        AddRef();
        *ppv = static_cast<IFixedPage*>(this);
        return S_OK;
    }
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override {
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

    HRESULT GetUri(BSTR* uri) override { return inner_->GetUri(uri); }
    HRESULT GetStream(IPrintReadStream** stream) override {
        ++*opened_;
        return inner_->GetStream(stream);
    }
    HRESULT GetPartCompression(EXpsCompressionOptions* c) override { return inner_->GetPartCompression(c); }
    HRESULT SetPartCompression(EXpsCompressionOptions c) override { return inner_->SetPartCompression(c); }
    HRESULT GetPrintTicket(IPartPrintTicket** ticket) override { return inner_->GetPrintTicket(ticket); }
    HRESULT GetPagePart(const WCHAR* uri, IUnknown** part) override { return inner_->GetPagePart(uri, part); }
    HRESULT GetWriteStream(IPrintWriteStream** stream) override { return inner_->GetWriteStream(stream); }
    HRESULT SetPrintTicket(IPartPrintTicket* ticket) override { return inner_->SetPrintTicket(ticket); }
    HRESULT SetPagePart(IUnknown* part) override { return inner_->SetPagePart(part); }
    HRESULT DeleteResource(const WCHAR* uri) override { return inner_->DeleteResource(uri); }
    HRESULT GetXpsPartIterator(IXpsPartIterator** it) override { return inner_->GetXpsPartIterator(it); }

private:
    ~StreamCountingPage() = default;
    std::atomic<ULONG> references_{1};
    CComPtr<IFixedPage> inner_;
    std::atomic<int>* opened_;
};

CComPtr<IUnknown> Identity(IUnknown* object) {
    CComPtr<IUnknown> identity;
    if (object) object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity));
    return identity;
}

// One job through the filter with the host's own pipeline objects: the input
// queue holds the scripted parts, the output queue records what was sent.
class BlankPageFilterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed job asks the pipeline to shut down instead of deleting
        // the job through the spooler.
        SetPlatformVersion(10, 0, u"Service Pack 1");
        userTicket = TicketXml("");
    }
    void TearDown() override { SetPlatformVersion(10, 0, u""); }

    // The job: the XPS document, the sequence with its ticket, then each
    // document with its pages.
    void Script(const std::string& sequenceTicket, const std::vector<std::vector<std::string>>& layout) {
        xpsDocument = NewXpsDocument();
        sequence = NewSequence(sequenceTicket.empty() ? nullptr : NewTicket("/seq.xml", sequenceTicket));
        parts = {Identity(xpsDocument), Identity(sequence)};
        for (size_t d = 0; d < layout.size(); ++d) {
            const std::string folder = "/Documents/" + std::to_string(d + 1);
            documents.push_back(NewDocument(folder + "/FixedDocument.fdoc"));
            parts.push_back(Identity(documents.back()));
            for (size_t p = 0; p < layout[d].size(); ++p) {
                pages.push_back(NewPage(folder + "/Pages/" + std::to_string(p + 1) + ".fpage", layout[d][p]));
                if (countPageStreams) {
                    CComPtr<IFixedPage> counting;
                    counting.Attach(new StreamCountingPage(pages.back(), &pageStreamsOpened));
                    pages.back() = counting;
                }
                parts.push_back(Identity(pages.back()));
            }
        }
    }

    HRESULT Run(Kind failKind = Kind::Unknown, HRESULT failure = S_OK) {
        auto input = std::make_shared<chain::PartQueue>(kQueueCapacity);
        for (const CComPtr<IUnknown>& part : parts)
            if (FAILED(input->Put(chain::ClassifyPart(part), part))) return E_UNEXPECTED;
        input->Close();
        output = std::make_shared<chain::PartQueue>(kQueueCapacity);
        CComPtr<IXpsDocumentConsumer> consumer = chain::MakeQueueConsumer(output);
        if (failKind != Kind::Unknown) {
            CComPtr<IXpsDocumentConsumer> failing;
            failing.Attach(new FailingConsumer(consumer, failKind, failure));
            consumer = failing;
        }
        control = std::make_shared<chain::JobControl>(1);

        CComPtr<IPrintPipelinePropertyBag> bag = chain::MakePropertyBag();
        CComPtr<IPrintReadStreamFactory> ticketFactory =
            chain::MakeBytesStreamFactory(std::make_shared<const std::string>(userTicket));
        VARIANT value;
        VariantInit(&value);
        value.vt = VT_UNKNOWN;
        value.punkVal = ticketFactory.Get();
        bag->AddProperty(chain::kPropertyPerUserPrintTicket, &value);
        value.vt = VT_BSTR;
        value.bstrVal = SysAllocString(u"Test Printer");
        bag->AddProperty(chain::kPropertyPrinterName, &value);
        VariantClear(&value);

        CComPtr<IPrintPipelineFilter> filter;
        filter.Attach(new CBlankPageFilter());
        HRESULT hr = filter->InitializeFilter(
            chain::MakeCommunicator(chain::MakeQueueProvider(input), consumer), bag,
            chain::MakeManagerControl(control, 0));
        if (SUCCEEDED(hr)) hr = filter->StartOperation();
        return hr;
    }

    // What the filter sent, in order.
    std::vector<IUnknown*> Sent() {
        // A job that failed before its part loop never closed the queue.
        output->Close();
        std::vector<IUnknown*> sent;
        for (;;) {
            Kind kind;
            CComPtr<IUnknown> part;
            if (FAILED(output->Take(kind, part)) || !part) break;
            sent.push_back(Identity(part).Get());
            received.push_back(part);
        }
        return sent;
    }
    std::vector<IUnknown*> Expected(std::initializer_list<IUnknown*> objects) {
        std::vector<IUnknown*> result;
        for (IUnknown* object : objects) result.push_back(Identity(object).Get());
        return result;
    }
    // The result of the pipeline shutdown the filter asked for; S_OK for none.
    HRESULT ShutdownReason() const {
        const chain::StopReason reason = control->Reason();
        return reason.cause == chain::StopCause::ShutdownRequested ? reason.hr : S_OK;
    }

    std::string userTicket;
    bool countPageStreams = false;
    std::atomic<int> pageStreamsOpened{0};
    CComPtr<IXpsDocument> xpsDocument;
    CComPtr<IFixedDocumentSequence> sequence;
    std::vector<CComPtr<IFixedDocument>> documents;
    std::vector<CComPtr<IFixedPage>> pages;
    std::vector<CComPtr<IUnknown>> parts;
    std::vector<CComPtr<IUnknown>> received;
    std::shared_ptr<chain::PartQueue> output;
    std::shared_ptr<chain::JobControl> control;
};

template <class Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& param) {
    return param.param.name;
}

const std::string kRemovalOn = TicketXml(DeleteBlankPaperFeature("ON"));
// Markup that does not parse.
const std::string kUnreadablePage = "<FixedPage><Path Fill=\"#FFFFFF\">";

struct RemovalOffCase {
    const char* name;
    std::string sequenceTicket;
    std::string userTicket;
};
void PrintTo(const RemovalOffCase& c, std::ostream* os) { *os << c.name; }

class RemovalOff : public BlankPageFilterTest, public ::testing::WithParamInterface<RemovalOffCase> {};

TEST_P(RemovalOff, EveryPartPassesInOrderUnscanned) {
    userTicket = GetParam().userTicket;
    countPageStreams = true;
    Script(GetParam().sequenceTicket, {{BlankPage(), kUnreadablePage, DrawingPage()}});
    ASSERT_EQ(Run(), S_OK);
    EXPECT_EQ(Sent(), Expected({xpsDocument, sequence, documents[0], pages[0], pages[1], pages[2]}));
    EXPECT_EQ(ShutdownReason(), S_OK);
    EXPECT_EQ(pageStreamsOpened, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, RemovalOff,
    ::testing::Values(
        RemovalOffCase{"FeatureAbsent", TicketXml(""), TicketXml("")},
        RemovalOffCase{"NoSequenceTicket", "", TicketXml("")},
        RemovalOffCase{"Off", TicketXml(DeleteBlankPaperFeature("OFF")), TicketXml("")},
        RemovalOffCase{"LowerCaseOn", TicketXml(DeleteBlankPaperFeature("on")), TicketXml("")},
        RemovalOffCase{"LeftToThePrinter",
                       TicketXml(DeleteBlankPaperFeature("ON") + SaveBlankPaperProperty("Printer")), TicketXml("")},
        RemovalOffCase{"OnOnlyInTheUserTicket", TicketXml(""), TicketXml(DeleteBlankPaperFeature("ON"))}),
    CaseName<RemovalOffCase>);

// With no sequence to go before, the XPS document still passes.
TEST_F(BlankPageFilterTest, AnXpsDocumentWithoutSequencePassesAtTheEnd) {
    Script("", {});
    parts.pop_back();  // the sequence
    ASSERT_EQ(Run(), S_OK);
    EXPECT_EQ(Sent(), Expected({xpsDocument}));
}

TEST_F(BlankPageFilterTest, ThePropertyMustSayPrinterExactly) {
    Script(TicketXml(DeleteBlankPaperFeature("ON") + SaveBlankPaperProperty("printer")),
           {{BlankPage(), DrawingPage()}});
    ASSERT_EQ(Run(), S_OK);
    EXPECT_EQ(Sent(), Expected({xpsDocument, sequence, documents[0], pages[1]}));
}

TEST_F(BlankPageFilterTest, AllPagesBlankCancelsTheJob) {
    Script(kRemovalOn, {{BlankPage(), PageMarkup("")}, {BlankPage()}});
    EXPECT_EQ(Run(), kCancelled);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(ShutdownReason(), kCancelled);
}

TEST_F(BlankPageFilterTest, NoDocumentAtAllCancelsTheJob) {
    Script(kRemovalOn, {});
    EXPECT_EQ(Run(), kCancelled);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(BlankPageFilterTest, HeldPartsGoJustBeforeTheFirstDrawingPage) {
    Script(kRemovalOn, {{BlankPage(), DrawingPage()}});
    ASSERT_EQ(Run(), S_OK);
    EXPECT_EQ(Sent(), Expected({xpsDocument, sequence, documents[0], pages[1]}));
}

TEST_F(BlankPageFilterTest, ADocumentThatDrawsNothingIsNeverSent) {
    Script(kRemovalOn, {{BlankPage(), BlankPage()}, {DrawingPage(), BlankPage(), DrawingPage()}});
    ASSERT_EQ(Run(), S_OK);
    EXPECT_EQ(Sent(), Expected({xpsDocument, sequence, documents[1], pages[2], pages[4]}));
}

// The documents already sent stay printed: the job ends normally.
TEST_F(BlankPageFilterTest, ALastBlankDocumentIsDroppedAfterPrintedOnes) {
    Script(kRemovalOn, {{DrawingPage()}, {BlankPage()}, {}});
    ASSERT_EQ(Run(), S_OK);
    EXPECT_EQ(Sent(), Expected({xpsDocument, sequence, documents[0], pages[0]}));
    EXPECT_EQ(ShutdownReason(), S_OK);
}

struct FailingSendCase {
    const char* name;
    Kind failKind;
    size_t sentBeforeFailure;
};
void PrintTo(const FailingSendCase& c, std::ostream* os) { *os << c.name; }

class FailingSend : public BlankPageFilterTest, public ::testing::WithParamInterface<FailingSendCase> {};

// A part that could not be sent is the hook's failure, and the page that
// would have followed it is not sent.
TEST_P(FailingSend, FailsTheJobAndSendsNoPage) {
    Script(kRemovalOn, {{BlankPage(), DrawingPage(), DrawingPage()}});
    EXPECT_EQ(Run(GetParam().failKind, STG_E_MEDIUMFULL), STG_E_MEDIUMFULL);
    std::vector<IUnknown*> expected = Expected({xpsDocument, sequence, documents[0]});
    expected.resize(GetParam().sentBeforeFailure);
    EXPECT_EQ(Sent(), expected);
    EXPECT_EQ(ShutdownReason(), STG_E_MEDIUMFULL);
}

INSTANTIATE_TEST_SUITE_P(
    Parts, FailingSend,
    ::testing::Values(FailingSendCase{"XpsDocument", Kind::XpsDocument, 0},
                      FailingSendCase{"Sequence", Kind::FixedDocumentSequence, 1},
                      FailingSendCase{"Document", Kind::FixedDocument, 2},
                      FailingSendCase{"Page", Kind::FixedPage, 3}),
    CaseName<FailingSendCase>);

TEST_F(BlankPageFilterTest, AFailedSendWithRemovalOffFailsTheJob) {
    Script(TicketXml(""), {{DrawingPage()}});
    EXPECT_EQ(Run(Kind::XpsDocument, STG_E_MEDIUMFULL), STG_E_MEDIUMFULL);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(BlankPageFilterTest, APageWhoseTicketCannotBeMergedFailsTheJob) {
    Script(kRemovalOn, {{DrawingPage(), DrawingPage()}});
    ASSERT_EQ(pages[1]->SetPrintTicket(NewTicket("/Documents/1/Pages/2_PT.xml", "not a ticket")), S_OK);
    EXPECT_EQ(Run(), E_FAIL);
    EXPECT_EQ(Sent(), Expected({xpsDocument, sequence, documents[0], pages[0]}));
}

// When the scanner cannot tell, the page draws: markup that does not parse
// is passed on, also as the only page of the job.
TEST_F(BlankPageFilterTest, AnUnreadablePageIsKeptAsDrawing) {
    Script(kRemovalOn, {{BlankPage(), kUnreadablePage}});
    ASSERT_EQ(Run(), S_OK);
    EXPECT_EQ(Sent(), Expected({xpsDocument, sequence, documents[0], pages[1]}));
}

}  // namespace
}  // namespace xps
