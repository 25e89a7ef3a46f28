#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/markup_writer.h"
#include "framework/pipeline_fakes.h"

namespace {

using xps_test::MakeFake;
using xps_test::RecordingWriteStream;

// The smallest subclass: the base's handlers and buffer.
class TestWriter final : public xps::MarkupWriter {
public:
    explicit TestWriter(bool useBuffer = true) : MarkupWriter(useBuffer) {}
};

class MarkupWriterTest : public ::testing::Test {
protected:
    HRESULT Write(char fill, std::size_t count) {
        xps::ScopedHeapText text;
        const std::u16string fragment(count, static_cast<char16_t>(fill));
        xps::AssignText(text.Get(), fragment.c_str());
        return writer_->WriteMarkup(&text.Get(), stream_);
    }
    std::vector<std::size_t> ChunkSizes() const {
        std::vector<std::size_t> sizes;
        for (const std::string& chunk : stream_->chunks) sizes.push_back(chunk.size());
        return sizes;
    }

    CComPtr<TestWriter> writer_ = MakeFake<TestWriter>();
    CComPtr<RecordingWriteStream> stream_ = MakeFake<RecordingWriteStream>();
};

TEST_F(MarkupWriterTest, BuffersUpToExactly64KilobytesInCallOrder) {
    struct Step {
        char fill;
        std::size_t count;  // 0: endDocument
        std::vector<std::size_t> chunksAfter;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"two fragments of 40000",
         {{'a', 40000, {}}, {'b', 40000, {40000}}, {0, 0, {40000, 40000}}}},
        {"exactly 65536 into an empty buffer", {{'a', 65536, {}}, {0, 0, {65536}}}},
        {"filling the buffer exactly", {{'a', 65000, {}}, {'b', 536, {}}, {0, 0, {65536}}}},
        {"70000 after 10 buffered", {{'a', 10, {}}, {'b', 70000, {10, 70000}}, {0, 0, {10, 70000}}}},
        {"70000 into an empty buffer", {{'a', 70000, {70000}}, {0, 0, {70000}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writer_ = MakeFake<TestWriter>();
        stream_ = MakeFake<RecordingWriteStream>();
        std::string expected;
        for (const Step& step : c.steps) {
            if (step.count == 0) {
                EXPECT_EQ(writer_->endDocument(), S_OK);
                EXPECT_EQ(writer_->BufferedBytes(), 0u);
            } else {
                EXPECT_EQ(Write(step.fill, step.count), S_OK);
                expected.append(step.count, step.fill);
            }
            EXPECT_EQ(ChunkSizes(), step.chunksAfter);
        }
        EXPECT_EQ(stream_->All(), expected) << "bytes in the order of the calls";
    }
}

TEST_F(MarkupWriterTest, ConvertsToUtf8) {
    xps::ScopedHeapText text;
    xps::AssignText(text.Get(), u"<Glyphs UnicodeString=\"\u00e9\u20ac\"/>");
    ASSERT_EQ(writer_->WriteMarkup(&text.Get(), stream_), S_OK);
    EXPECT_EQ(writer_->BufferedBytes(), 31u);
    ASSERT_EQ(writer_->endDocument(), S_OK);
    EXPECT_EQ(stream_->All(), "<Glyphs UnicodeString=\"\xc3\xa9\xe2\x82\xac\"/>");
}

TEST_F(MarkupWriterTest, EmptyOrMissingFragmentsFail) {
    xps::ScopedHeapText text;
    EXPECT_EQ(writer_->WriteMarkup(&text.Get(), stream_), E_FAIL);
    xps::AssignText(text.Get(), u"x");
    EXPECT_EQ(writer_->WriteMarkup(nullptr, stream_), E_POINTER);
    EXPECT_EQ(writer_->WriteMarkup(&text.Get(), nullptr), E_POINTER);
    EXPECT_EQ(writer_->BufferedBytes(), 0u);
    EXPECT_EQ(writer_->endDocument(), S_OK);
    EXPECT_TRUE(stream_->chunks.empty());
}

TEST_F(MarkupWriterTest, FailedPushesAreReturned) {
    // Case 3: the push of the buffered bytes fails; the failure comes back.
    ASSERT_EQ(Write('a', 40000), S_OK);
    stream_->writeResult = STG_E_WRITEFAULT;
    EXPECT_EQ(Write('b', 40000), STG_E_WRITEFAULT);
    // The final flush fails too, is returned, and empties the buffer.
    EXPECT_EQ(writer_->endDocument(), STG_E_WRITEFAULT);
    EXPECT_EQ(writer_->BufferedBytes(), 0u);
    stream_->writeResult = S_OK;
    EXPECT_EQ(writer_->endDocument(), S_OK);
    EXPECT_TRUE(stream_->chunks.empty());
}

TEST_F(MarkupWriterTest, AFailedPushBeforeALargeFragmentStopsIt) {
    ASSERT_EQ(Write('a', 10), S_OK);
    stream_->writeResult = STG_E_WRITEFAULT;
    EXPECT_EQ(Write('b', 70000), STG_E_WRITEFAULT);
    stream_->writeResult = S_OK;
    EXPECT_TRUE(stream_->chunks.empty()) << "the large fragment is not written behind a lost one";
}

TEST_F(MarkupWriterTest, ShortWritesAreFailures) {
    stream_->acceptLimit = 100;
    ASSERT_EQ(Write('a', 40000), S_OK);
    EXPECT_EQ(Write('b', 40000), STG_E_MEDIUMFULL);
    EXPECT_EQ(Write('c', 70000), STG_E_MEDIUMFULL);
    EXPECT_EQ(writer_->endDocument(), S_OK) << "nothing was left buffered";
    stream_->acceptLimit = 10;
    ASSERT_EQ(Write('d', 20), S_OK);
    EXPECT_EQ(writer_->endDocument(), STG_E_MEDIUMFULL);
}

TEST(MarkupWriter, WithoutABufferEveryFragmentGoesStraightThrough) {
    auto writer = MakeFake<TestWriter>(false);
    auto stream = MakeFake<RecordingWriteStream>();
    xps::ScopedHeapText text;
    for (const char16_t* fragment : {u"<a>", u"b", u"</a>"}) {
        xps::AssignText(text.Get(), fragment);
        ASSERT_EQ(writer->WriteMarkup(&text.Get(), stream), S_OK);
    }
    EXPECT_EQ(stream->chunks, (std::vector<std::string>{"<a>", "b", "</a>"}));
    EXPECT_EQ(writer->endDocument(), S_OK);
    EXPECT_EQ(stream->chunks.size(), 3u);
    stream->acceptLimit = 1;
    EXPECT_EQ(writer->WriteMarkup(&text.Get(), stream), STG_E_MEDIUMFULL);
}

// Texts that the direct encoder must write exactly as the converter does, and
// escape exactly as the attribute escaping does.
const std::u16string kEncodingCases[] = {
    u"plain ASCII 0123",
    u"\u00e9\u20ac \u07ff\u0800\uffff",
    u"pair \U0001F600 end",
    u"lone high at the end \xD83D",
    std::u16string(u"lone low \xDE00 and high before a letter \xD83Dx"),
    u"A&B <c> \"d\" 'e'\tf\ng\rh",
};

std::string ThroughConverter(const std::u16string& text) {
    auto writer = MakeFake<TestWriter>();
    auto stream = MakeFake<RecordingWriteStream>();
    xps::ScopedHeapText heap;
    xps::AssignText(heap.Get(), text.c_str());
    EXPECT_EQ(writer->WriteMarkup(&heap.Get(), stream), S_OK);
    EXPECT_EQ(writer->endDocument(), S_OK);
    return stream->All();
}

std::u16string Escaped(const std::u16string& text) {
    std::u16string escaped;
    xps::AppendEscapedAttributeValue(escaped, text);
    return escaped;
}

TEST(MarkupWriterText, EncodesAndEscapesAsTheConverterAndTheEscaperDo) {
    for (const bool buffered : {true, false}) {
        for (const std::u16string& text : kEncodingCases) {
            auto writer = MakeFake<TestWriter>(buffered);
            auto stream = MakeFake<RecordingWriteStream>();
            ASSERT_EQ(writer->WriteText(text, stream), S_OK);
            ASSERT_EQ(writer->endDocument(), S_OK);
            EXPECT_EQ(stream->All(), ThroughConverter(text)) << buffered;
            stream->chunks.clear();
            ASSERT_EQ(writer->WriteEscapedText(text, stream), S_OK);
            ASSERT_EQ(writer->endDocument(), S_OK);
            EXPECT_EQ(stream->All(), ThroughConverter(Escaped(text))) << buffered;
        }
    }
    EXPECT_EQ(ThroughConverter(u"\U0001F600\xD83D"), "\xF0\x9F\x98\x80\xEF\xBF\xBD");
}

TEST(MarkupWriterText, LongTextsReachTheStreamWholeInFullBlocks) {
    std::u16string text;
    for (int i = 0; i < 30000; ++i) text += i % 7 ? u"a&\u00e9" : u"\U0001F600<";
    for (const bool buffered : {true, false}) {
        auto writer = MakeFake<TestWriter>(buffered);
        auto stream = MakeFake<RecordingWriteStream>();
        ASSERT_EQ(writer->WriteText(u"<", stream), S_OK);
        ASSERT_EQ(writer->WriteEscapedText(text, stream), S_OK);
        ASSERT_EQ(writer->WriteText(text, stream), S_OK);
        ASSERT_EQ(writer->endDocument(), S_OK);
        EXPECT_EQ(stream->All(), ThroughConverter(u"<" + Escaped(text) + text));
        ASSERT_GT(stream->chunks.size(), 3u);
        // Buffered, every write but the last is a full buffer; unbuffered,
        // each text goes in blocks of its own.
        const std::size_t block = buffered ? 65536 : 1024;
        for (std::size_t i = 0; i + 1 < stream->chunks.size(); ++i) {
            EXPECT_LE(stream->chunks[i].size(), block);
            if (buffered) {
                EXPECT_GT(stream->chunks[i].size(), block - 8) << "chunk " << i;
            }
        }
    }
}

TEST(MarkupWriterText, FailedAndShortWritesAreReturned) {
    const std::u16string text(70000, u'x');
    for (const bool buffered : {true, false}) {
        auto writer = MakeFake<TestWriter>(buffered);
        auto stream = MakeFake<RecordingWriteStream>();
        EXPECT_EQ(writer->WriteText(u"", stream), S_OK);
        EXPECT_EQ(writer->WriteText(u"x", nullptr), E_POINTER);
        EXPECT_TRUE(stream->chunks.empty());
        stream->writeResult = STG_E_WRITEFAULT;
        EXPECT_EQ(writer->WriteText(text, stream), STG_E_WRITEFAULT);
        stream->writeResult = S_OK;
        stream->acceptLimit = 10;
        EXPECT_EQ(writer->WriteEscapedText(text, stream), STG_E_MEDIUMFULL);
    }
}

TEST(MarkupWriter, IsASaxContentHandler) {
    auto writer = MakeFake<TestWriter>();
    CComPtr<ISAXContentHandler> handler;
    ASSERT_EQ(writer.QueryInterface(&handler), S_OK);
    EXPECT_EQ(handler.Get(), static_cast<ISAXContentHandler*>(writer.Get()));
    CComPtr<IStream> other;
    EXPECT_EQ(writer.QueryInterface(&other), E_NOINTERFACE);
}

}  // namespace
