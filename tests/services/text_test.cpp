/*
 * Checks the plain-text helpers: a table of text, pattern, compare mode and expected result drives
 * MatchPattern, and separate tests cover slicing, searching, replacing, trimming and case. The
 * positions these helpers take and return count from one, and 0 means not found, as the FindText
 * and FindLastText cases show. Each table row's name becomes the generated test's name, so names
 * must be unique and made only of letters, digits and underscores.
 */
#include <gtest/gtest.h>

#include "services/text.h"

namespace qv {
namespace {

// Short aliases keep each table row on one line. CS compares characters exactly. CI treats ASCII
// letters of either case as equal, as the word and class rows show.
constexpr auto CS = CompareMode::CaseSensitive;
constexpr auto CI = CompareMode::CaseInsensitive;

// One row of the pattern table. text is matched as a whole against pattern under mode, and matches
// is the expected answer.
struct PatternCase {
    const char *name;
    std::string text;
    const char *pattern;
    CompareMode mode;
    bool matches;
};

class MatchPatternTest : public testing::TestWithParam<PatternCase> {};

// The pattern must cover the whole text, not just a part of it, so "you" fails on "yours". The
// streamed message prints the text and pattern, because a failing row's name alone does not show
// its inputs.
TEST_P(MatchPatternTest, MatchesWholeText)
{
    const PatternCase &c = GetParam();
    EXPECT_EQ(MatchPattern(c.text, c.pattern, c.mode), c.matches)
        << "text '" << c.text << "' pattern '" << c.pattern << "'";
}

// The rows fix the pattern rules. A * matches any run of characters, including none. A [...]
// matches exactly one character from a list or range. A leading ! negates the class, but a !
// anywhere else in the list is an ordinary character. A backslash inside a class is literal, so
// *[!\\] means "at least one character, and the last is not a backslash"; that is why empty text
// fails it. Under CI a class folds case, so [!a-z] rejects Q, while under CS it accepts Q. The
// lambda turns each row's name into its test name.
INSTANTIATE_TEST_SUITE_P(
    Patterns, MatchPatternTest,
    testing::Values(PatternCase{"EmptyTextFailsEndsInOther", "", "*[!\\]", CS, false},
                    PatternCase{"EmptyTextFailsMarkList", "", "[.,!]", CI, false},
                    PatternCase{"EmptyTextFailsNoDigitFirst", "", "[!0-9]*", CI, false},
                    PatternCase{"EmptyTextMatchesStar", "", "*", CI, true},
                    PatternCase{"EmptyTextMatchesEmptyPattern", "", "", CI, true},
                    PatternCase{"FolderWithoutSeparator", "C:\\Data\\Tool", "*[!\\]", CS, true},
                    PatternCase{"FolderWithSeparator", "D:\\", "*[!\\]", CS, false},
                    PatternCase{"NotLetterRejectsSmall", "a", "[!a-z]", CI, false},
                    PatternCase{"NotLetterRejectsCapital", "Q", "[!a-z]", CI, false},
                    PatternCase{"NotLetterAcceptsDigit", "7", "[!a-z]", CI, true},
                    PatternCase{"NotLetterAcceptsSpace", " ", "[!a-z]", CI, true},
                    PatternCase{"NotLetterAcceptsApostrophe", "'", "[!a-z]", CI, true},
                    PatternCase{"NotLetterCaseSensitiveAcceptsCapital", "Q", "[!a-z]", CS, true},
                    PatternCase{"NotLetterIsOneCharacter", "77", "[!a-z]", CI, false},
                    PatternCase{"MarkListFullStop", ".", "[.,!]", CI, true},
                    PatternCase{"MarkListComma", ",", "[.,!]", CI, true},
                    PatternCase{"MarkListExclamationIsOrdinary", "!", "[.,!]", CI, true},
                    PatternCase{"MarkListRejectsQuestion", "?", "[.,!]", CI, false},
                    PatternCase{"ParenthesesList", ")", "[(),]", CI, true},
                    PatternCase{"NoDigitFirstAcceptsWord", "it", "[!0-9]*", CI, true},
                    PatternCase{"NoDigitFirstRejectsSeven", "7", "[!0-9]*", CI, false},
                    PatternCase{"NoDigitFirstRejectsTwelve", "12", "[!0-9]*", CI, false},
                    PatternCase{"ApostropheInWord", "t's", "[a-z0-9]'[a-z0-9]", CI, true},
                    PatternCase{"ApostropheAfterSpace", " 's", "[a-z0-9]'[a-z0-9]", CI, false},
                    PatternCase{"WordAnyCaseUpper", "YOU", "you", CI, true},
                    PatternCase{"WordAnyCaseMixed", "You", "you", CI, true},
                    PatternCase{"WordCaseSensitive", "You", "you", CS, false},
                    PatternCase{"WordMustBeWhole", "yours", "you", CI, false},
                    PatternCase{"StarInMiddle", "Ann.mem.bak", "*.mem*", CI, true},
                    PatternCase{"StarNeedsDot", "Annmem", "*.mem*", CI, false},
                    PatternCase{"StarBacktracks", "aXbXc", "*X*c", CS, true},
                    PatternCase{"HighBytesCompareByCode", "\xe9", "[\xe0-\xff]", CI, true},
                    PatternCase{"HighBytesNotLetters", "\xe9", "[!a-z]", CI, true}),
    [](const testing::TestParamInfo<PatternCase> &info) { return info.param.name; });

// Substring takes a one-based start and a length, and clips the result to the text. Start 5 with
// length 4 on "abcdef" has only two characters left, so it gives "ef". A start past the end, a
// start of 0, or a zero or negative length each give an empty string instead of failing.
TEST(TextOperations, SubstringKeepsToTheText)
{
    EXPECT_EQ(Substring("abcdef", 5, 4), "ef");
    EXPECT_EQ(Substring("abcdef", 7, 3), "");
    EXPECT_EQ(Substring("abcdef", 2, 0), "");
    EXPECT_EQ(Substring("abcdef", 1, 6), "abcdef");
    EXPECT_EQ(Substring("abcdef", 0, 2), "");  // outside the domain: empty, no crash
    EXPECT_EQ(Substring("abcdef", 3, -1), "");
}

// A count larger than the text gives the whole text, and a zero or negative count gives an empty
// string, from either end.
TEST(TextOperations, LeftAndRightParts)
{
    EXPECT_EQ(LeftPart("abcdef", 2), "ab");
    EXPECT_EQ(LeftPart("abc", 10), "abc");
    EXPECT_EQ(LeftPart("abc", 0), "");
    EXPECT_EQ(RightPart("abcdef", 2), "ef");
    EXPECT_EQ(RightPart("abc", 10), "abc");
    EXPECT_EQ(RightPart("abc", -3), "");
}

// The search counts an occurrence that begins exactly at start. So start 2 still finds "bc" at 2,
// while start 3 skips it and finds the next one at 5. An empty needle gives 0. The last case has
// embedded NUL bytes, and the search still reports 2, so strings are compared by their full length
// and not cut at the first NUL.
TEST(TextOperations, FindTextCountsFromOne)
{
    EXPECT_EQ(FindText(1, "abcabc", "bc", CS), 2);
    EXPECT_EQ(FindText(2, "abcabc", "bc", CS), 2);  // an occurrence right at start
    EXPECT_EQ(FindText(3, "abcabc", "bc", CS), 5);
    EXPECT_EQ(FindText(7, "abcabc", "c", CS), 0);  // start beyond the end
    EXPECT_EQ(FindText(1, "", "a", CS), 0);
    EXPECT_EQ(FindText(1, "LOCATION1=", "location1=", CI), 1);
    EXPECT_EQ(FindText(1, "LOCATION1=", "location1=", CS), 0);
    EXPECT_EQ(FindText(1, "abc", "", CS), 0);
    EXPECT_EQ(FindText(1, std::string("a\0b", 3), std::string("\0b", 2), CS), 2);
}

TEST(TextOperations, FindLastText)
{
    // The last backslash in "C:\Pictures\Hall.jpg" is its 12th character. In "aXbxc", CI finds the
    // lower-case x at 4, which comes after the X at 2, while CS matching "X" finds only the X at
    // 2. A needle longer than the text gives 0.
    EXPECT_EQ(FindLastText("C:\\Pictures\\Hall.jpg", "\\", CI), 12);
    EXPECT_EQ(FindLastText("Hall.jpg", "\\", CI), 0);
    EXPECT_EQ(FindLastText("aXbxc", "x", CI), 4);
    EXPECT_EQ(FindLastText("aXbxc", "X", CS), 2);
    EXPECT_EQ(FindLastText("ab", "abc", CS), 0);
}

TEST(TextOperations, ReplaceAllLeftToRightWithoutRescanning)
{
    // The scan goes left to right and resumes after each replacement, without rescanning what it
    // inserted. In "aaa", the first two a's become "b" and the single a left over stays, giving
    // "ba". Replacing "a" with "aa" therefore cannot loop. Under CI both a and A are replaced.
    EXPECT_EQ(ReplaceAll("aaa", "aa", "b", CS), "ba");
    EXPECT_EQ(ReplaceAll("abc", "a", "aa", CS), "aabc");
    EXPECT_EQ(ReplaceAll("", "a", "b", CS), "");
    EXPECT_EQ(ReplaceAll("xyz", "a", "b", CS), "xyz");
    EXPECT_EQ(ReplaceAll("aAa", "a", "Q", CI), "QQQ");
    EXPECT_EQ(ReplaceAll("aAa", "a", "Q", CS), "QAQ");
    EXPECT_EQ(ReplaceAll("x\r\ny\r\n", "\r\n", "|", CS), "x|y|");
}

TEST(TextOperations, TrimSpacesOnlyTouchesSpaces)
{
    // Only the space character is trimmed, and only at the two ends. Tabs, CR and LF stay, and
    // spaces inside the text are kept.
    EXPECT_EQ(TrimSpaces("  x\t"), "x\t");
    EXPECT_EQ(TrimSpaces("   "), "");
    EXPECT_EQ(TrimSpaces(" a b "), "a b");
    EXPECT_EQ(TrimSpaces("\r\nx "), "\r\nx");
}

TEST(TextOperations, UpperCaseAndSameText)
{
    // Only ASCII letters change case; the high byte at the end passes through unchanged. SameText
    // needs the lengths to match as well as the characters, and two empty strings count as equal.
    EXPECT_EQ(UpperCase("abz AZ 09 \xe9"), "ABZ AZ 09 \xe9");
    EXPECT_TRUE(SameText("You", "yOU", CI));
    EXPECT_FALSE(SameText("You", "yOU", CS));
    EXPECT_FALSE(SameText("you", "your", CI));
    EXPECT_TRUE(SameText("", "", CS));
}

}  // namespace
}  // namespace qv
