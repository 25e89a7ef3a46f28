// The package writer: jobs read and written back without a filter keep their
// parts, relationships, tickets and rendering; unchanged parts are copied as
// stored; fonts stay obfuscated; shared parts are written once; a failed or
// dropped job leaves nothing behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/model/new_part_factory.h"
#include "host/package/xps_package.h"
#include "model_copy.h"
#include "support/ghostscript_package.h"
#include "support/package_request.h"
#include "support/package_summary.h"
#include "support/process.h"
#include "support/render_check.h"
#include "support/skip_helpers.h"
#include "support/temp_dir.h"

namespace xps::testing {
namespace {

// Both packages of a comparison are rendered at this one resolution. XPS lengths are 1/96 inch, so
// a page of 816 by 1056 units comes out as 408 by 528 pixels at 48.
constexpr int kDpi = 48;

// The renders of both packages must be the same; without mutool only the
// structural comparison runs, which the caller has done.
void ExpectSameRendering(const std::string& a, const std::string& b, const TempDir& dir) {
    const RenderComparison c = CompareRenders(a, b, dir.File("render"), kDpi);
    // A plain message instead of GTEST_SKIP, which would mark the whole test as skipped although
    // its structural checks have already run.
    if (c.status == ToolStatus::Absent) {
        std::cout << "[ SKIPPED  ] render comparison: " << c.message << "\n";
        return;
    }
    // A failed ASSERT returns from this helper, not from the test that called it, so callers make
    // this call their last step.
    ASSERT_EQ(c.status, ToolStatus::Ok) << c.message;
    EXPECT_TRUE(c.equal) << c.message;
}

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, not an error.
std::string ReadFileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // The parentheses around the first iterator stop the compiler from reading the expression as a
    // function declaration.
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The cases below fill this by position, so the order of the fields is part of their meaning:
// {"stored", false, false, true, false, true} sets stored and listResources.
struct RoundTripCase {
    const char* label;
    bool interleaved;
    bool dataDescriptors;
    bool stored;
    bool relativeReferences;
    // Unlike the other switches, this one is set on every page of every document, not on the
    // request itself.
    bool listResources;
};

// GoogleTest finds this overload through the namespace of the type. Without it a failing case
// would be printed as raw bytes, among them the value of the label pointer.
void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.label; }

class RoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

// Writes one package in the layout of the case, copies it through the model with no hook, and
// compares summaries of input and output before the more costly comparison of the renders.
TEST_P(RoundTrip, KeepsPartsTicketsAndRendering) {
    const RoundTripCase& c = GetParam();
    TempDir dir;
    PackageRequest request = PackageRequest::WithPages(2, 2).WithTicketsEverywhere();
    request.interleaved = c.interleaved;
    request.dataDescriptors = c.dataDescriptors;
    request.stored = c.stored;
    request.relativeReferences = c.relativeReferences;
    for (DocumentRequest& d : request.documents)
        for (PageRequest& p : d.pages) p.listResources = c.listResources;
    XPS_WRITE_PACKAGE_OR_SKIP(request, dir.File("in.xps"));

    const CopyResult copy = CopyThroughModel(dir.File("in.xps"), dir.File("out.xps"));
    ASSERT_EQ(copy.hr, S_OK) << copy.error;
    const PackageSummary in = ReadPackageSummary(dir.File("in.xps"));
    const PackageSummary out = ReadPackageSummary(dir.File("out.xps"));
    EXPECT_EQ(in, out) << "input:\n" << in.Describe() << "output:\n" << out.Describe();
    // Two documents of two pages each. The fixed number also catches two summaries that are equal
    // because both are empty.
    EXPECT_EQ(out.PageCount(), 4u);
    ExpectSameRendering(dir.File("in.xps"), dir.File("out.xps"), dir);
}

// The label becomes the last part of the test name, as in
// Layouts/RoundTrip.KeepsPartsTicketsAndRendering/plain. GoogleTest accepts just letters, digits
// and underscores there, and each label must be unique.
INSTANTIATE_TEST_SUITE_P(
    Layouts, RoundTrip,
    ::testing::Values(RoundTripCase{"plain", false, false, false, false, true},
                      RoundTripCase{"interleaved", true, false, false, false, true},
                      RoundTripCase{"data_descriptors", false, true, false, false, true},
                      RoundTripCase{"stored", false, false, true, false, true},
                      RoundTripCase{"relative_references", false, false, false, true, true},
                      RoundTripCase{"resources_only_in_markup", false, false, false, false, false},
                      RoundTripCase{"interleaved_streamed_relative", true, true, false, true, true}),
    [](const auto& testCase) { return std::string(testCase.param.label); });

// Shares its suite name with the parameterized tests without a clash, since those are registered
// under the prefix Layouts.
TEST(RoundTrip, KeepsThePackageThumbnailAndCoreProperties) {
    TempDir dir;
    PackageRequest request = PackageRequest::WithPages(1, 1);
    request.thumbnail = true;
    request.coreProperties = true;
    XPS_WRITE_PACKAGE_OR_SKIP(request, dir.File("in.xps"));
    const CopyResult copy = CopyThroughModel(dir.File("in.xps"), dir.File("out.xps"));
    ASSERT_EQ(copy.hr, S_OK) << copy.error;
    const PackageSummary in = ReadPackageSummary(dir.File("in.xps"));
    const PackageSummary out = ReadPackageSummary(dir.File("out.xps"));
    EXPECT_EQ(in, out) << "input:\n" << in.Describe() << "output:\n" << out.Describe();
    // The equality above would also hold if both sides had lost the thumbnail, so its presence is
    // asserted before it is dereferenced.
    ASSERT_TRUE(out.thumbnail);
    EXPECT_EQ(out.thumbnail->name, kThumbnailPart);
    EXPECT_EQ(out.thumbnail->kind, "thumbnail");
    // The thumbnail is reported in a field of its own, which leaves the core properties as the
    // single package link.
    ASSERT_EQ(out.packageLinks.size(), 1u);
    EXPECT_EQ(out.packageLinks[0].first,
              "http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties");
    EXPECT_EQ(out.packageLinks[0].second.name, kCorePropertiesPart);
    EXPECT_EQ(out.packageLinks[0].second.contentType, "application/vnd.openxmlformats-package.core-properties+xml");
}

TEST(RoundTrip, GhostscriptPackageKeepsPartsAndRendering) {
    TempDir dir;
    const ToolRun gs = MakeGhostscriptPackage(dir.File("in.xps"), 1, 2);
    // A tool that is not installed skips the test, while one that runs and fails is an error
    // caught by the next line.
    if (gs.status == ToolStatus::Absent) GTEST_SKIP() << gs.message;
    ASSERT_EQ(gs.status, ToolStatus::Ok) << gs.message;
    const CopyResult copy = CopyThroughModel(dir.File("in.xps"), dir.File("out.xps"));
    ASSERT_EQ(copy.hr, S_OK) << copy.error;
    const PackageSummary in = ReadPackageSummary(dir.File("in.xps"));
    const PackageSummary out = ReadPackageSummary(dir.File("out.xps"));
    EXPECT_EQ(in, out) << "input:\n" << in.Describe() << "output:\n" << out.Describe();
    EXPECT_EQ(out.PageCount(), 2u);
    ExpectSameRendering(dir.File("in.xps"), dir.File("out.xps"), dir);
}

// Runs once with deflated and once with stored input. One page is rewritten so that the same job
// holds both a changed part and parts that must pass through untouched.
TEST(RawCopy, UnchangedPartsKeepTheirStoredBytes) {
    for (const bool stored : {false, true}) {
        // Each round has its own folder, so the second cannot pick up packages left by the first.
        TempDir dir;
        PackageRequest request = PackageRequest::WithPages(1, 2);
        request.stored = stored;
        XPS_WRITE_PACKAGE_OR_SKIP(request, dir.File("in.xps"));
        // Page 2 is rewritten; everything else passes unchanged.
        const std::string rewritten =
            "<FixedPage xmlns=\"http://schemas.microsoft.com/xps/2005/06\" Width=\"816\" Height=\"1056\"/>";
        const CopyResult copy = CopyThroughModel(dir.File("in.xps"), dir.File("out.xps"),
                                                 [&](IUnknown* part, IXpsDocumentConsumer*) {
            // For a part that is not a page the query gives null and the hook lets the part go on
            // unchanged.
            auto page = QueryAs<IFixedPage>(part);
            if (page && UriText(page) == PageName(1, 2)) {
                CComPtr<IPrintWriteStream> stream;
                // Taking the write stream replaces the content of the page: the new markup is
                // written in one call and the stream closed before the hook returns and the page
                // is sent.
                page->GetWriteStream(&stream);
                ULONG written = 0;
                stream->WriteBytes(rewritten.data(), static_cast<ULONG>(rewritten.size()), &written);
                stream->Close();
            }
            return S_OK;
        });
        ASSERT_EQ(copy.hr, S_OK) << copy.error;
        const auto inEntries = ListZipEntries(dir.File("in.xps"));
        const auto outEntries = ListZipEntries(dir.File("out.xps"));
        for (const std::string item : {"Resources/Fonts/0F8C3A2B-5D4E-4F61-9A7B-1C2D3E4F5A6B.odttf",
                                       "Resources/Images/picture.png", "Documents/1/Pages/1.fpage"}) {
            const ZipEntrySummary* a = FindEntry(inEntries, item);
            const ZipEntrySummary* b = FindEntry(outEntries, item);
            ASSERT_TRUE(a && b) << item;
            // The crc of a ZIP entry covers the unpacked content and would also match after a
            // fresh compression. The method, compressed size and storedCrc are what show that the
            // stored form was carried over.
            EXPECT_EQ(b->method, a->method) << item;
            EXPECT_EQ(b->compressedSize, a->compressedSize) << item;
            EXPECT_EQ(b->storedCrc, a->storedCrc) << item;
            EXPECT_EQ(b->crc, a->crc) << item;
        }
        const ZipEntrySummary* page2 = FindEntry(outEntries, "Documents/1/Pages/2.fpage");
        ASSERT_TRUE(page2);
        // The exact size shows that nothing of the longer original page is left behind the new
        // markup.
        EXPECT_EQ(page2->size, rewritten.size());
        EXPECT_EQ(ReadZipEntry(dir.File("out.xps"), "Documents/1/Pages/2.fpage"), rewritten);
    }
}

TEST(RawCopy, InterleavedPartsAreJoinedIntoOneEntry) {
    TempDir dir;
    PackageRequest request = PackageRequest::WithPages(1, 1);
    request.interleaved = true;
    XPS_WRITE_PACKAGE_OR_SKIP(request, dir.File("in.xps"));
    ASSERT_EQ(CopyThroughModel(dir.File("in.xps"), dir.File("out.xps")).hr, S_OK);
    // In an interleaved package a part is split into entries ending in [0].piece, [1].piece and so
    // on up to [n].last.piece, so a search for .piece finds each of these forms.
    for (const ZipEntrySummary& e : ListZipEntries(dir.File("out.xps")))
        EXPECT_EQ(e.name.find(".piece"), std::string::npos) << e.name;
    // The expected size comes from the summary of the input, where resources[1] is the picture
    // already joined from its pieces.
    EXPECT_EQ(ReadZipEntry(dir.File("out.xps"), "Resources/Images/picture.png").size(),
              ReadPackageSummary(dir.File("in.xps")).documents[0].pages[0].resources[1].size);
}

// The content of the page stays as it was and just its compression option changes. The stored
// bytes can then no longer be copied, and the writer has to encode the page again.
TEST(RawCopy, ChangedCompressionReencodes) {
    TempDir dir;
    XPS_WRITE_PACKAGE_OR_SKIP(PackageRequest::WithPages(1, 1), dir.File("in.xps"));
    const CopyResult copy = CopyThroughModel(dir.File("in.xps"), dir.File("out.xps"),
                                             [](IUnknown* part, IXpsDocumentConsumer*) {
        if (auto page = QueryAs<IFixedPage>(part)) page->SetPartCompression(Compression_NotCompressed);
        return S_OK;
    });
    ASSERT_EQ(copy.hr, S_OK) << copy.error;
    const auto entries = ListZipEntries(dir.File("out.xps"));
    const ZipEntrySummary* page = FindEntry(entries, "Documents/1/Pages/1.fpage");
    ASSERT_TRUE(page);
    // Method 0 is a stored ZIP entry, for which the compressed size and the size must agree.
    EXPECT_EQ(page->method, 0);
    EXPECT_EQ(page->compressedSize, page->size);
}

// --- fonts -------------------------------------------------------------------

constexpr const char16_t* kNewFontName = u"/Resources/Fonts/A1B2C3D4-E5F6-4711-8899-AABBCCDDEEFF.odttf";

std::string Deobfuscate(std::string font, const std::string& guid) {
    std::string hex;
    for (char c : guid)
        if (c != '-') hex.push_back(c);
    // The second condition covers a font shorter than 32 bytes, of which just the existing bytes
    // are changed.
    for (std::size_t i = 0; i < 32 && i < font.size(); ++i)
        font[i] = static_cast<char>(font[i] ^ std::stoi(hex.substr(2 * (15 - i % 16), 2), nullptr, 16));
    return font;
}

TEST(Fonts, ObfuscatedFontsStayObfuscatedWithTheirGuid) {
    TempDir dir;
    XPS_WRITE_PACKAGE_OR_SKIP(PackageRequest::WithPages(1, 1), dir.File("in.xps"));
    const std::string plain = ReadFileText(kSystemFont);
    // A filter adds a font of its own: plain bytes, obfuscation asked for.
    const CopyResult copy = CopyThroughModel(dir.File("in.xps"), dir.File("out.xps"),
                                             [&](IUnknown* part, IXpsDocumentConsumer* consumer) {
        auto page = QueryAs<IFixedPage>(part);
        if (!page) return S_OK;
        void* raw = nullptr;
        CComPtr<IPrintWriteStream> stream;
        // The pointer comes back as void*, so the cast below must name the same interface as the
        // IID passed here.
        HRESULT hr = consumer->GetNewEmptyPart(kNewFontName, IID_IPartFont, &raw, &stream);
        if (FAILED(hr)) return hr;
        CComPtr<IPartFont> font;
        // Attach takes over the reference that the call returned. Assigning the pointer would add
        // a second one and leak the part.
        font.Attach(static_cast<IPartFont*>(raw));
        font->SetFontOptions(Font_Obfusticate);
        ULONG written = 0;
        stream->WriteBytes(plain.data(), static_cast<ULONG>(plain.size()), &written);
        stream->Close();
        // Attaching the font to the page makes it one of the page's resources. The markup does not
        // mention it, so the rendering must not change.
        return page->SetPagePart(font);
    });
    ASSERT_EQ(copy.hr, S_OK) << copy.error;

    // Part names start with a slash and ZIP entry names do not, hence the substr(1).
    const std::string stored = ReadZipEntry(dir.File("out.xps"), std::string(kFontPart).substr(1));
    EXPECT_NE(stored.substr(0, 32), plain.substr(0, 32));
    EXPECT_EQ(Deobfuscate(stored, kFontGuid), plain);
    const std::string added = ReadZipEntry(dir.File("out.xps"), "Resources/Fonts/A1B2C3D4-E5F6-4711-8899-AABBCCDDEEFF.odttf");
    EXPECT_EQ(Deobfuscate(added, "A1B2C3D4-E5F6-4711-8899-AABBCCDDEEFF"), plain);
    EXPECT_NE(added.substr(0, 32), plain.substr(0, 32));

    const PackageSummary out = ReadPackageSummary(dir.File("out.xps"));
    const auto& resources = out.documents[0].pages[0].resources;
    // The three resources the page came with, followed by the added font at index 3.
    ASSERT_EQ(resources.size(), 4u);
    EXPECT_EQ(resources[3].contentType, "application/vnd.ms-package.obfuscated-opentype");
    EXPECT_EQ(resources[3].size, plain.size());
    EXPECT_EQ(resources[3].crc, resources[0].crc);  // both read back as the plain font

    const RenderResult render = RenderPages(dir.File("out.xps"), dir.File("render"), kDpi);
    if (render.status == ToolStatus::Absent) GTEST_SKIP() << render.output;
    ASSERT_EQ(render.status, ToolStatus::Ok) << render.output;
    // A render can end with status Ok and still have printed a complaint, so its output is
    // searched for any mention of a font.
    EXPECT_EQ(render.output.find("font"), std::string::npos) << render.output;
    ExpectSameRendering(dir.File("in.xps"), dir.File("out.xps"), dir);
}

// The key is read from the part name, and plain.ttf holds no GUID to read. The job must fail with
// an error that names the part, rather than write the font in plain form.
TEST(Fonts, ObfuscationOfAFontWithoutAGuidNameFailsTheJob) {
    TempDir dir;
    XPS_WRITE_PACKAGE_OR_SKIP(PackageRequest::WithPages(1, 1), dir.File("in.xps"));
    // The input lies in the parent folder, so a listing of this one shows just what the failed job
    // left behind.
    std::filesystem::create_directory(dir.File("out"));
    const CopyResult copy = CopyThroughModel(dir.File("in.xps"), dir.File("out/job.xps"),
                                             [](IUnknown* part, IXpsDocumentConsumer*) {
        auto page = QueryAs<IFixedPage>(part);
        if (!page) return S_OK;
        CComPtr<IUnknown> font = NewPartWithContent(u"/Resources/Fonts/plain.ttf", IID_IPartFont, "font bytes");
        QueryAs<IPartFont>(font)->SetFontOptions(Font_Obfusticate);
        return page->SetPagePart(font);
    });
    EXPECT_EQ(copy.hr, E_INVALIDARG);
    EXPECT_NE(copy.error.find("/Resources/Fonts/plain.ttf"), std::string::npos) << copy.error;
    EXPECT_NE(copy.error.find("not a GUID"), std::string::npos) << copy.error;
    EXPECT_TRUE(ListFolder(dir.File("out")).empty());
}

// --- parts written once, names, order ----------------------------------------

TEST(Writer, APartSharedByPagesIsWrittenOnceAndListedByEach) {
    TempDir dir;
    XPS_WRITE_PACKAGE_OR_SKIP(PackageRequest::WithPages(2, 2), dir.File("in.xps"));
    // One object is handed to all pages. Equal copies would not do, as two different parts under
    // one name fail the job. The name has no leading slash here and is reported with one in the
    // output.
    CComPtr<IUnknown> shared = NewPartWithContent(u"ZRWatermark_RD_1_2_1.xml", IID_IPartResourceDictionary,
                                                  "<ResourceDictionary xmlns=\"http://schemas.microsoft.com/xps/2005/06\"/>");
    int pages = 0;
    const CopyResult copy = CopyThroughModel(dir.File("in.xps"), dir.File("out.xps"),
                                             [&](IUnknown* part, IXpsDocumentConsumer*) {
        auto page = QueryAs<IFixedPage>(part);
        if (!page) return S_OK;
        ++pages;
        // The first page is given the part, each later page takes it from the page before.
        return page->SetPagePart(shared);
    });
    ASSERT_EQ(copy.hr, S_OK) << copy.error;
    // Guards the checks below: with two documents of two pages the hook must have seen four pages.
    ASSERT_EQ(pages, 4);
    int entries = 0;
    // The comparison adds 0 or 1, so this counts the entries that bear the name.
    for (const ZipEntrySummary& e : ListZipEntries(dir.File("out.xps"))) entries += e.name == "ZRWatermark_RD_1_2_1.xml";
    EXPECT_EQ(entries, 1);
    const PackageSummary out = ReadPackageSummary(dir.File("out.xps"));
    for (const DocumentSummary& d : out.documents) {
        for (const PageSummary& p : d.pages) {
            ASSERT_EQ(p.resources.size(), 4u);
            EXPECT_EQ(p.resources[3].name, "/ZRWatermark_RD_1_2_1.xml");
            EXPECT_EQ(p.resources[3].contentType, "application/vnd.ms-package.xps-resourcedictionary+xml");
        }
    }
}

// The hook creates a new part for each page. Name and content are the same both times, yet they
// are two objects, and equal content does not make them one part.
TEST(Writer, TwoDifferentPartsWithOneNameFailTheJob) {
    TempDir dir;
    XPS_WRITE_PACKAGE_OR_SKIP(PackageRequest::WithPages(1, 2), dir.File("in.xps"));
    std::filesystem::create_directory(dir.File("out"));
    const CopyResult copy = CopyThroughModel(dir.File("in.xps"), dir.File("out/job.xps"),
                                             [](IUnknown* part, IXpsDocumentConsumer*) {
        auto page = QueryAs<IFixedPage>(part);
        if (!page) return S_OK;
        return page->SetPagePart(NewPartWithContent(u"/Resources/clash.dict", IID_IPartResourceDictionary, "x"));
    });
    EXPECT_EQ(copy.hr, HRESULT_FROM_WIN32(ERROR_ALREADY_EXISTS));
    EXPECT_NE(copy.error.find("two different parts are named /Resources/clash.dict"), std::string::npos) << copy.error;
    EXPECT_TRUE(ListFolder(dir.File("out")).empty());
}

// With pages 1, 2 and 3 held, the hook sends 3, then 2, then a new document, then 1. The output
// must have 3 and 2 in the first document and 1 in the second: a page belongs to the document sent
// last before it.
TEST(Writer, DocumentsAndPagesFollowTheOrderOfTheSends) {
    TempDir dir;
    XPS_WRITE_PACKAGE_OR_SKIP(PackageRequest::WithPages(1, 3), dir.File("in.xps"));
    // Pages are held back and sent in reverse order, the last one in a new document.
    std::vector<CComPtr<IFixedPage>> held;
    const CopyResult copy = CopyThroughModel(dir.File("in.xps"), dir.File("out.xps"),
                                             [&](IUnknown* part, IXpsDocumentConsumer* consumer) -> HRESULT {
        if (auto page = QueryAs<IFixedPage>(part)) {
            // The smart pointer keeps a reference, so the held page outlives this call of the
            // hook.
            held.push_back(page);
            // S_FALSE keeps the part from being sent by the copy itself. With S_OK the page would
            // go out now and once more when the hook sends it.
            if (held.size() < 3) return S_FALSE;
            HRESULT hr = consumer->SendFixedPage(held[2]);
            if (SUCCEEDED(hr)) hr = consumer->SendFixedPage(held[1]);
            void* raw = nullptr;
            // No stream is asked for, as a document gets its content from the pages sent after it.
            if (SUCCEEDED(hr)) hr = consumer->GetNewEmptyPart(u"Documents/2/FixedDocument.fdoc", IID_IFixedDocument, &raw, nullptr);
            if (FAILED(hr)) return hr;
            CComPtr<IFixedDocument> document;
            document.Attach(static_cast<IFixedDocument*>(raw));
            hr = consumer->SendFixedDocument(document);
            if (SUCCEEDED(hr)) hr = consumer->SendFixedPage(held[0]);
            // The third page was already sent by hand above, so success is reported as S_FALSE
            // here as well.
            return FAILED(hr) ? hr : S_FALSE;
        }
        return S_OK;
    });
    ASSERT_EQ(copy.hr, S_OK) << copy.error;
    const PackageSummary out = ReadPackageSummary(dir.File("out.xps"));
    ASSERT_EQ(out.documents.size(), 2u);
    EXPECT_EQ(out.documents[0].name, DocumentName(1));
    EXPECT_EQ(out.documents[1].name, DocumentName(2));
    ASSERT_EQ(out.documents[0].pages.size(), 2u);
    ASSERT_EQ(out.documents[1].pages.size(), 1u);
    EXPECT_EQ(out.documents[0].pages[0].part.name, PageName(1, 3));
    EXPECT_EQ(out.documents[0].pages[1].part.name, PageName(1, 2));
    // Pages keep their part names when they move: this one still has the name of a page of
    // document 1.
    EXPECT_EQ(out.documents[1].pages[0].part.name, PageName(1, 1));
}

// The input has no tickets, so each one found in the output was set by the hook. Two of the names
// lack the leading slash, and all three must come back with it.
TEST(Writer, NewTicketsAtEveryLevelGetTheirRelationships) {
    TempDir dir;
    XPS_WRITE_PACKAGE_OR_SKIP(PackageRequest::WithPages(1, 1), dir.File("in.xps"));
    const CopyResult copy = CopyThroughModel(dir.File("in.xps"), dir.File("out.xps"),
                                             [](IUnknown* part, IXpsDocumentConsumer*) {
        auto ticket = [](const char16_t* name, const std::string& label) {
            return QueryAs<IPartPrintTicket>(NewPartWithContent(name, IID_IPartPrintTicket, SampleTicket(label)));
        };
        // Each part is asked in turn whether it is a sequence, a document or a page, and gets the
        // ticket for its level.
        if (auto s = QueryAs<IFixedDocumentSequence>(part)) return s->SetPrintTicket(ticket(u"ZRCleanUp_PT_1_1_1.xml", "new job"));
        if (auto d = QueryAs<IFixedDocument>(part)) return d->SetPrintTicket(ticket(u"ZRCleanUp_PT_1_1_2.xml", "new document"));
        if (auto p = QueryAs<IFixedPage>(part)) return p->SetPrintTicket(ticket(u"/ZRCleanUp_PT_1_1_3.xml", "new page"));
        return S_OK;
    });
    ASSERT_EQ(copy.hr, S_OK) << copy.error;
    const PackageSummary out = ReadPackageSummary(dir.File("out.xps"));
    // All three tickets are asserted first because the lines below dereference them.
    ASSERT_TRUE(out.sequenceTicket && out.documents[0].ticket && out.documents[0].pages[0].ticket);
    EXPECT_EQ(out.sequenceTicket->name, "/ZRCleanUp_PT_1_1_1.xml");
    EXPECT_NE(out.sequenceTicket->text.find("new job"), std::string::npos);
    EXPECT_EQ(out.documents[0].ticket->name, "/ZRCleanUp_PT_1_1_2.xml");
    EXPECT_NE(out.documents[0].ticket->text.find("new document"), std::string::npos);
    EXPECT_EQ(out.documents[0].pages[0].ticket->name, "/ZRCleanUp_PT_1_1_3.xml");
    EXPECT_EQ(out.documents[0].pages[0].ticket->contentType, "application/vnd.ms-printing.printticket+xml");
}

TEST(Writer, ALoosePartIsWrittenAsAPlainPart) {
    TempDir dir;
    XPS_WRITE_PACKAGE_OR_SKIP(PackageRequest::WithPages(1, 1), dir.File("in.xps"));
    const CopyResult copy = CopyThroughModel(dir.File("in.xps"), dir.File("out.xps"),
                                             [](IUnknown* part, IXpsDocumentConsumer* consumer) {
        // The sequence passes through the hook once per job, which makes it the place to send
        // something exactly once.
        if (!QueryAs<IFixedDocumentSequence>(part)) return S_OK;
        HRESULT hr = consumer->SendXpsUnknown(NewPartWithContent(u"/Extra/notes.bin", IID_IPartBase, "loose"));
        if (SUCCEEDED(hr)) hr = consumer->SendXpsUnknown(part);  // not a part: ignored
        return hr;
    });
    ASSERT_EQ(copy.hr, S_OK) << copy.error;
    EXPECT_EQ(ReadZipEntry(dir.File("out.xps"), "Extra/notes.bin"), "loose");
    const std::string types = ReadZipEntry(dir.File("out.xps"), "[Content_Types].xml");
    // An extension without a content type of its own is declared with the generic binary type.
    EXPECT_NE(types.find("Extension=\"bin\" ContentType=\"application/octet-stream\""), std::string::npos) << types;
}

// Made-up text that deflates, but not to nothing: `size` bytes of words.
std::string WordText(std::size_t size, unsigned seed) {
    static const char* const kWords[] = {"glyph ", "path ", "canvas ", "brush ", "<Fill/> ", "0.75,", "12 "};
    std::string text;
    while (text.size() < size) {
        // A linear congruential generator on unsigned values, whose overflow wraps by definition,
        // so a given seed gives the same text on every run. The word is chosen from bits 16 and up
        // because the low bits of such a generator repeat after a short period.
        seed = seed * 1103515245u + 12345u;
        text += kWords[(seed >> 16) % std::size(kWords)];
    }
    // The loop may overshoot by part of a word, and cutting it off makes the length exact. For
    // size 0 the loop does not run and the text is empty.
    text.resize(size);
    return text;
}

// Parts a filter wrote are compressed ahead of the archive on other threads:
// whatever the timing, the entries keep the order of the sends and their
// bytes, the archive checks, and the same job gives the same package.
TEST(Writer, WrittenPartsKeepTheirOrderAndBytesAndEveryRunIsTheSame) {
    TempDir dir;
    XPS_WRITE_PACKAGE_OR_SKIP(PackageRequest::WithPages(1, 1), dir.File("in.xps"));
    constexpr EXpsCompressionOptions kOptions[] = {Compression_Normal, Compression_Fast, Compression_Small,
                                                   Compression_NotCompressed};
    // Small parts among large ones (deflated in pieces), more than may be held
    // before the archive.
    std::vector<std::string> contents;
    // Every fifth part is 2 MiB plus 7 bytes per index, ten parts in all; the others have 100
    // bytes per index, from 100 to 4700. Part 5 thus has 2097187 bytes and part 6 has 600.
    for (unsigned i = 0; i < 48; ++i) contents.push_back(WordText(i % 5 == 0 ? (2u << 20) + 7 * i : 100u * i, i));
    std::string noise(3u << 19, '\0');  // deflates to more than its size
    // The seed lives in a size_t and its top byte is taken, so this relies on size_t having 64
    // bits.
    for (std::size_t i = 0, seed = 7; i < noise.size(); ++i, seed = seed * 6364136223846793005u + 1442695040888963407u)
        noise[i] = static_cast<char>(seed >> 56);
    // The noise becomes part 48. As 48 % 4 is 0 it is sent with Compression_Normal, and its entry
    // must stay deflated even though that makes it larger.
    contents.push_back(std::move(noise));
    auto nameOf = [](std::size_t i) { return "Extra/" + std::to_string(i) + ".bin"; };
    const PartHook sendParts = [&](IUnknown* part, IXpsDocumentConsumer* consumer) {
        if (!QueryAs<IFixedDocumentSequence>(part)) return S_OK;
        for (std::size_t i = 0; i < contents.size(); ++i) {
            const std::string name = "/" + nameOf(i);
            // Copying char by char into UTF-16 is correct here because the names are pure ASCII.
            const std::u16string uri(name.begin(), name.end());
            CComPtr<IUnknown> extra = NewPartWithContent(uri.c_str(), IID_IPartBase, contents[i]);
            if (!extra) return E_FAIL;
            // The options rotate with the index, so parts 3, 7, 11 and so on are stored and the
            // rest deflated.
            QueryAs<IPartBase>(extra)->SetPartCompression(kOptions[i % std::size(kOptions)]);
            if (const HRESULT hr = consumer->SendXpsUnknown(extra); FAILED(hr)) return hr;
        }
        return S_OK;
    };
    for (const char* out : {"a.xps", "b.xps"}) {
        const CopyResult copy = CopyThroughModel(dir.File("in.xps"), dir.File(out), sendParts);
        ASSERT_EQ(copy.hr, S_OK) << copy.error;
    }
    // Compared inside EXPECT_TRUE so that a failure does not print two archives of many megabytes.
    EXPECT_TRUE(ReadFileText(dir.File("a.xps")) == ReadFileText(dir.File("b.xps")));

    const auto entries = ListZipEntries(dir.File("a.xps"));
    std::size_t next = 0;
    // next advances only when the part due next turns up; other entries are passed over. If part 4
    // came before part 3, it would be skipped, next would stop at 4, and the check after the loop
    // would report the order as broken after part 3.
    for (const ZipEntrySummary& e : entries)
        if (next < contents.size() && e.name == nameOf(next)) {
            EXPECT_EQ(e.method, kOptions[next % std::size(kOptions)] == Compression_NotCompressed ? 0 : 8) << e.name;
            EXPECT_TRUE(ReadZipEntry(dir.File("a.xps"), e.name) == contents[next]) << e.name;
            ++next;
        }
    EXPECT_EQ(next, contents.size()) << "entries out of order after " << (next ? nameOf(next - 1) : "none");
    // An extra check by an independent reader of the whole archive. Without unzip on the path it
    // is left out and the test still counts.
    if (const auto unzip = FindOnPath("unzip")) {
        const ProgramRun test = RunProgram({*unzip, "-tq", dir.File("a.xps")});
        EXPECT_EQ(test.exitCode, 0) << test.output;
    }
}

// A filter writes a part in as many pieces as it likes: the part holds the
// bytes in order whatever the pieces, and is compressed as a part written at
// once is (the fast level for written parts), to the same stored bytes.
TEST(Writer, APartWrittenInPiecesIsThePartWrittenAtOnce) {
    TempDir dir;
    XPS_WRITE_PACKAGE_OR_SKIP(PackageRequest::WithPages(1, 1), dir.File("in.xps"));
    struct Case {
        std::size_t size, piece;
    };
    // Chosen around edges: no bytes at all, a single byte, and sizes just below, at and just above
    // 4096. For 4097 the second write carries 1 byte; for 3 MiB + 5 there are 48 full writes and a
    // last one of 5.
    const Case kCases[] = {{0, 1}, {1, 1}, {4095, 17}, {4096, 4096},
                           {4097, 4096}, {300000, 1000}, {(3u << 20) + 5, 65536}};
    auto nameOf = [](std::size_t i, bool pieces) {
        return "Extra/" + std::to_string(i) + (pieces ? "-p.bin" : ".bin");
    };
    // Builds a part by writing the content in steps of piece bytes, and returns a null pointer if
    // any step fails. piece must not be 0, or the loop would never advance.
    auto newPart = [](const std::string& name, const std::string& content, std::size_t piece) {
        const std::u16string uri(name.begin(), name.end());
        void* raw = nullptr;
        CComPtr<IPrintWriteStream> stream;
        CComPtr<IUnknown> part;
        if (FAILED(host::CreateNewEmptyPart(uri.c_str(), IID_IPartBase, &raw, &stream))) return part;
        // Any COM interface pointer can also be used as IUnknown, so this cast holds although
        // IID_IPartBase was asked for. Attach takes over the returned reference.
        part.Attach(static_cast<IUnknown*>(raw));
        for (std::size_t at = 0; at < content.size(); at += piece) {
            ULONG written = 0;
            const auto count = static_cast<ULONG>(std::min(piece, content.size() - at));
            // A call that succeeds but takes fewer bytes than offered counts as a failure too,
            // since the rest would be lost.
            if (FAILED(stream->WriteBytes(content.data() + at, count, &written)) || written != count)
                return CComPtr<IUnknown>();
        }
        stream->Close();
        return part;
    };
    std::vector<std::string> contents;
    for (std::size_t i = 0; i < std::size(kCases); ++i)
        contents.push_back(WordText(kCases[i].size, static_cast<unsigned>(i)));
    const PartHook sendParts = [&](IUnknown* part, IXpsDocumentConsumer* consumer) {
        if (!QueryAs<IFixedDocumentSequence>(part)) return S_OK;
        for (std::size_t i = 0; i < contents.size(); ++i)
            for (bool pieces : {false, true}) {
                // A step longer than the content puts everything into one write. For the empty
                // case neither form writes a byte, and the stream is just closed.
                const std::size_t piece = pieces ? kCases[i].piece : contents[i].size() + 1;
                CComPtr<IUnknown> extra = newPart("/" + nameOf(i, pieces), contents[i], piece);
                if (!extra) return E_FAIL;
                if (const HRESULT hr = consumer->SendXpsUnknown(extra); FAILED(hr)) return hr;
            }
        return S_OK;
    };
    const CopyResult copy = CopyThroughModel(dir.File("in.xps"), dir.File("out.xps"), sendParts);
    ASSERT_EQ(copy.hr, S_OK) << copy.error;
    const auto entries = ListZipEntries(dir.File("out.xps"));
    for (std::size_t i = 0; i < contents.size(); ++i) {
        const ZipEntrySummary* whole = FindEntry(entries, nameOf(i, false));
        const ZipEntrySummary* pieces = FindEntry(entries, nameOf(i, true));
        ASSERT_TRUE(whole && pieces) << nameOf(i, true);
        EXPECT_TRUE(ReadZipEntry(dir.File("out.xps"), pieces->name) == contents[i]) << pieces->name;
        EXPECT_EQ(pieces->method, 8) << pieces->name;
        // Bits 1 and 2 of the ZIP general purpose flags tell the deflate level, and 6 is the mask
        // for both. Both set stand for the fastest level.
        EXPECT_EQ(pieces->flags & 6u, 6u) << pieces->name << " is not at the fast level";
        EXPECT_EQ(pieces->flags, whole->flags) << pieces->name;
        // Equal content alone would not show that both were compressed alike; equal size and
        // checksum of the stored form do.
        EXPECT_EQ(pieces->compressedSize, whole->compressedSize) << pieces->name;
        EXPECT_EQ(pieces->storedCrc, whole->storedCrc) << pieces->name;
    }
}

// --- the output file ----------------------------------------------------------

TEST(Sink, NothingAppearsBeforeCommitAndNothingStaysAfterAbort) {
    TempDir dir;
    const std::string out = dir.File("job.xps");
    {
        std::unique_ptr<host::PackageSink> sink;
        std::string error;
        ASSERT_EQ(host::CreatePackageSink(out, sink, error), S_OK) << error;
        EXPECT_TRUE(ListFolder(dir.Path()).empty());  // written as an unnamed file
        EXPECT_FALSE(std::filesystem::exists(out));
        // Abort ends the sink for good: a later Commit must be refused and must not bring the file
        // into being.
        sink->Abort();
        EXPECT_TRUE(ListFolder(dir.Path()).empty());
        EXPECT_EQ(sink->Commit(error), E_UNEXPECTED);
        EXPECT_TRUE(ListFolder(dir.Path()).empty());
    }
    {
        // The second way to drop a job: the sink goes out of scope at the end of this block, and
        // its destructor has to clean up before the folder is listed.
        std::unique_ptr<host::PackageSink> sink;
        std::string error;
        ASSERT_EQ(host::CreatePackageSink(out, sink, error), S_OK) << error;
        // Destroyed without Commit: the job did not succeed.
    }
    EXPECT_TRUE(ListFolder(dir.Path()).empty());
}

// A filter that fails part way: the parts before it were written, nothing the
// writer did failed, and still no output appears.
TEST(Sink, AJobThatFailsBeforeItsEndLeavesNoOutput) {
    TempDir dir;
    XPS_WRITE_PACKAGE_OR_SKIP(PackageRequest::WithPages(1, 2), dir.File("in.xps"));
    std::filesystem::create_directory(dir.File("out"));
    const CopyResult copy = CopyThroughModel(dir.File("in.xps"), dir.File("out/job.xps"),
                                             [](IUnknown* part, IXpsDocumentConsumer*) {
        auto page = QueryAs<IFixedPage>(part);
        // The conditional applies to the whole && expression, so parts that are not pages and the
        // first page give S_OK and just page 2 fails.
        return page && UriText(page) == PageName(1, 2) ? E_FAIL : S_OK;
    });
    EXPECT_EQ(copy.hr, E_FAIL);
    // The hook returns a bare code with no text, yet the caller must still get a message.
    EXPECT_FALSE(copy.error.empty());
    EXPECT_TRUE(ListFolder(dir.File("out")).empty());
}

// Nothing is sent at all, so the one thing that can be wrong is the order of calls: CloseSender
// has to come before Commit, and the error must say so.
TEST(Sink, CommitWithoutCloseSenderIsAFailedJob) {
    TempDir dir;
    std::unique_ptr<host::PackageSink> sink;
    std::string error;
    ASSERT_EQ(host::CreatePackageSink(dir.File("job.xps"), sink, error), S_OK) << error;
    EXPECT_EQ(sink->Commit(error), E_UNEXPECTED);
    EXPECT_NE(error.find("CloseSender"), std::string::npos) << error;
    EXPECT_TRUE(ListFolder(dir.Path()).empty());
}

TEST(Sink, CommitLeavesOnlyTheOutputAndRefusesLaterSends) {
    TempDir dir;
    XPS_WRITE_PACKAGE_OR_SKIP(PackageRequest::WithPages(1, 1), dir.File("in.xps"));
    std::filesystem::create_directory(dir.File("out"));
    ASSERT_EQ(CopyThroughModel(dir.File("in.xps"), dir.File("out/job.xps")).hr, S_OK);
    // Comparing the full listing also shows that no temporary file is left next to the finished
    // package.
    EXPECT_EQ(ListFolder(dir.File("out")), std::vector<std::string>{"job.xps"});

    std::unique_ptr<host::PackageSink> sink;
    std::string error;
    ASSERT_EQ(host::CreatePackageSink(dir.File("out/second.xps"), sink, error), S_OK) << error;
    IXpsDocumentConsumer* consumer = sink->Consumer();
    // Closing marks the end of the job for the consumer, and it succeeds even when nothing was
    // sent.
    ASSERT_EQ(consumer->CloseSender(), S_OK);
    CComPtr<IUnknown> page = NewPartWithContent(u"/late.fpage", IID_IFixedPage, "<FixedPage/>");
    EXPECT_EQ(consumer->SendFixedPage(QueryAs<IFixedPage>(page)), E_UNEXPECTED);
    // The sender is closed here too, but a null argument gets its own code, so the pointer is
    // checked before the state.
    EXPECT_EQ(consumer->SendFixedPage(nullptr), E_POINTER);
}

TEST(Sink, AnOutputFolderThatDoesNotExistIsAClearError) {
    TempDir dir;
    std::unique_ptr<host::PackageSink> sink;
    std::string error;
    EXPECT_TRUE(FAILED(host::CreatePackageSink(dir.File("missing/job.xps"), sink, error)));
    // On failure the caller's pointer stays null, and the message has to name the folder that
    // could not be used.
    EXPECT_EQ(sink, nullptr);
    EXPECT_NE(error.find(dir.File("missing")), std::string::npos) << error;
}

}  // namespace
}  // namespace xps::testing
