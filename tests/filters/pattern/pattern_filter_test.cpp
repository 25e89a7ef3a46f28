// The pattern filter through the part loop, with the host's own pipeline
// objects: which pages are rewritten, how shared dictionaries are replaced,
// and what a failed replacement leaves behind.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "filters/common/filter_job.h"
#include "filters/common/test_com_object.h"
#include "filters/pattern/image_fixtures.h"
#include "filters/pattern/pattern_quality_filter.h"
#include "filters/pattern/pattern_test_parts.h"
#include "win/bstr_holder.h"
#include "win/winbase.h"

namespace xps::patterntest {
namespace {

constexpr const char* kDictionaryName = "/Resources/Dictionaries/shared.dict";
constexpr const char* kImageName = "/Resources/Images/bilevel.png";
constexpr const char* kDenser = "Viewport=\"0,0,12.000000,12.000000\"";
constexpr const char* kAsWritten = "Viewport=\"0,0,96,96\"";
using filtertest::Identity;

// A host page with some of its operations made to fail, and its markup reads counted.
class ScriptedPage final : public filtertest::DelegatingPage {
public:
    struct Faults {
        bool iterator = false;
        bool attach = false;
    };
    ScriptedPage(CComPtr<IFixedPage> inner, Faults faults, std::shared_ptr<std::atomic<int>> reads)
        : DelegatingPage(std::move(inner)), faults_(faults), reads_(std::move(reads)) {}

    HRESULT GetStream(IPrintReadStream** stream) override {
        ++*reads_;
        return DelegatingPage::GetStream(stream);
    }
    HRESULT SetPagePart(IUnknown* part) override {
        return faults_.attach ? E_ACCESSDENIED : DelegatingPage::SetPagePart(part);
    }
    HRESULT GetXpsPartIterator(IXpsPartIterator** iterator) override {
        return faults_.iterator ? E_OUTOFMEMORY : DelegatingPage::GetXpsPartIterator(iterator);
    }

private:
    Faults faults_;
    std::shared_ptr<std::atomic<int>> reads_;
};

// The host's queue consumer, counting the new parts asked for and optionally refusing them.
class CountingConsumer final : public filtertest::DelegatingConsumer {
public:
    CountingConsumer(CComPtr<IXpsDocumentConsumer> inner, bool refuseNewParts)
        : DelegatingConsumer(std::move(inner)), refuseNewParts_(refuseNewParts) {}

    HRESULT GetNewEmptyPart(const WCHAR* uri, REFIID riid, void** part, IPrintWriteStream** stream) override {
        ++newParts;
        if (refuseNewParts_) return E_ACCESSDENIED;
        return DelegatingConsumer::GetNewEmptyPart(uri, riid, part, stream);
    }

    std::atomic<int> newParts{0};

private:
    bool refuseNewParts_;
};

// One resource of a sent page.
struct Resource {
    std::string name;
    CComPtr<IUnknown> part;
};
std::vector<Resource> ResourcesOf(IFixedPage* page) {
    std::vector<Resource> resources;
    CComPtr<IXpsPartIterator> iterator;
    if (FAILED(page->GetXpsPartIterator(&iterator)) || !iterator) return resources;
    for (iterator->Reset(); !iterator->IsDone(); iterator->Next()) {
        BstrHolder uri;
        CComPtr<IUnknown> part;
        if (FAILED(iterator->Current(&uri, &part))) break;
        resources.push_back({Narrow(uri.Text()), Identity(part)});
    }
    return resources;
}
std::vector<std::string> NamesOf(const std::vector<Resource>& resources) {
    std::vector<std::string> names;
    for (const Resource& r : resources) names.push_back(r.name);
    return names;
}

// A page using the shared dictionary's keyed tile, and an inline tiled brush.
std::string PageUsingTheDictionary() {
    return PageMarkup(
        "<Canvas><Canvas.Resources><ResourceDictionary Source=\"../../../Resources/Dictionaries/shared.dict\"/>"
        "</Canvas.Resources><Path Fill=\"{StaticResource tile}\" Data=\"M 0,0 L 96,0 96,96 Z\"/></Canvas>" +
        ImageBrushPath("../../../Resources/Images/bilevel.png", "Tile", "0,0,96,96"));
}
std::string SharedDictionary() {
    return DictionaryMarkup("<ImageBrush x:Key=\"tile\" ImageSource=\"../Images/bilevel.png\" TileMode=\"Tile\" "
                            "Viewport=\"0,0,96,96\" Viewbox=\"0,0,8,8\" ViewboxUnits=\"Absolute\" "
                            "ViewportUnits=\"Absolute\"/>");
}
constexpr const char* kUnreadableMarkup = "<FixedPage><Path Fill=\"#FFFFFF\">";

std::string SourceOf(const std::string& markup) {
    const std::string start = "<ResourceDictionary Source=\"";
    const size_t at = markup.find(start);
    if (at == std::string::npos) return "(none)";
    const size_t from = at + start.size();
    return markup.substr(from, markup.find('"', from) - from);
}

class PatternFilterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed job asks the pipeline to shut down instead of deleting it through the spooler.
        SetPlatformVersion(10, 0, u"Service Pack 1");
        image = NewImage(kImageName, "image/png", MakePng(3, 1, false));
    }
    void TearDown() override { SetPlatformVersion(10, 0, u""); }

    // A page of the job, with the image and, when given, the dictionary among its resources.
    CComPtr<IFixedPage> AddPage(const std::string& markup, IUnknown* dictionaryPart,
                                ScriptedPage::Faults faults = {}) {
        CComPtr<IFixedPage> inner = NewPage("/Documents/1/Pages/" + std::to_string(pages.size() + 1) + ".fpage", markup);
        Attach(inner, image);
        if (dictionaryPart) Attach(inner, dictionaryPart);
        pages.push_back(filtertest::MakeTestObject<ScriptedPage, IFixedPage>(inner, faults, pageReads));
        return pages.back();
    }

    HRESULT Run(const std::string& sequenceTicket, bool refuseNewParts = false) {
        xpsDocument = NewXpsDocument();
        sequence = NewSequence(sequenceTicket.empty() ? nullptr : NewTicket("/seq.xml", sequenceTicket));
        document = NewDocument("/Documents/1/FixedDocument.fdoc");
        job.parts = {Identity(xpsDocument), Identity(sequence), Identity(document)};
        for (const CComPtr<IFixedPage>& page : pages) job.parts.push_back(Identity(page));
        if (arrangeParts) arrangeParts(job.parts);
        job.wrapConsumer = [this, refuseNewParts](CComPtr<IXpsDocumentConsumer> inner) -> CComPtr<IXpsDocumentConsumer> {
            consumer = filtertest::MakeTestObject<CountingConsumer>(inner, refuseNewParts);
            return consumer.Get();
        };
        return job.Run(filtertest::NewFilter<CPatternQualityFilter>());
    }

    // The pages the filter sent, in order.
    std::vector<CComPtr<IFixedPage>> SentPages() {
        std::vector<CComPtr<IFixedPage>> sent;
        for (IUnknown* part : job.Sent()) {
            CComPtr<IFixedPage> page;
            if (SUCCEEDED(part->QueryInterface(IID_IFixedPage, reinterpret_cast<void**>(&page))) && page)
                sent.push_back(page);
        }
        return sent;
    }
    HRESULT ShutdownReason() const { return job.ShutdownReason(); }

    // Changes the order of the job's parts, or adds some, before the run.
    std::function<void(std::vector<CComPtr<IUnknown>>&)> arrangeParts;
    filtertest::FilterJob job;
    CComPtr<IPartImage> image;
    std::vector<CComPtr<IFixedPage>> pages;
    std::shared_ptr<std::atomic<int>> pageReads = std::make_shared<std::atomic<int>>(0);
    CComPtr<IXpsDocument> xpsDocument;
    CComPtr<IFixedDocumentSequence> sequence;
    CComPtr<IFixedDocument> document;
    CComPtr<CountingConsumer> consumer;
};

const std::string kFine = TicketXml(PatternFeature("Fine"));

struct PatternOffCase {
    const char* name;
    std::string sequenceTicket;
    std::string userTicket;
};

void PrintTo(const PatternOffCase& c, std::ostream* os) { *os << c.name; }

class PatternOff : public PatternFilterTest, public ::testing::WithParamInterface<PatternOffCase> {};

TEST_P(PatternOff, EveryPagePassesUnchangedAndUnread) {
    job.userTicket = GetParam().userTicket;
    CComPtr<IPartResourceDictionary> dictionary = NewDictionary(kDictionaryName, SharedDictionary());
    AddPage(PageUsingTheDictionary(), dictionary);
    AddPage(kUnreadableMarkup, nullptr);
    const std::vector<std::string> resourcesBefore = NamesOf(ResourcesOf(pages[0]));

    ASSERT_EQ(Run(GetParam().sequenceTicket), S_OK);
    const std::vector<CComPtr<IFixedPage>> sent = SentPages();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(Identity(sent[0]), Identity(pages[0]));
    EXPECT_EQ(Identity(sent[1]), Identity(pages[1]));
    EXPECT_EQ(*pageReads, 0);
    EXPECT_EQ(consumer->newParts, 0);
    EXPECT_EQ(NamesOf(ResourcesOf(sent[0])), resourcesBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, PatternOff,
    ::testing::Values(PatternOffCase{"NoSequenceTicket", "", TicketXml("")},
                      PatternOffCase{"FeatureAbsent", TicketXml(""), TicketXml("")},
                      PatternOffCase{"Coarse", TicketXml(PatternFeature("Coarse")), TicketXml("")},
                      PatternOffCase{"UnknownOption", TicketXml(PatternFeature("Medium")), TicketXml("")},
                      PatternOffCase{"LowerCaseFine", TicketXml(PatternFeature("fine")), TicketXml("")},
                      // Only the job's own ticket turns the pattern on.
                      PatternOffCase{"FineOnlyInTheUserTicket", TicketXml(""), kFine}),
    CaseName<PatternOffCase>);

TEST_F(PatternFilterTest, FineRewritesAPageWithoutDictionaries) {
    AddPage(PageMarkup(ImageBrushPath(kImageName, "Tile", "0,0,96,96") +
                       ImageBrushPath(kImageName, "FlipY", "0,0,96,96")),
            nullptr);
    ASSERT_EQ(Run(kFine), S_OK);
    const std::vector<CComPtr<IFixedPage>> sent = SentPages();
    ASSERT_EQ(sent.size(), 1u);
    const std::string markup = ReadPart(sent[0]);
    EXPECT_NE(markup.find(std::string("TileMode=\"Tile\" Viewbox=\"0,0,8,8\" ViewboxUnits=\"Absolute\" "
                                      "ViewportUnits=\"Absolute\" ") + kDenser),
              std::string::npos)
        << markup;
    EXPECT_NE(markup.find(std::string("TileMode=\"FlipY\" Viewbox=\"0,0,8,8\" ViewboxUnits=\"Absolute\" "
                                      "ViewportUnits=\"Absolute\" ") + kAsWritten),
              std::string::npos)
        << markup;
    EXPECT_EQ(NamesOf(ResourcesOf(sent[0])), std::vector<std::string>{kImageName});
}

TEST_F(PatternFilterTest, TwoPagesSharingADictionaryShareOneNewPart) {
    CComPtr<IPartResourceDictionary> dictionary = NewDictionary(kDictionaryName, SharedDictionary());
    AddPage(PageUsingTheDictionary(), dictionary);
    AddPage(PageUsingTheDictionary(), dictionary);
    ASSERT_EQ(Run(kFine), S_OK);
    const std::vector<CComPtr<IFixedPage>> sent = SentPages();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(consumer->newParts, 1);

    std::vector<CComPtr<IUnknown>> newParts;
    std::string newName;
    for (const CComPtr<IFixedPage>& page : sent) {
        const std::vector<Resource> resources = ResourcesOf(page);
        ASSERT_EQ(resources.size(), 2u) << ::testing::PrintToString(NamesOf(resources));
        EXPECT_EQ(resources[0].name, kImageName);
        // Beside the old part, so that its relative references still resolve.
        EXPECT_TRUE(IsPatternDictionaryName(resources[1].name, "/Resources/Dictionaries/")) << resources[1].name;
        newParts.push_back(resources[1].part);
        newName = resources[1].name;
        EXPECT_EQ(SourceOf(ReadPart(page)), newName);
        EXPECT_NE(ReadPart(page).find(kDenser), std::string::npos);
    }
    EXPECT_EQ(newParts[0], newParts[1]);
    EXPECT_NE(newParts[0], Identity(dictionary));

    CComPtr<IPartBase> written;
    ASSERT_EQ(newParts[0].QueryInterface(&written), S_OK);
    const std::string rewritten = ReadPart(written);
    EXPECT_NE(rewritten.find(std::string("ImageSource=\"../Images/bilevel.png\" TileMode=\"Tile\" Viewbox=\"0,0,8,8\" "
                                         "ViewboxUnits=\"Absolute\" ViewportUnits=\"Absolute\" ") + kDenser),
              std::string::npos)
        << rewritten;
    // The old dictionary itself is not changed.
    EXPECT_EQ(ReadPart(dictionary), SharedDictionary());
}

struct FailedRenameCase {
    const char* name;
    std::string dictionaryMarkup;
    bool refuseNewParts;
};

void PrintTo(const FailedRenameCase& c, std::ostream* os) { *os << c.name; }

class FailedRename : public PatternFilterTest, public ::testing::WithParamInterface<FailedRenameCase> {};

TEST_P(FailedRename, LeavesThePageWithItsOldDictionaryAndNoNewPart) {
    CComPtr<IPartResourceDictionary> dictionary = NewDictionary(kDictionaryName, GetParam().dictionaryMarkup);
    AddPage(PageUsingTheDictionary(), dictionary);
    AddPage(PageUsingTheDictionary(), dictionary);
    ASSERT_EQ(Run(kFine, GetParam().refuseNewParts), S_OK);
    const std::vector<CComPtr<IFixedPage>> sent = SentPages();
    ASSERT_EQ(sent.size(), 2u);
    for (const CComPtr<IFixedPage>& page : sent) {
        EXPECT_EQ(NamesOf(ResourcesOf(page)), (std::vector<std::string>{kImageName, kDictionaryName}));
        const std::string markup = ReadPart(page);
        EXPECT_EQ(SourceOf(markup), "../../../Resources/Dictionaries/shared.dict");
        // The page itself is still rewritten.
        EXPECT_NE(markup.find(kDenser), std::string::npos) << markup;
    }
    EXPECT_EQ(ShutdownReason(), S_OK);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, FailedRename,
    ::testing::Values(FailedRenameCase{"DictionaryNotWellFormed", DictionaryMarkup("<ImageBrush>"), false},
                      FailedRenameCase{"NewPartRefused", SharedDictionary(), true}),
    CaseName<FailedRenameCase>);

TEST_F(PatternFilterTest, APageWithoutAPartIteratorIsRewrittenWithoutRenaming) {
    CComPtr<IPartResourceDictionary> dictionary = NewDictionary(kDictionaryName, SharedDictionary());
    AddPage(PageUsingTheDictionary(), dictionary, {.iterator = true});
    ASSERT_EQ(Run(kFine), S_OK);
    const std::vector<CComPtr<IFixedPage>> sent = SentPages();
    ASSERT_EQ(sent.size(), 1u);
    const std::string markup = ReadPart(sent[0]);
    EXPECT_EQ(SourceOf(markup), "../../../Resources/Dictionaries/shared.dict");
    EXPECT_NE(markup.find(kDenser), std::string::npos) << markup;
    EXPECT_EQ(consumer->newParts, 0);
}

TEST_F(PatternFilterTest, APageThatRefusesTheNewPartKeepsItsOldOneAndTheNextPageGetsIt) {
    CComPtr<IPartResourceDictionary> dictionary = NewDictionary(kDictionaryName, SharedDictionary());
    AddPage(PageUsingTheDictionary(), dictionary, {.attach = true});
    AddPage(PageUsingTheDictionary(), dictionary);
    ASSERT_EQ(Run(kFine), S_OK);
    const std::vector<CComPtr<IFixedPage>> sent = SentPages();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(consumer->newParts, 1);

    EXPECT_EQ(NamesOf(ResourcesOf(sent[0])), (std::vector<std::string>{kImageName, kDictionaryName}));
    EXPECT_EQ(SourceOf(ReadPart(sent[0])), "../../../Resources/Dictionaries/shared.dict");

    const std::vector<Resource> second = ResourcesOf(sent[1]);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_NE(second[1].name, kDictionaryName);
    EXPECT_EQ(SourceOf(ReadPart(sent[1])), second[1].name);
}

TEST_F(PatternFilterTest, APageThatCannotBeRewrittenFailsTheJob) {
    AddPage(PageMarkup(ImageBrushPath("/Resources/Images/missing.png", "Tile", "0,0,96,96")), nullptr);
    EXPECT_EQ(Run(kFine), HRESULT_FROM_WIN32(ERROR_NOT_FOUND));
    EXPECT_TRUE(SentPages().empty());
    EXPECT_EQ(ShutdownReason(), HRESULT_FROM_WIN32(ERROR_NOT_FOUND));
}

// A page that can be told from the others by its own path.
std::string NumberedPage(int number, bool usesTheDictionary) {
    const std::string own = "<Path Fill=\"#FF000000\" Data=\"M 0,0 L " + std::to_string(number) + ",0 0,1 Z\"/>";
    if (!usesTheDictionary) return PageMarkup(own + ImageBrushPath(kImageName, "Tile", "0,0,96,96"));
    std::string markup = PageUsingTheDictionary();
    markup.insert(markup.find("<Canvas>"), own);
    return markup;
}

// More pages than are rewritten at once, with other parts among them: every
// part goes on in the order it came, each page rewritten as it would be alone.
TEST_F(PatternFilterTest, PartsGoOnInTheOrderTheyCameWhilePagesAreRewrittenTogether) {
    constexpr int kPages = 24;
    CComPtr<IPartResourceDictionary> dictionary = NewDictionary(kDictionaryName, SharedDictionary());
    for (int i = 1; i <= kPages; ++i) AddPage(NumberedPage(i, i % 3 == 0), i % 3 == 0 ? dictionary.Get() : nullptr);
    const CComPtr<IUnknown> other = Identity(NewTicket("/Documents/1/other.xml", TicketXml("")));
    const CComPtr<IUnknown> secondDocument = Identity(NewDocument("/Documents/2/FixedDocument.fdoc"));
    arrangeParts = [&](std::vector<CComPtr<IUnknown>>& parts) {
        // After the 7th page (parts 0-2 are the package, sequence and document).
        parts.insert(parts.begin() + 3 + 7, other);
        parts.insert(parts.begin() + 3 + 15, secondDocument);
    };
    ASSERT_EQ(Run(kFine), S_OK);

    EXPECT_EQ(job.Sent(), job.parts);
    EXPECT_EQ(consumer->newParts, 1);
    CComPtr<IUnknown> newDictionary;
    for (int i = 1; i <= kPages; ++i) {
        SCOPED_TRACE("page " + std::to_string(i));
        const CComPtr<IFixedPage>& page = pages[static_cast<size_t>(i - 1)];
        const std::string markup = ReadPart(page);
        EXPECT_NE(markup.find("Data=\"M 0,0 L " + std::to_string(i) + ",0 0,1 Z\""), std::string::npos) << markup;
        EXPECT_NE(markup.find(kDenser), std::string::npos) << markup;
        const std::vector<Resource> resources = ResourcesOf(page);
        if (i % 3 != 0) {
            EXPECT_EQ(NamesOf(resources), std::vector<std::string>{kImageName});
            continue;
        }
        ASSERT_EQ(resources.size(), 2u);
        EXPECT_EQ(SourceOf(markup), resources[1].name);
        if (!newDictionary) newDictionary = resources[1].part;
        EXPECT_EQ(resources[1].part, newDictionary);
    }
}

// The job fails with the page's reason, names that page although later ones
// were taken meanwhile, and sends only the pages before it.
TEST_F(PatternFilterTest, APageThatFailsAmongOthersEndsTheJobAtThatPage) {
    constexpr int kPages = 12;
    constexpr int kFailing = 3;
    for (int i = 1; i <= kPages; ++i) {
        AddPage(i == kFailing ? PageMarkup(ImageBrushPath("/Resources/Images/missing.png", "Tile", "0,0,96,96"))
                              : NumberedPage(i, false),
                nullptr);
    }
    EXPECT_EQ(Run(kFine), HRESULT_FROM_WIN32(ERROR_NOT_FOUND));
    const std::vector<CComPtr<IFixedPage>> sent = SentPages();
    ASSERT_EQ(sent.size(), static_cast<size_t>(kFailing - 1));
    for (size_t i = 0; i < sent.size(); ++i) EXPECT_EQ(Identity(sent[i]), Identity(pages[i]));
    EXPECT_EQ(ShutdownReason(), HRESULT_FROM_WIN32(ERROR_NOT_FOUND));
    EXPECT_EQ(job.ShutdownPart(), "/Documents/1/Pages/" + std::to_string(kFailing) + ".fpage");
}

}  // namespace
}  // namespace xps::patterntest
