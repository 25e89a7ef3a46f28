// Part names found by their keys without making them: two spellings are one
// part exactly when PartKey says so (case folded, escapes decoded unless one
// is malformed), through growth of the table and in the arena that holds the
// names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/model/part_name.h"
#include "host/package/name_arena.h"
#include "host/package/part_name_table.h"

namespace xps::testing {
namespace {

using host::NameArena;
using host::PartKey;
using host::PartKeyHash;
using host::PartNameTable;
using host::SamePartKey;

struct SpellingCase {
    const char* a;
    const char* b;
    bool same;
};

TEST(PartNameKeys, SpellingsAreOnePartExactlyWhenTheirKeysAre) {
    const SpellingCase cases[] = {
        {"/Documents/1/Pages/1.fpage", "/documents/1/pages/1.FPAGE", true},
        {"/Documents/1/Pages/1.fpage", "/Documents/1/Pages/2.fpage", false},
        {"/a%41.png", "/aA.png", true},        // an escaped letter folds too
        {"/a%41.png", "/a%2541.png", false},   // decoded once, not twice
        {"/a%2f.png", "/a%2F.png", true},
        {"/a%4.png", "/A%4.PNG", true},        // malformed: the name as it stands
        {"/a%4.png", "/a4.png", false},
        {"/b%zz%41", "/B%ZZ%41", true},        // one bad escape keeps every escape raw
        {"/b%zz%41", "/b%zzA", false},
        {"/a", "/a/", false},
        {"/ab", "/a", false},
        {"/", "/", true},
    };
    for (const SpellingCase& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        ASSERT_EQ(PartKey(c.a) == PartKey(c.b), c.same) << "the case itself is wrong";
        EXPECT_EQ(SamePartKey(c.a, c.b, false), c.same);
        EXPECT_EQ(SamePartKey(c.b, c.a, false), c.same);
        EXPECT_TRUE(SamePartKey(c.a, PartKey(c.a), true));
        EXPECT_EQ(SamePartKey(c.a, PartKey(c.b), true), c.same);
        if (c.same) {
            EXPECT_EQ(PartKeyHash(c.a, false), PartKeyHash(c.b, false));
        }
        EXPECT_EQ(PartKeyHash(c.a, false), PartKeyHash(PartKey(c.a), true));
    }
}

struct Named {
    std::string_view name;
    int value = 0;
};

TEST(PartNameTableTest, FindsEachPartByAnySpellingThroughGrowth) {
    NameArena arena;
    PartNameTable<Named> table;
    constexpr int kParts = 5000;  // many rehashes, many arena blocks
    auto nameOf = [](int i) { return "/Documents/1/Pages/" + std::to_string(i) + ".fpage"; };
    const std::string longName = "/Resources/" + std::string(40000, 'x') + ".png";
    for (int i = 0; i < kParts; ++i) {
        const auto [item, added] = table.Emplace(Named{arena.Add(nameOf(i)), i});
        ASSERT_TRUE(added);
        ASSERT_EQ(item->value, i);
    }
    ASSERT_TRUE(table.Emplace(Named{arena.Add(longName), kParts}).second);

    const auto [again, added] = table.Emplace(Named{arena.Add("/DOCUMENTS/1/PAGES/17.FPAGE"), -1});
    EXPECT_FALSE(added);
    EXPECT_EQ(again->value, 17);
    EXPECT_EQ(again->name, nameOf(17)) << "the first spelling stays";

    ASSERT_EQ(table.Items().size(), static_cast<std::size_t>(kParts + 1));
    for (int i = 0; i < kParts; ++i) {
        EXPECT_EQ(table.Items()[i].name, nameOf(i)) << "in the order they came";
        std::string shouted = nameOf(i);
        for (char& c : shouted) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        const Named* found = table.Find(shouted);
        ASSERT_NE(found, nullptr) << shouted;
        EXPECT_EQ(found->value, i);
        ASSERT_NE(table.FindKey(PartKey(nameOf(i))), nullptr);
        EXPECT_EQ(table.FindKey(PartKey(nameOf(i)))->value, i);
    }
    const Named* found = table.Find(longName);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->name, longName);
    EXPECT_EQ(table.Find("/Documents/1/Pages/5000.fpage"), nullptr);
    EXPECT_EQ(table.Find("/Documents/1/Pages"), nullptr);
    // A key has its escapes decoded already: they are not decoded again.
    ASSERT_NE(table.Find("/documents/1/pages/%31.fpage"), nullptr);
    EXPECT_EQ(table.Find("/documents/1/pages/%31.fpage")->value, 1);
    EXPECT_EQ(table.FindKey("/documents/1/pages/%31.fpage"), nullptr);
    EXPECT_EQ(PartNameTable<Named>().Find("/a"), nullptr);
}

}  // namespace
}  // namespace xps::testing
