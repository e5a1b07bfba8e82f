/*
 * Masks are compared with whole point numbers through a table of accepted and refused strings. The
 * table test builds one Tgwiazdka per row and asks it about both lists, so a row shows where its
 * pattern stops matching. The other tests build their own mask: one repeats calls on the same
 * object, the other sets many stars against a long number.
 */
#include "core/pointtable/gwiazdka.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct MaskCase {
    std::string mask;
    std::vector<std::string> matches;
    std::vector<std::string> rejects;
};

// Without braces '|' and '&' act on single characters: "{ab|cd}" takes abd and acd, and "12&3"
// takes 13 and 1223, since '&' repeats the 2 zero or more times. Braces widen this to a group, so
// "{12}&" takes 1212 but not 121.
const std::vector<MaskCase> kCases = {
    {"**12*", {"12", "512", "1200", "A12B", "x12y12"}, {"1X2", "1", "2", "21", ""}},
    {"12", {"12"}, {"120", "012", "1", "2", "", " 12"}},
    {"1?", {"10", "15", "19", "1A", "1 "}, {"1", "100", "21", ""}},
    {"[~0-9]*", {"A", "A12", "-5", " 1"}, {"1", "12A", ""}},
    {"1[0-4]5", {"105", "115", "145"}, {"155", "15", "1045"}},
    {"{ab}|{cd}x", {"abx", "cdx"}, {"ab", "cd", "adx", "abcdx", "x"}},
    {"a|bx", {"ax", "bx"}, {"abx", "x", "a"}},
    {"{ab|cd}", {"abd", "acd"}, {"ab", "cd", "abcd"}},
    {"12&3", {"13", "123", "1223", "122223"}, {"12", "1233", "3", "113"}},
    {"\\*1", {"*1"}, {"11", "A1", "1", "*"}},
    {"\\?", {"?"}, {"A"}},
    {"a*", {"a", "a1", "abc"}, {"A1", "A", "ba"}},
    {"", {""}, {"1", " "}},
    {"[", {"", "1", "anything at all"}, {}},
    {"[0-9", {"", "7", "xyz"}, {}},
    {"12}34", {}, {"12", "1234", "34", ""}},
    {"}", {"", "1", "abc"}, {}},
    {"[a\\]]", {"a", "]"}, {"\\", "b"}},
    {"[-c]", {"a", "c", "\x01"}, {"d"}},
    {"{12}&", {"", "12", "1212"}, {"1", "121"}},
    {"{1|2}&x", {"x", "1x", "212x"}, {"3x", "1"}},
    {"1*2*3", {"123", "1x2y3", "1223"}, {"12", "132"}},
    // A '&' with nothing before it is ignored.
    {"{&1}", {"1"}, {"", "11"}},
    {"*&1", {"1", "x1"}, {"x"}},
    {"1&&2", {"2", "12", "112"}, {"1"}},
    {"{}&1", {"1"}, {"11", ""}},
    // Case and blanks count; Polish letters are single characters.
    {"ł?", {"ł1", "łą"}, {"Ł1", "ł"}},
    {"? 1", {"A 1"}, {"A1"}},
    // A character code page 1250 lacks matches nothing, not any character.
    {"中1", {}, {"X1", "?1", "1"}},
    {"[中]", {}, {"X", "?", ""}},
    {"[~中]", {"X", "?"}, {""}},
    {"\\中", {}, {"X", "?"}},
    {"[a-中]", {"a"}, {"b"}},
};

TEST(Gwiazdka, MasksMatchWholeNumbers) {
    for (const MaskCase& c : kCases) {
        const Tgwiazdka mask(c.mask);
        for (const std::string& n : c.matches) EXPECT_TRUE(mask.Matches(n)) << "mask '" << c.mask << "' number '" << n << "'";
        for (const std::string& n : c.rejects) EXPECT_FALSE(mask.Matches(n)) << "mask '" << c.mask << "' number '" << n << "'";
    }
}

// The refusal stands between two matches, so a state left behind by one call would spoil the next.
TEST(Gwiazdka, MatchesAgainAfterEveryCall) {
    const Tgwiazdka mask("**12*");
    for (int round = 0; round < 3; ++round) {
        EXPECT_TRUE(mask.Matches("A12B"));
        EXPECT_FALSE(mask.Matches("1X2"));
        EXPECT_TRUE(mask.Matches("12"));
    }
}

TEST(Gwiazdka, StarsOnLongNumbersStayLinear) {
    // Twenty stars on a twenty-character number: each position is held once
    // per character, so this ends at once instead of after 20^20 steps.
    const Tgwiazdka mask(std::string(20, '*') + "Z");
    EXPECT_TRUE(mask.Matches(std::string(19, 'a') + "Z"));
    // With no Z to find, a match by backtracking would try all ways of sharing out the letters
    // before it failed.
    EXPECT_FALSE(mask.Matches(std::string(20, 'a')));
}

}  // namespace
