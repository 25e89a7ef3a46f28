#include <string>

#include <gtest/gtest.h>

#include "framework/fake_ticket_document.h"
#include "framework/pipeline_fakes.h"
#include "framework/stream_writers.h"
#include "framework/utf8_converter.h"
#include "win/bstr_holder.h"

namespace {

using xps::ScopedHeapText;
using xps_test::MakeFake;
using xps_test::RecordingWriteStream;

TEST(WriteUtf8ToPrintStream, WritesTheTextInOneCall) {
    struct Case {
        const char* name;
        std::u16string text;
        HRESULT writeResult;
        ULONG acceptLimit;
        HRESULT result;
        std::vector<std::string> chunks;
    };
    const Case cases[] = {
        {"markup", u"<a b=\"\u00e9\"/>", S_OK, 0xFFFFFFFFu, S_OK, {"<a b=\"\xc3\xa9\"/>"}},
        {"empty text writes nothing", u"", S_OK, 0xFFFFFFFFu, S_OK, {}},
        {"stream failure", u"abc", STG_E_WRITEFAULT, 0xFFFFFFFFu, STG_E_WRITEFAULT, {}},
        // A stream that takes part of the bytes has lost the rest.
        {"short write", u"abcdef", S_OK, 4, STG_E_MEDIUMFULL, {"abcd"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto stream = MakeFake<RecordingWriteStream>();
        stream->writeResult = c.writeResult;
        stream->acceptLimit = c.acceptLimit;
        ScopedHeapText text;
        xps::AssignText(text.Get(), c.text.c_str());
        EXPECT_EQ(xps::WriteUtf8ToPrintStream(&text.Get(), stream), c.result);
        EXPECT_EQ(stream->chunks, c.chunks);
    }
    auto stream = MakeFake<RecordingWriteStream>();
    ScopedHeapText text;
    EXPECT_EQ(xps::WriteUtf8ToPrintStream(&text.Get(), stream), S_OK) << "an empty handle";
    EXPECT_EQ(xps::WriteUtf8ToPrintStream(nullptr, stream), E_POINTER);
    EXPECT_EQ(xps::WriteUtf8ToPrintStream(&text.Get(), nullptr), E_POINTER);
    EXPECT_TRUE(stream->chunks.empty());
}

TEST(WriteUtf8ToStream, WritesIntoAComStreamAndRefusesEmptyText) {
    CComPtr<IStream> stream;
    ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &stream), S_OK);
    ScopedHeapText text;
    EXPECT_EQ(xps::WriteUtf8ToStream(&text.Get(), stream), E_FAIL);
    xps::AssignText(text.Get(), u"x\u20ac");
    ASSERT_EQ(xps::WriteUtf8ToStream(&text.Get(), stream), S_OK);
    STATSTG stat{};
    ASSERT_EQ(stream->Stat(&stat, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(stat.cbSize.QuadPart, 4u);
    EXPECT_EQ(xps::WriteUtf8ToStream(&text.Get(), nullptr), E_POINTER);
}

TEST(WriteTicketXml, DeclarationFollowedDirectlyByTheRoot) {
    const char16_t* root =
        u"<psf:PrintTicket xmlns:psf=\"http://schemas.microsoft.com/windows/2003/08/printing/"
        u"printschemaframework\" version=\"1\"/>";
    auto ticket = MakeFake<xps_test::FakeTicketDocument>(root);
    auto stream = MakeFake<RecordingWriteStream>();
    ASSERT_EQ(xps::WriteTicketXml(ticket, stream), S_OK);
    ASSERT_EQ(stream->chunks.size(), 1u);
    const std::u16string expected = u"<?xml version=\"1.0\" encoding=\"utf-8\"?>" + std::u16string(root);
    EXPECT_EQ(stream->chunks[0], std::string(expected.begin(), expected.end()));
    EXPECT_EQ(stream->closes, 0) << "the caller closes the stream";
}

// A DOM document's ticket goes out as the declaration and the root's xml
// property in UTF-8, byte for byte, whatever the markup holds.
TEST(WriteTicketXml, DomDocumentWritesTheRootsXmlProperty) {
    const char16_t* tickets[] = {
        u"<psf:PrintTicket xmlns:psf=\"http://schemas.microsoft.com/windows/2003/08/printing/"
        u"printschemaframework\" version=\"1\"><psf:Feature name=\"ns:\u00e9t\u00e9\">"
        u"<psf:Value>caf\u00e9 \u20ac \U0001F600 &amp; &lt; &gt; \"q\"</psf:Value></psf:Feature></psf:PrintTicket>",
        u"<?pi data?><!-- before --><t a=\"&#9;&#10;&#13;&lt;&amp;&quot;\">\r\n<![CDATA[<x>]]><!-- c --></t>",
        u"<a:t xmlns:a=\"urn:a\" xmlns=\"urn:d\"><b xmlns:c=\"urn:c\" c:x=\"1\"/></a:t>",
    };
    for (const char16_t* source : tickets) {
        SCOPED_TRACE(std::string(source, source + std::char_traits<char16_t>::length(source)));
        CComPtr<IXMLDOMDocument2> ticket;
        ASSERT_EQ(ticket.CoCreateInstance(CLSID_DOMDocument60), S_OK);
        xps::BstrHolder text{std::u16string_view(source)};
        VARIANT_BOOL loaded = VARIANT_FALSE;
        ASSERT_EQ(ticket->loadXML(text.Get(), &loaded), S_OK);
        ASSERT_EQ(loaded, VARIANT_TRUE);
        CComPtr<IXMLDOMElement> root;
        ASSERT_EQ(ticket->get_documentElement(&root), S_OK);
        xps::BstrHolder xml;
        ASSERT_EQ(root->get_xml(&xml), S_OK);
        ScopedHeapText expected;
        xps::AssignText(expected.Get(), u"<?xml version=\"1.0\" encoding=\"utf-8\"?>");
        xps::AppendText(expected.Get(), xml.Get());
        xps::Utf8Converter converter(&expected.Get());
        const BYTE* bytes = nullptr;
        ULONG count = 0;
        ASSERT_EQ(converter.ToUtf8(&bytes, &count), S_OK);

        auto stream = MakeFake<RecordingWriteStream>();
        ASSERT_EQ(xps::WriteTicketXml(ticket, stream), S_OK);
        ASSERT_EQ(stream->chunks.size(), 1u);
        EXPECT_EQ(stream->chunks[0], std::string(reinterpret_cast<const char*>(bytes), count));

        // A stream that takes only part of the ticket has lost the rest.
        auto shortStream = MakeFake<RecordingWriteStream>();
        shortStream->acceptLimit = 10;
        EXPECT_EQ(xps::WriteTicketXml(ticket, shortStream), STG_E_MEDIUMFULL);
    }
}

TEST(WriteTicketXml, MissingTicketOrRootFails) {
    auto stream = MakeFake<RecordingWriteStream>();
    auto empty = MakeFake<xps_test::FakeTicketDocument>(nullptr);
    EXPECT_EQ(xps::WriteTicketXml(empty, stream), E_FAIL);
    EXPECT_EQ(xps::WriteTicketXml(nullptr, stream), E_POINTER);
    auto ticket = MakeFake<xps_test::FakeTicketDocument>(u"<t/>");
    EXPECT_EQ(xps::WriteTicketXml(ticket, nullptr), E_POINTER);
    stream->writeResult = STG_E_WRITEFAULT;
    EXPECT_EQ(xps::WriteTicketXml(ticket, stream), STG_E_WRITEFAULT);
    EXPECT_TRUE(stream->chunks.empty());
}

}  // namespace
