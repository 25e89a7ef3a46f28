// Loading DOM documents: sources, encodings, white space, the safety rules
// and the parse error.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/msxml_test_support.h"

namespace {

using namespace msxml_test;

// The failing result that the read failure test gives its stream and expects back, unchanged, as
// the code of the parse error.
constexpr HRESULT kReadFailure = MakeHresult(0x8003001E);

// A plain copy of what a document's parse error object reports, with the reason as UTF-8. A code
// of 0 means that the last load succeeded.
struct ParseErrorInfo {
    LONG code = 0;
    std::string reason;
    LONG line = 0;
    LONG column = 0;
};

ParseErrorInfo ParseErrorOf(IXMLDOMDocument2* document) {
    ParseErrorInfo info;
    CComPtr<IXMLDOMParseError> error;
    EXPECT_EQ(document->get_parseError(&error), S_OK);
    // Returning the zeroed struct avoids a null call, but it looks like "no error"; the failed
    // expectation above is what tells the two apart.
    if (!error) return info;
    error->get_errorCode(&info.code);
    Bstr reason;
    error->get_reason(reason.out());
    info.reason = reason.utf8();
    error->get_line(&info.line);
    error->get_linepos(&info.column);
    return info;
}

class DomLoadTest : public ::testing::Test {
protected:
    // The assignment inside the assertion is intended: it stores the new document and stops the
    // test if there is none.
    void SetUp() override { ASSERT_TRUE(document_ = NewDocument()); }

    // load() from a stream that hands out `chunk` bytes at a time.
    HRESULT LoadBytes(const std::string& bytes, VARIANT_BOOL* ok, ULONG chunk = 7) {
        // The default chunk of 7 is odd, so a two-byte UTF-16 unit gets split between two reads
        // and the loader has to carry the half over. The load must also not take a short read for
        // the end of the data.
        CComPtr<ISequentialStream> stream = MakeChunkedStream(bytes, chunk);
        return document_->load(UnknownVariant(stream), ok);
    }

    CComPtr<IXMLDOMDocument2> document_;
};

TEST_F(DomLoadTest, LoadsFromAStreamReadInSmallChunksUntilItEnds) {
    const std::string markup = "<?xml version=\"1.0\"?><root a=\"1\"><child>text</child><child/></root>";
    VARIANT_BOOL ok = VARIANT_FALSE;
    EXPECT_EQ(LoadBytes(markup, &ok, 3), S_OK);
    EXPECT_EQ(ok, VARIANT_TRUE);
    // The written form has a line break after the declaration and another after the root, although
    // the source has neither.
    EXPECT_EQ(Xml(document_), "<?xml version=\"1.0\"?>\r\n<root a=\"1\"><child>text</child><child/></root>\r\n");
    ParseErrorInfo error = ParseErrorOf(document_);
    EXPECT_EQ(error.code, 0);
    EXPECT_EQ(error.reason, "");
}

TEST_F(DomLoadTest, LoadsFromAnIStream) {
    CComPtr<IStream> stream;
    ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &stream), S_OK);
    const std::string markup = "<root><a/></root>";
    ULONG written = 0;
    ASSERT_EQ(stream->Write(markup.data(), static_cast<ULONG>(markup.size()), &written), S_OK);
    // Writing left the position at the end of the markup, so the stream is moved back to put the
    // markup ahead of the reader.
    LARGE_INTEGER start{};
    ASSERT_EQ(stream->Seek(start, STREAM_SEEK_SET, nullptr), S_OK);
    VARIANT_BOOL ok = VARIANT_FALSE;
    EXPECT_EQ(document_->load(UnknownVariant(stream), &ok), S_OK);
    EXPECT_EQ(ok, VARIANT_TRUE);
    EXPECT_EQ(DocumentElementName(document_), "root");
}

TEST_F(DomLoadTest, SourceThatIsNotAStreamIsRefused) {
    CComPtr<IXMLDOMDocument2> other = NewDocument();
    // A parse error object is a convenient COM object that offers no stream to read from. The flag
    // starts out true so that the refusal is seen to reset it.
    CComPtr<IXMLDOMParseError> notAStream;
    ASSERT_EQ(other->get_parseError(&notAStream), S_OK);
    VARIANT_BOOL ok = VARIANT_TRUE;
    EXPECT_EQ(document_->load(UnknownVariant(notAStream), &ok), E_INVALIDARG);
    EXPECT_EQ(ok, VARIANT_FALSE);
    // A string is not taken as the name of a file to open, even when such a file exists; it is
    // refused like any other source that is not a stream.
    StringVariant path("/etc/passwd");
    EXPECT_EQ(document_->load(path.get(), &ok), E_INVALIDARG);
}

TEST_F(DomLoadTest, EncodingsByByteOrderMarkOrDeclaration) {
    // "Größe €" in the attribute and the text.
    const std::u16string text = u"Gr\u00F6\u00DFe \u20AC";
    const std::string utf8Text = Utf8(text);
    // Turns markup into UTF-16 bytes in either order, with or without a byte order mark. U+20AC,
    // for example, becomes AC 20 in little-endian and 20 AC in big-endian order.
    auto utf16 = [](std::u16string_view markup, bool bigEndian, bool bom) {
        std::string bytes;
        if (bom) bytes += bigEndian ? "\xFE\xFF" : "\xFF\xFE";
        for (char16_t c : markup) {
            const char high = static_cast<char>(c >> 8);
            const char low = static_cast<char>(c & 0xFF);
            // The braces build a string of exactly two chars, so the zero high byte of an ASCII
            // character is kept.
            bytes += bigEndian ? std::string{high, low} : std::string{low, high};
        }
        return bytes;
    };
    const std::u16string body = u"<r v=\"" + text + u"\">" + text + u"</r>";
    const std::u16string declared16 = u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + body;
    struct Case {
        const char* name;
        std::string bytes;
    };
    // ISO-8859-1 has no euro sign, so that case carries a shorter text with a blank at its end.
    // Its literal is split after \xDF because the following "e" would otherwise be read as another
    // hex digit of the escape.
    const Case cases[] = {
        {"UTF-8 without BOM", Utf8(body)},
        {"UTF-8 with BOM", "\xEF\xBB\xBF" + Utf8(body)},
        {"UTF-16LE with BOM", utf16(body, false, true)},
        {"UTF-16BE with BOM", utf16(body, true, true)},
        {"UTF-16LE with BOM and declaration", utf16(declared16, false, true)},
        {"UTF-16LE declared, no BOM", utf16(declared16, false, false)},
        {"ISO-8859-1 declared", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r v=\"Gr\xF6\xDF" "e \">Gr\xF6\xDF" "e </r>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VARIANT_BOOL ok = VARIANT_FALSE;
        ASSERT_EQ(LoadBytes(c.bytes, &ok), S_OK);
        ASSERT_EQ(ok, VARIANT_TRUE);
        CComPtr<IXMLDOMElement> root;
        ASSERT_EQ(document_->get_documentElement(&root), S_OK);
        VARIANT value;
        ASSERT_EQ(root->getAttribute(Bstr("v"), &value), S_OK);
        // The text is copied by its stored length before VariantClear frees the string that the
        // call returned.
        const std::string attribute = Utf8({value.bstrVal, SysStringLen(value.bstrVal)});
        VariantClear(&value);
        // Finding "ISO" at index 0 is a test for how the name starts, so renaming that case would
        // make it expect the euro sign.
        const std::string expected = std::string(c.name).rfind("ISO", 0) == 0 ? "Gr\u00F6\u00DFe " : utf8Text;
        EXPECT_EQ(attribute, expected);
        EXPECT_EQ(Text(root), expected);
    }
}

TEST_F(DomLoadTest, LoadXmlTakesUnicodeTextWhateverItsDeclarationSays) {
    // The text arrives already decoded, so the declared encoding must not be applied to it again.
    // Decoding by any of these names a second time could damage the two non-ASCII characters.
    for (const char* encoding : {"UTF-16", "windows-1252", "UTF-8"}) {
        SCOPED_TRACE(encoding);
        const std::string markup =
            std::string("<?xml version=\"1.0\" encoding=\"") + encoding + "\"?><r>\u00E9\u20AC</r>";
        EXPECT_EQ(LoadXml(document_, markup), VARIANT_TRUE);
        EXPECT_EQ(Text(document_), "\u00E9\u20AC");
    }
}

TEST_F(DomLoadTest, WhiteSpaceOnlyTextIsDroppedUnlessPreserved) {
    const std::string markup =
        "<r>\n  <a> x </a>\n  <b>   </b>\n  <c xml:space=\"preserve\">  <d> </d></c>\n  <e><![CDATA[ ]]></e>\n</r>";
    struct Case {
        VARIANT_BOOL preserve;
        const char* xml;
    };
    // Only text made up entirely of white space is dropped: " x " keeps its blanks, and <b> loses
    // its three and is written as <b/>. The blanks under xml:space="preserve" and the CDATA
    // section stay even when the property is off.
    const Case cases[] = {
        {VARIANT_FALSE,
         "<r><a> x </a><b/><c xml:space=\"preserve\">  <d> </d></c><e><![CDATA[ ]]></e></r>"},
        {VARIANT_TRUE, "<r>\n  <a> x </a>\n  <b>   </b>\n  <c xml:space=\"preserve\">  <d> </d></c>\n  "
                       "<e><![CDATA[ ]]></e>\n</r>"},
    };
    VARIANT_BOOL preserving = VARIANT_TRUE;
    ASSERT_EQ(document_->get_preserveWhiteSpace(&preserving), S_OK);
    EXPECT_EQ(preserving, VARIANT_FALSE);  // the default
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preserve ? "preserved" : "dropped");
        // The same document is used for both cases, so the property is set anew before each load.
        ASSERT_EQ(document_->put_preserveWhiteSpace(c.preserve), S_OK);
        ASSERT_EQ(LoadXml(document_, markup), VARIANT_TRUE);
        CComPtr<IXMLDOMElement> root;
        ASSERT_EQ(document_->get_documentElement(&root), S_OK);
        EXPECT_EQ(Xml(root), c.xml);
    }
}

// White space goes wherever it stands: before and after comments, next to
// sections and references, under xml:space="default" inside a kept scope,
// and in text that continues after it; a scope that keeps it keeps it deeply.
TEST_F(DomLoadTest, WhiteSpaceIsDroppedWhereverItStands) {
    // The blanks after the CDATA section in <g> are a text of their own and go, while those after
    // &amp; in <i> continue the text "a&" and stay. In <h> a blank written as &#32; counts as
    // white space like any other. The value "default" ends the kept scope for that element,
    // whereas an unknown value such as "other" leaves the inherited setting as it is.
    const struct {
        const char* markup;
        const char* dropped;
    } cases[] = {
        {"<r>  <!--c-->  <a/>  <?p?>  </r>", "<r><!--c--><a/><?p?></r>"},
        {"<r><g>a<![CDATA[x]]>  </g><h> &#32;\t</h><i>a&amp;  </i></r>",
         "<r><g>a<![CDATA[x]]></g><h/><i>a&amp;  </i></r>"},
        {"<r xml:space=\"preserve\"> <a xml:space=\"default\"> <b> </b> </a> <c> <d xml:space=\"other\"> </d></c> </r>",
         "<r xml:space=\"preserve\"> <a xml:space=\"default\"><b/></a> <c> <d xml:space=\"other\"> </d></c> </r>"},
        {"<r>\n <a>\n  <b>\n   <c/>\n  </b>\n </a>\n</r>", "<r><a><b><c/></b></a></r>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.markup);
        ASSERT_EQ(LoadXml(document_, c.markup), VARIANT_TRUE);
        CComPtr<IXMLDOMElement> root;
        ASSERT_EQ(document_->get_documentElement(&root), S_OK);
        EXPECT_EQ(Xml(root), c.dropped);
    }
}

TEST_F(DomLoadTest, ParseErrorIsReportedAndOldContentDiscarded) {
    struct Case {
        const char* name;
        std::string markup;
        LONG line;
    };
    const Case cases[] = {
        {"mismatched end tag", "<root>\n<a></b>\n</root>", 2},
        {"unclosed root", "<root><a/>", 1},
        {"no root", "", 1},
        {"text after the root", "<root/>\ntext", 2},
        {"undeclared prefix", "<root>\n\n<p:a/></root>", 3},
        {"undeclared entity", "<root>&nbsp;</root>", 1},
        {"two attributes of one name", "<root a='1' a='2'/>", 1},
        {"prefix bound to nothing", "<root xmlns:p=''/>", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives the document a root first, so that the missing root checked below proves the
        // failed load threw the old content away.
        ASSERT_EQ(LoadXml(document_, "<old/>"), VARIANT_TRUE);
        Bstr text(Utf16(c.markup));
        VARIANT_BOOL ok = VARIANT_TRUE;
        // S_FALSE is a success code, so a SUCCEEDED test would not notice the failed load; callers
        // must compare with S_OK or look at the flag.
        EXPECT_EQ(document_->loadXML(text, &ok), S_FALSE);
        EXPECT_EQ(ok, VARIANT_FALSE);
        const ParseErrorInfo error = ParseErrorOf(document_);
        EXPECT_LT(error.code, 0);
        EXPECT_FALSE(error.reason.empty());
        EXPECT_EQ(error.line, c.line);
        CComPtr<IXMLDOMElement> root;
        // A document without a root answers S_FALSE and a null element rather than an error.
        EXPECT_EQ(document_->get_documentElement(&root), S_FALSE);
        EXPECT_EQ(root, nullptr);
    }
    // A later load that succeeds clears the error.
    ASSERT_EQ(LoadXml(document_, "<fine/>"), VARIANT_TRUE);
    EXPECT_EQ(ParseErrorOf(document_).code, 0);
}

TEST_F(DomLoadTest, ReadFailureIsALoadFailureWithTheStreamsResult) {
    // Built directly because LoadBytes has no way to ask for a failing stream. The load itself
    // still returns S_FALSE, as for bad markup; the stream's own result is found only in the parse
    // error.
    CComPtr<ISequentialStream> stream = MakeChunkedStream("<root><a/></root>", 4, 8, kReadFailure);
    VARIANT_BOOL ok = VARIANT_TRUE;
    EXPECT_EQ(document_->load(UnknownVariant(stream), &ok), S_FALSE);
    EXPECT_EQ(ok, VARIANT_FALSE);
    EXPECT_EQ(ParseErrorOf(document_).code, kReadFailure);
}

TEST_F(DomLoadTest, DtdsAreRefusedAndNoEntityIsExpandedOrFetched) {
    // This has to be a writable array, since mkstemp replaces the X characters in place with the
    // name it picks.
    char path[] = "/tmp/msxml_dom_secretXXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    const std::string secret = "secret-file-content";
    ASSERT_EQ(write(fd, secret.data(), secret.size()), static_cast<ssize_t>(secret.size()));
    close(fd);
    // Each entity refers ten times to the one before it. With a0 at 10 characters, a1 stands for
    // 100 and a9 for 10^10, so a loader that expanded it would run out of time or memory.
    std::string bomb = "<!DOCTYPE r [<!ENTITY a0 \"xxxxxxxxxx\">";
    for (int i = 1; i < 10; ++i) {
        bomb += "<!ENTITY a" + std::to_string(i) + " \"" +
                Repeat("&a" + std::to_string(i - 1) + ";", 10) + "\">";
    }
    bomb += "]><r>&a9;</r>";
    struct Case {
        const char* name;
        std::string markup;
    };
    const Case cases[] = {
        {"internal subset", "<!DOCTYPE r [<!ELEMENT r ANY>]><r/>"},
        {"bare doctype", "<!DOCTYPE r><r/>"},
        {"external subset", std::string("<!DOCTYPE r SYSTEM \"file://") + path + "\"><r/>"},
        {"external entity", std::string("<!DOCTYPE r [<!ENTITY s SYSTEM \"file://") + path + "\">]><r>&s;</r>"},
        {"entity expansion bomb", bomb},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VARIANT_BOOL ok = VARIANT_TRUE;
        EXPECT_EQ(LoadBytes(c.markup, &ok, 4096), S_FALSE);
        EXPECT_EQ(ok, VARIANT_FALSE);
        const ParseErrorInfo error = ParseErrorOf(document_);
        EXPECT_LT(error.code, 0);
        // The reason must name the DTD, which shows that the load failed for having one and not
        // for some later error, such as a file that could not be read.
        EXPECT_NE(error.reason.find("DTD"), std::string::npos) << error.reason;
        // The file exists and can be read by this process, so its text would turn up here if an
        // external reference had been followed into the document.
        EXPECT_EQ(Xml(document_).find(secret), std::string::npos);
    }
    // The checks in the loop do not end the test when they fail, so the temporary file is removed
    // after them in either case.
    unlink(path);
}

TEST_F(DomLoadTest, ElementDepthIsLimitedTo256) {
    VARIANT_BOOL ok = VARIANT_FALSE;
    // Both sides of the limit are tried: 256 levels load and one more fails, with a reason that
    // states the limit. The large chunk keeps the number of reads low.
    ASSERT_EQ(LoadBytes(NestedElements(256), &ok, 65536), S_OK);
    EXPECT_EQ(ok, VARIANT_TRUE);
    EXPECT_EQ(LoadBytes(NestedElements(257), &ok, 65536), S_FALSE);
    EXPECT_EQ(ok, VARIANT_FALSE);
    EXPECT_NE(ParseErrorOf(document_).reason.find("256"), std::string::npos);
}

TEST_F(DomLoadTest, DocumentHandsOutItsMarkupAsASeekableUtf8Stream) {
    ASSERT_EQ(LoadXml(document_, "<p:r xmlns:p=\"urn:p\" a=\"&amp;&quot;\"><p:c>\u00E9 &lt;</p:c><!--n--></p:r>"),
              VARIANT_TRUE);
    CComPtr<IStream> stream;
    ASSERT_EQ(document_->QueryInterface(IID_IStream, reinterpret_cast<void**>(&stream)), S_OK);
    ASSERT_TRUE(stream);

    STATSTG stat{};
    ASSERT_EQ(stream->Stat(&stat, STATFLAG_NONAME), S_OK);
    // The size from Stat sets the length of the buffer, so one read must return the whole markup.
    std::string bytes(static_cast<std::size_t>(stat.cbSize.QuadPart), '\0');
    ULONG read = 0;
    ASSERT_EQ(stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read), S_OK);
    EXPECT_EQ(read, bytes.size());
    // Unlike the document's xml text, the stream names its encoding in the declaration, because it
    // delivers bytes. Escapes in the attribute and the text are written back as they were.
    EXPECT_EQ(bytes,
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<p:r xmlns:p=\"urn:p\" a=\"&amp;&quot;\"><p:c>"
              "\xC3\xA9 &lt;</p:c><!--n--></p:r>\r\n");
    ULONG written = 0;
    // The stream is for reading only; a write must fail with an error result.
    EXPECT_TRUE(FAILED(stream->Write("x", 1, &written)));

    // Rewound, the stream loads into another document: how the filters copy
    // a ticket.
    LARGE_INTEGER start{};
    // The read above left the position at the end, where a load would find no markup.
    ASSERT_EQ(stream->Seek(start, STREAM_SEEK_SET, nullptr), S_OK);
    CComPtr<IXMLDOMDocument2> copy = NewDocument();
    VARIANT_BOOL ok = VARIANT_FALSE;
    ASSERT_EQ(copy->load(UnknownVariant(stream), &ok), S_OK);
    ASSERT_EQ(ok, VARIANT_TRUE);
    EXPECT_EQ(Xml(copy), Xml(document_));

    // So does the document itself, as the source of a load.
    CComPtr<IXMLDOMDocument2> third = NewDocument();
    // The document is handed over as the source without a stream being asked for first; the load
    // has to obtain the markup from it.
    ASSERT_EQ(third->load(UnknownVariant(document_), &ok), S_OK);
    EXPECT_EQ(ok, VARIANT_TRUE);
    EXPECT_EQ(Xml(third), Xml(document_));
}

TEST_F(DomLoadTest, DocumentXmlDeclaresNoEncoding) {
    ASSERT_EQ(LoadXml(document_, "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><r/>"), VARIANT_TRUE);
    // The source declares UTF-8, yet the xml text keeps only the version.
    EXPECT_EQ(Xml(document_), "<?xml version=\"1.0\"?>\r\n<r/>\r\n");
}

TEST_F(DomLoadTest, TruncatedDocumentsFailCleanly) {
    const std::string markup =
        "<?xml version=\"1.0\"?><p:r xmlns:p=\"urn:p\" a='1'><p:c b=\"x&amp;y\">t<![CDATA[c]]></p:c>"
        "<?pi d?><!--c--></p:r>";
    // Each length from 0 up to one byte short of the whole is tried. The root's end tag is the
    // last thing in the markup, so no shorter piece is well formed; adding a comment or line break
    // after it would make some pieces load and break this test.
    for (std::size_t size = 0; size < markup.size(); ++size) {
        SCOPED_TRACE(size);
        VARIANT_BOOL ok = VARIANT_TRUE;
        EXPECT_EQ(LoadBytes(markup.substr(0, size), &ok, 5), S_FALSE);
        EXPECT_EQ(ok, VARIANT_FALSE);
    }
    VARIANT_BOOL ok = VARIANT_FALSE;
    // The complete markup must load in the same document, which shows that the failures came from
    // the cuts and left nothing behind.
    EXPECT_EQ(LoadBytes(markup, &ok, 5), S_OK);
    EXPECT_EQ(ok, VARIANT_TRUE);
}

TEST_F(DomLoadTest, BytesTheEncodingCannotDecodeFailTheLoad) {
    // UTF-32 by its first bytes; the last unit is no character.
    VARIANT_BOOL ok = VARIANT_TRUE;
    // The failure is the parse error's to report: the platform writes nothing
    // to the process's error output (filters run inside a service).
    ::testing::internal::CaptureStderr();
    // The explicit length is needed because the literal contains zero bytes: four units of four
    // bytes make 16. The first three spell <r> in little-endian order.
    EXPECT_EQ(LoadBytes(std::string("<\0\0\0r\0\0\0>\0\0\0\xFF\xFF\xFF\xFF", 16), &ok), S_FALSE);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(ok, VARIANT_FALSE);
    const ParseErrorInfo error = ParseErrorOf(document_);
    EXPECT_LT(error.code, 0);
    EXPECT_FALSE(error.reason.empty());
}

TEST_F(DomLoadTest, EscapedAmpersandsKeepTheirMeaningInDeclarationsAndValues) {
    // References must be resolved exactly once. "&amp;#38;" has the value "&#38;"; resolving that
    // again would give a single "&", and writing it out would no longer match the source.
    const std::string markup = "<r xmlns:p=\"urn:a&amp;b\"><p:e a=\"&amp;#38;\"/></r>";
    ASSERT_EQ(LoadXml(document_, markup), VARIANT_TRUE);
    // The wildcard finds the element without its prefix, so no selection namespace has to be set
    // first.
    CComPtr<IXMLDOMNode> element = Select(document_, "/r/*");
    ASSERT_TRUE(element);
    EXPECT_EQ(NamespaceUri(element), "urn:a&b");
    CComPtr<IXMLDOMNode> attribute = Select(document_, "/r/*/@a");
    ASSERT_TRUE(attribute);
    EXPECT_EQ(Text(attribute), "&#38;");
    // What it writes out loads as the same document.
    EXPECT_EQ(Xml(document_), "<?xml version=\"1.0\"?>\r\n" + markup + "\r\n");
}

TEST_F(DomLoadTest, SelectionPropertiesAreCheckedAndKept) {
    struct Case {
        const char* name;
        const char* value;
        HRESULT result;
    };
    // The accepted namespace list comes before the malformed ones, which lack quotes, a closing
    // quote, a valid prefix or the colon. This order lets the end of the test show that a refused
    // value does not replace the accepted one.
    const Case cases[] = {
        {"SelectionLanguage", "XPath", S_OK},
        {"SelectionLanguage", "XSLPattern", E_INVALIDARG},
        {"SelectionNamespaces", "xmlns:a='urn:a'  xmlns:b=\"urn:b\"", S_OK},
        {"SelectionNamespaces", "xmlns:a=urn:a", E_INVALIDARG},
        {"SelectionNamespaces", "xmlns:a='urn:a", E_INVALIDARG},
        {"SelectionNamespaces", "xmlns:1a='urn:a'", E_INVALIDARG},
        {"SelectionNamespaces", "xmlnsa='urn:a'", E_INVALIDARG},
        {"NoSuchProperty", "x", E_INVALIDARG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.value);
        StringVariant value(c.value);
        EXPECT_EQ(document_->setProperty(Bstr(c.name), value.get()), c.result);
    }
    // The last good list is kept.
    VARIANT kept;
    VariantInit(&kept);
    ASSERT_EQ(document_->getProperty(Bstr("SelectionNamespaces"), &kept), S_OK);
    ASSERT_EQ(kept.vt, VT_BSTR);
    // The list comes back exactly as it was set, with its double blank and both kinds of quotes,
    // not rebuilt from parsed pairs.
    EXPECT_EQ(Utf8({kept.bstrVal, SysStringLen(kept.bstrVal)}), "xmlns:a='urn:a'  xmlns:b=\"urn:b\"");
    VariantClear(&kept);
}

}  // namespace
