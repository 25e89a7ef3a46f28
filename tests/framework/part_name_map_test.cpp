#include <string>

#include <gtest/gtest.h>

#include "framework/part_name_map.h"
#include "framework/pipeline_fakes.h"

namespace {

using xps_test::FakeConsumer;
using xps_test::FakeFixedPage;
using xps_test::FakePartSource;
using xps_test::MakeFake;

std::u16string TakeText(BSTR text) {
    std::u16string value(text ? text : u"");
    SysFreeString(text);
    return value;
}

class PartNameMapTest : public ::testing::Test {
protected:
    xps::PartNameMap map_;
    CComPtr<FakeConsumer> consumer_ = MakeFake<FakeConsumer>();
    CComPtr<FakeFixedPage> page1_ = MakeFake<FakeFixedPage>();
    CComPtr<FakeFixedPage> page2_ = MakeFake<FakeFixedPage>();
    FakePartSource font_{u"Arial_0_abc", u"/Resources/font.odttf"};
};

TEST_F(PartNameMapTest, OneFontPartForTwoPages) {
    ASSERT_EQ(map_.CopyFontPart(consumer_, page1_, &font_), S_OK);
    ASSERT_EQ(map_.CopyFontPart(consumer_, page2_, &font_), S_OK);

    EXPECT_EQ(font_.writes, 1);
    ASSERT_EQ(consumer_->names.size(), 1u);
    EXPECT_EQ(consumer_->names[0], u"/Resources/font.odttf");
    EXPECT_EQ(consumer_->interfaces[0], IID_IPartFont);
    EXPECT_EQ(consumer_->streams[0]->All(), "part bytes");
    EXPECT_EQ(consumer_->streams[0]->closes, 1);

    ASSERT_EQ(page1_->attached.size(), 1u);
    ASSERT_EQ(page2_->attached.size(), 1u);
    EXPECT_EQ(page1_->attached[0], page2_->attached[0]);
    EXPECT_NE(page1_->attached[0], nullptr);

    BSTR name = nullptr;
    ASSERT_EQ(map_.GetMappedUri(u"Arial_0_abc", &name), S_OK);
    EXPECT_EQ(TakeText(name), u"/Resources/font.odttf");
}

TEST_F(PartNameMapTest, ResourceDictionariesAskForTheirKind) {
    FakePartSource dictionary(u"WatermarkKey", u"/ZRWatermark_RD_1.xml");
    ASSERT_EQ(map_.CopyResourceDictionaryPart(consumer_, page1_, &dictionary), S_OK);
    ASSERT_EQ(consumer_->interfaces.size(), 1u);
    EXPECT_EQ(consumer_->interfaces[0], IID_IPartResourceDictionary);
    EXPECT_EQ(page1_->attached.size(), 1u);
}

TEST_F(PartNameMapTest, AMissedLookupDoesNotStopALaterCopy) {
    BSTR name = reinterpret_cast<BSTR>(1);
    EXPECT_EQ(map_.GetMappedUri(u"Arial_0_abc", &name), E_FAIL);
    EXPECT_EQ(name, nullptr);
    EXPECT_TRUE(map_.ContainsUri(u"Arial_0_abc")) << "the miss enters the key, empty";

    // The empty entry is no written part: the copy writes and attaches one.
    ASSERT_EQ(map_.CopyFontPart(consumer_, page1_, &font_), S_OK);
    EXPECT_EQ(font_.writes, 1);
    ASSERT_EQ(page1_->attached.size(), 1u);
    EXPECT_NE(page1_->attached[0], nullptr);
    ASSERT_EQ(map_.GetMappedUri(u"Arial_0_abc", &name), S_OK);
    EXPECT_EQ(TakeText(name), u"/Resources/font.odttf");
}

TEST_F(PartNameMapTest, AFailedWriteLeavesNoPartAndTheNextPageTriesAgain) {
    font_.writeResult = STG_E_WRITEFAULT;
    EXPECT_EQ(map_.CopyFontPart(consumer_, page1_, &font_), STG_E_WRITEFAULT);
    EXPECT_TRUE(page1_->attached.empty());
    ASSERT_EQ(consumer_->streams.size(), 1u);
    EXPECT_EQ(consumer_->streams[0]->closes, 1) << "closed whatever the result";

    font_.writeResult = S_OK;
    ASSERT_EQ(map_.CopyFontPart(consumer_, page2_, &font_), S_OK);
    EXPECT_EQ(font_.writes, 2);
    EXPECT_EQ(page2_->attached.size(), 1u);
}

TEST_F(PartNameMapTest, APartWithoutPartBaseIsNeverAttached) {
    consumer_->partsAnswerPartBase = false;
    EXPECT_EQ(map_.CopyFontPart(consumer_, page1_, &font_), E_NOINTERFACE);
    EXPECT_TRUE(page1_->attached.empty());
    BSTR name = nullptr;
    EXPECT_EQ(map_.GetMappedUri(u"Arial_0_abc", &name), E_FAIL);
}

TEST_F(PartNameMapTest, ArgumentsAndSourceFailures) {
    EXPECT_EQ(map_.CopyFontPart(nullptr, page1_, &font_), E_POINTER);
    EXPECT_EQ(map_.CopyFontPart(consumer_, nullptr, &font_), E_POINTER);
    EXPECT_EQ(map_.CopyResourceDictionaryPart(consumer_, page1_, nullptr), E_POINTER);
    font_.keyResult = E_PENDING;
    EXPECT_EQ(map_.CopyFontPart(consumer_, page1_, &font_), E_PENDING);
    EXPECT_TRUE(consumer_->names.empty());

    BSTR name = nullptr;
    EXPECT_EQ(map_.GetMappedUri(u"", &name), E_INVALIDARG);
    EXPECT_EQ(map_.GetMappedUri(nullptr, &name), E_INVALIDARG);
    EXPECT_EQ(map_.GetMappedUri(u"key", nullptr), E_POINTER);
    EXPECT_EQ(map_.Size(), 0u) << "refused lookups enter nothing";
}

TEST(PartNameMap, KeysAreExactAndCaseSensitive) {
    xps::PartNameMap map;
    map.FindOrInsertUri(u"Key").name = u"/a.xml";
    map.FindOrInsertUri(u"");
    EXPECT_TRUE(map.ContainsUri(u"Key"));
    EXPECT_FALSE(map.ContainsUri(u"key"));
    EXPECT_FALSE(map.ContainsUri(u"Key "));
    EXPECT_TRUE(map.ContainsUri(u""));
    EXPECT_TRUE(map.ContainsUri(nullptr));
    EXPECT_EQ(map.FindOrInsertUri(u"Key").name, u"/a.xml");
    EXPECT_EQ(map.Size(), 2u);
}

}  // namespace
