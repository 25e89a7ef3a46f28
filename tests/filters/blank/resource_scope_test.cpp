// Keyed resources in scope: lookups go from the innermost dictionary outwards,
// and whatever cannot be judged counts as drawing.
#include <gtest/gtest.h>

#include <memory>

#include "filters/blank/resource_scope.h"

namespace xps {
namespace {

std::unique_ptr<DictionaryRecord> OwnedRecord(std::initializer_list<std::pair<const char16_t*, LONG>> keys) {
    auto record = DictionaryRecord::Owned();
    for (const auto& [key, value] : keys) AddResourceKey(*record->OwnedKeys(), key, value);
    return record;
}

TEST(KeyVisibilityMap, TheFirstValueOfAKeyStays) {
    KeyVisibilityMap keys;
    AddResourceKey(keys, u"k", kKeyInvisible);
    AddResourceKey(keys, u"k", kKeyVisible);
    AddResourceKey(keys, u"K", kKeyVisible);
    EXPECT_EQ(keys.at(u"k"), kKeyInvisible);
    EXPECT_EQ(keys.at(u"K"), kKeyVisible);
}

TEST(DocumentDictionaryMap, HoldsEachPartOnce) {
    DocumentDictionaryMap map;
    auto keys = std::make_unique<KeyVisibilityMap>();
    AddResourceKey(*keys, u"a", kKeyVisible);
    ASSERT_EQ(map.AddDictionary(u"/r.dict", std::move(keys)), S_OK);
    EXPECT_EQ(map.AddDictionary(u"/r.dict", std::make_unique<KeyVisibilityMap>()), E_INVALIDARG);
    EXPECT_EQ(map.AddDictionary(u"/s.dict", nullptr), E_POINTER);
    EXPECT_TRUE(map.ContainsDictionary(u"/r.dict"));
    EXPECT_FALSE(map.ContainsDictionary(u"/R.dict"));
    EXPECT_FALSE(map.ContainsDictionary(u"/s.dict"));
    ASSERT_NE(map.FindDictionary(u"/r.dict"), nullptr);
    EXPECT_EQ(map.FindDictionary(u"/r.dict")->at(u"a"), kKeyVisible);
    EXPECT_EQ(map.FindDictionary(u"/s.dict"), nullptr);
}

TEST(ResourceScopeStack, LooksUpFromTheInnermostDictionary) {
    DocumentDictionaryMap documents;
    ResourceScopeStack scope(&documents);
    scope.PushDictionary(OwnedRecord({{u"outer", kKeyInvisible}, {u"both", kKeyVisible}}), 1);
    scope.PushDictionary(OwnedRecord({{u"both", kKeyInvisible}}), 3);

    EXPECT_EQ(scope.LookupResourceKey(u"both"), kKeyInvisible);
    EXPECT_EQ(scope.LookupResourceKey(u"outer"), kKeyInvisible);
    // Leaving depth 3 uncovers the outer value.
    scope.PopDictionaries(2);
    EXPECT_EQ(scope.LookupResourceKey(u"both"), kKeyVisible);
    scope.PopDictionaries(0);
    EXPECT_EQ(scope.Size(), 0u);
}

TEST(ResourceScopeStack, WhatCannotBeJudgedDraws) {
    DocumentDictionaryMap documents;
    ResourceScopeStack scope(&documents);
    // An empty stack, and a key found nowhere.
    EXPECT_EQ(scope.LookupResourceKey(u"missing"), kKeyVisible);
    scope.PushDictionary(OwnedRecord({{u"white", kKeyInvisible}}), 1);
    EXPECT_EQ(scope.LookupResourceKey(u"missing"), kKeyVisible);
    EXPECT_EQ(scope.LookupResourceKey(u"White"), kKeyVisible);

    // A dictionary of unknown content (a Source no part answers) may hold any
    // key: it hides what lies outside it.
    scope.PushDictionary(DictionaryRecord::Shared(nullptr, u"/unread.dict"), 2);
    EXPECT_EQ(scope.LookupResourceKey(u"white"), kKeyVisible);
    scope.PopDictionaries(1);
    EXPECT_EQ(scope.LookupResourceKey(u"white"), kKeyInvisible);
}

TEST(ResourceScopeStack, ASecondDictionaryAtOneDepthMakesItUnknown) {
    DocumentDictionaryMap documents;
    ResourceScopeStack scope(&documents);
    scope.PushDictionary(OwnedRecord({{u"k", kKeyInvisible}}), 2);
    scope.PushDictionary(OwnedRecord({{u"k", kKeyVisible}}), 2);
    EXPECT_EQ(scope.Size(), 1u);
    EXPECT_EQ(scope.LookupResourceKey(u"k"), kKeyVisible);
}

TEST(ResourceScopeStack, SharedRecordsReadTheDocumentsKeys) {
    DocumentDictionaryMap documents;
    auto keys = std::make_unique<KeyVisibilityMap>();
    AddResourceKey(*keys, u"k", kKeyInvisible);
    ASSERT_EQ(documents.AddDictionary(u"/Documents/1/Resources/r.dict", std::move(keys)), S_OK);
    {
        ResourceScopeStack scope(&documents);
        auto record = DictionaryRecord::Shared(documents.FindDictionary(u"/Documents/1/Resources/r.dict"),
                                               u"/Documents/1/Resources/r.dict");
        EXPECT_TRUE(record->IsShared());
        scope.PushDictionary(std::move(record), 1);
        EXPECT_EQ(scope.LookupResourceKey(u"k"), kKeyInvisible);
    }
    // Freeing the scope left the document's keys alone.
    ASSERT_NE(documents.FindDictionary(u"/Documents/1/Resources/r.dict"), nullptr);
    EXPECT_EQ(documents.FindDictionary(u"/Documents/1/Resources/r.dict")->size(), 1u);
}

}  // namespace
}  // namespace xps
