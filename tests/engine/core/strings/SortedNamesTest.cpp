/*
 * Checks FindInSortedNames on vectors of record pointers sorted by name. For a name that repeats
 * it reports the first index; on a miss it returns false and leaves the index alone; and bytes
 * compare as unsigned. Records need only a name member, either a C string or a std::string.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/strings/SortedNames.h"

namespace Halvorn {
namespace {

struct CRecord {
    const char* name;
    int value;
};

struct StringRecord {
    std::string name;
};

TEST(SortedNames, FindsTheFirstOfAnEqualRunAndMissesWhatIsAbsent) {
    CRecord a{"a", 0}, b1{"b", 1}, b2{"b", 2}, c{"c", 3};
    std::vector<CRecord*> records{&a, &b1, &b2, &c};
    struct Case {
        const char* name;
        bool found;
        std::int32_t index;
    } cases[] = {{"a", true, 0}, {"b", true, 1}, {"c", true, 3}, {"bb", false, -7}, {"", false, -7}, {"d", false, -7}};
    for (const Case& test : cases) {
        // -7 marks "not written", so a miss must leave it unchanged.
        std::int32_t index = -7;
        EXPECT_EQ(FindInSortedNames(records, test.name, &index), test.found) << test.name;
        EXPECT_EQ(index, test.index) << test.name;
    }
    EXPECT_TRUE(FindInSortedNames(records, "c"));  // the position is optional
}

TEST(SortedNames, EmptyTablesAndBytesAboveAsciiCompareUnsigned) {
    std::vector<StringRecord*> none;
    EXPECT_FALSE(FindInSortedNames(none, "a"));

    // "\xC3\xA9" (é) sorts after "z" when bytes are unsigned.
    StringRecord z{"z"}, e{"\xC3\xA9"};
    std::vector<StringRecord*> records{&z, &e};
    std::int32_t index = -1;
    // Unsigned, 0xC3 is above 'z' (0x7A), so the table is in order and the search finds index 1.
    EXPECT_TRUE(FindInSortedNames(records, "\xC3\xA9", &index));
    EXPECT_EQ(index, 1);
}

}  // namespace
}  // namespace Halvorn
