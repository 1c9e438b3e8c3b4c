/*
 * Tests the text routines of qvmodule through parameterized cases. SplitWords fills a fixed-size
 * WordList with words and marks, followed by an empty end entry. TidySpacing, CapitalizeFirst and
 * SwapPerson each rewrite a string in place and share ExpectRewrite, which compares Visible forms
 * so control bytes show in failures. Numbered, Join and Concat build long inputs for the list-size
 * and long-line cases. Each case's name becomes the test name through CaseName.
 */
#include "personswap/qvmodule.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "test_support.h"

namespace qv {
namespace {

using test::Repeat;

// What an entry holds before SplitWords runs, to see which entries it wrote.
const std::string kUnset = "<unset>";

// Numbered(3) gives w1, w2, w3, starting at 1, not 0.
std::vector<std::string> Numbered(int count, const std::string &stem = "w")
{
    std::vector<std::string> words;
    for (int i = 1; i <= count; ++i) words.push_back(stem + std::to_string(i));
    return words;
}

// Joins with single spaces and no leading or trailing space; an empty list gives "".
std::string Join(const std::vector<std::string> &words)
{
    std::string text;
    for (const std::string &word : words) {
        if (!text.empty()) text += ' ';
        text += word;
    }
    return text;
}

// Takes a by value so the caller's vector stays untouched, then appends b and returns the copy.
std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Shows bytes outside the printable range as \xNN in failure messages.
std::string Visible(const std::string &text)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        // The high nibble picks the first hex digit and the low nibble the second; for example,
        // byte 233 gives 233 >> 4 = 14 and 233 & 15 = 9, so it prints as \xE9.
        const auto u = static_cast<unsigned char>(c);
        if (u >= 32 && u < 127) {
            out += c;
        } else {
            out += "\\x";
            out += kHex[u >> 4];
            out += kHex[u & 15];
        }
    }
    return out;
}

template <typename Case>
std::string CaseName(const testing::TestParamInfo<Case> &info)
{
    // gtest appends this to the test name, so each name in a suite must be unique and made of
    // letters, digits or underscores.
    return info.param.name;
}

// ---------------------------------------------------------------------------
// SplitWords

struct SplitCase {
    const char *name;
    std::string text;
    std::vector<std::string> entries;  // without the end entry
    // A list holds size − 2 words and marks. With 101 entries, 99 items fill entries 0–98, the end
    // entry is at 99, and entry 100 is never written. With 2 entries no item fits, with 5 entries
    // three fit, and with 400 entries all 301 items of LargeListKeepsAll fit.
    std::size_t listSize = 101;
};

// Lets gtest print a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const SplitCase &c, std::ostream *os) { *os << c.name; }

class SplitWordsTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitWordsTest, FillsEntriesThenEndEntryAndLeavesTheRest)
{
    const SplitCase &c = GetParam();
    // Filling with kUnset shows exactly which entries SplitWords wrote.
    WordList list(c.listSize, kUnset);
    SplitWords(c.text, list);

    const std::size_t n = c.entries.size();
    // Asserts first so list[n] is in range before it is read.
    ASSERT_LT(n, list.size());
    EXPECT_EQ(std::vector<std::string>(list.begin(), list.begin() + static_cast<long>(n)),
              c.entries)
        << "text '" << Visible(c.text) << "'";
    EXPECT_EQ(list[n], "") << "end entry at " << n;
    for (std::size_t i = n + 1; i < list.size(); ++i)
        EXPECT_EQ(list[i], kUnset) << "entry " << i << " was written";
}

// These cases show the expected splitting. . , ? ! and double quotes become their own entries. An
// apostrophe stays inside a word only between two letters, or before a digit, or between a letter
// and a digit ("5", "90s"). A full stop is split off only when it ends a word before a space or
// the end of text, so "this..." gives "this.." and ".". Other marks and tabs stay inside words.
INSTANTIATE_TEST_SUITE_P(
    Sentences, SplitWordsTest,
    testing::Values(
        SplitCase{"FinalFullStop", "I love you.", {"I", "love", "you", "."}},
        SplitCase{"CommaAndExclamation", "Hello, world!", {"Hello", ",", "world", "!"}},
        SplitCase{"ApostropheInsideWord", "Don't you know?", {"Don't", "you", "know", "?"}},
        SplitCase{"MarksTogether", "why?!", {"why", "?", "!"}},
        SplitCase{"CommaInsideWord", "a,b", {"a", ",", "b"}},
        SplitCase{"ApostropheAtStart", "'Tis the season", {"'", "Tis", "the", "season"}},
        SplitCase{"ApostrophesAroundLetter", "rock 'n' roll", {"rock", "'", "n", "'", "roll"}},
        SplitCase{"ApostropheBeforeSpace", "the dogs' bone", {"the", "dogs", "'", "bone"}},
        SplitCase{"ApostropheBetweenLetters", "It's 5 o'clock.", {"It's", "5", "o'clock", "."}},
        SplitCase{"ApostropheBeforeDigit", "'90s music", {"'", "90s", "music"}},
        SplitCase{"TwoApostrophes", "a''b", {"a", "'", "'", "b"}},
        SplitCase{
            "DecimalNumber", "It costs 3.50 dollars.", {"It", "costs", "3.50", "dollars", "."}},
        SplitCase{"Abbreviations",
                  "Mr. Smith e.g. this...",
                  {"Mr", ".", "Smith", "e.g", ".", "this..", "."}},
        SplitCase{"DoubleQuotes", "He said \"hi.\"", {"He", "said", "\"", "hi.", "\""}},
        SplitCase{"Parentheses", "(see p.) ok", {"(", "see", "p.", ")", "ok"}},
        SplitCase{"RunsOfSpaces", "  a  b   c  ", {"a", "b", "c"}},
        SplitCase{"OtherMarksStayInWord", "x;y:z-w", {"x;y:z-w"}}, SplitCase{"EmptyText", "", {}},
        SplitCase{"SpacesOnly", "   ", {}}, SplitCase{"TabIsNoSpace", "a\tb", {"a\tb"}}),
    CaseName<SplitCase>);

// A list of 101 entries holds at most 99 words and marks; the rest is dropped.
INSTANTIATE_TEST_SUITE_P(
    ListSize, SplitWordsTest,
    testing::Values(
        SplitCase{"HundredTwentyWordsKeepFirst99", Join(Numbered(120)), Numbered(99)},
        SplitCase{"CommaAfterWord99IsDropped", Join(Numbered(98)) + " end, more words here",
                  Concat(Numbered(98), {"end"})},
        SplitCase{"FullStopAfter99WordsIsDropped", Join(Numbered(99)) + ".", Numbered(99)},
        SplitCase{"ExactlyFullWithoutLoss", Join(Numbered(99)), Numbered(99)},
        SplitCase{"TwoEntriesHoldNothing", "a b", {}, 2},
        SplitCase{"FiveEntriesHoldThree", "a, b c", {"a", ",", "b"}, 5},
        SplitCase{"LargeListKeepsAll", Join(Numbered(300)) + ".", Concat(Numbered(300), {"."}),
                  400}),
    CaseName<SplitCase>);

TEST(SplitWordsSmallList, GrowsToTwoEntriesHoldingOnlyTheEndEntry)
{
    // Lists of 0 or 1 entries are grown to 2, which still hold no item, only the end entry.
    for (std::size_t size : {0u, 1u}) {
        WordList list(size, kUnset);
        SplitWords("I love you.", list);
        // Asserts the size first so reading list[0] cannot go out of range.
        ASSERT_EQ(list.size(), 2u) << "list of " << size;
        EXPECT_EQ(list[0], "") << "list of " << size;
    }
}

// ---------------------------------------------------------------------------
// TidySpacing

struct TextCase {
    const char *name;
    std::string text;
    std::string result;
};

void PrintTo(const TextCase &c, std::ostream *os) { *os << c.name; }

// Runs `rewrite`, one of the routines that change a text in place, on the
// case's text and compares with its result.
void ExpectRewrite(void (*rewrite)(std::string &), const TextCase &c)
{
    std::string text = c.text;
    rewrite(text);
    // Compares Visible forms so a mismatch in control bytes or bytes above 127 is readable in the
    // failure message.
    EXPECT_EQ(Visible(text), Visible(c.result)) << "text '" << Visible(c.text) << "'";
}

class TidySpacingTest : public testing::TestWithParam<TextCase> {};

TEST_P(TidySpacingTest, Tidies) { ExpectRewrite(TidySpacing, GetParam()); }

// The expected tidying is as follows. Runs of spaces shrink to one and the ends are trimmed. Full
// stops, commas, question marks and exclamation marks join the word before them. Parentheses keep
// their spaces. Double quotes and lone apostrophes share one open/closed flag: an opening mark
// takes the space after it, and a closing mark takes the space before it. For example, " he said
// \" hi there \" ." becomes "he said \"hi there\".".
INSTANTIATE_TEST_SUITE_P(
    Sentences, TidySpacingTest,
    testing::Values(TextCase{"SpaceBeforeFullStop", " you love me .", "you love me."},
                    TextCase{"RunsOfSpaces", "  a   b  ", "a b"},
                    TextCase{"CommaAndExclamation", " hello , world !", "hello, world!"},
                    TextCase{"QuestionThenExclamation", " why ? !", "why?!"},
                    TextCase{"RunBeforeComma", "a  ,b", "a,b"},
                    TextCase{"FullStopStartingWord", " costs .50", "costs.50"},
                    TextCase{"ParenthesesKeepSpaces", " ( really ) love", "( really ) love"},
                    TextCase{"DoubleQuotesTakeInnerSpaces", " he said \" hi there \" .",
                             "he said \"hi there\"."},
                    TextCase{"TwoQuotations", " \" a \" \" b \"", "\"a\" \"b\""},
                    TextCase{"ApostropheQuotation", " ' hello ' he said", "'hello' he said"},
                    TextCase{"LoneApostropheOpens", " the dogs ' bone", "the dogs 'bone"},
                    TextCase{"ApostropheInWordStays", " it's fine", "it's fine"},
                    TextCase{"LastApostropheOpensTakingNothing", " x '", "x '"},
                    TextCase{"FirstApostropheOpens", "' x", "'x"},
                    TextCase{"ApostropheClosesDoubleQuote", " \"It's 'x'\"", "\"It's'x'\""},
                    TextCase{"MixedMarksShareFlag", " I said \" it 's \" ok",
                             "I said \"it's \"ok"},
                    TextCase{"MarkAfterClosingMarkIsExamined", " \"a \"\" b", "\"a\"\"b"},
                    TextCase{"SingleSpace", " ", ""}, TextCase{"EmptyText", "", ""},
                    TextCase{"OpenQuotationAtEnd", " say \" hi", "say \"hi"}),
    CaseName<TextCase>);

// ---------------------------------------------------------------------------
// CapitalizeFirst

class CapitalizeFirstTest : public testing::TestWithParam<TextCase> {};

TEST_P(CapitalizeFirstTest, UpperCasesFirstCharacterOnly)
{
    ExpectRewrite(CapitalizeFirst, GetParam());
}

// Only a lowercase first byte changes; a mark, a digit, a capital or a byte above 127 in first
// place leaves the text as it is.
INSTANTIATE_TEST_SUITE_P(
    Texts, CapitalizeFirstTest,
    testing::Values(TextCase{"EmptyText", "", ""}, TextCase{"OneLetter", "a", "A"},
                    TextCase{"Sentence", "you love me.", "You love me."},
                    TextCase{"QuotationMarkFirst", "'hello' he said", "'hello' he said"},
                    TextCase{"DigitFirst", "3 apples", "3 apples"},
                    TextCase{"CapitalFirst", "Already", "Already"},
                    TextCase{"ByteAbove127First", "\xE9t\xE9", "\xE9t\xE9"}),
    CaseName<TextCase>);

// ---------------------------------------------------------------------------
// SwapPerson

class SwapPersonTest : public testing::TestWithParam<TextCase> {};

TEST_P(SwapPersonTest, Rewrites) { ExpectRewrite(SwapPerson, GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Sentences, SwapPersonTest,
    testing::Values(
        TextCase{"YouBeforeFullStopIsObject", "I love you.", "You love me."},
        TextCase{"YouAtEndIsSubject", "I love you", "You love I"},
        TextCase{"QuestionMarkIsNoCue", "Do you?", "Do I?"},
        TextCase{"QuestionWithI", "Did I hurt you?", "Did you hurt I?"},
        TextCase{"ExclamationIsCue", "you!", "Me!"},
        TextCase{"CommaIsCueAndAmBecomesAre", "Thank you, I am fine!", "Thank me, you are fine!"},
        TextCase{"IIsCue", "When I see you I smile.", "When you see me you smile."},
        TextCase{"ArticleIsCue", "I will give you a hug.", "You will give me a hug."},
        TextCase{"AreBeforeYou", "Are you happy?", "Am I happy?"},
        TextCase{"AreBeforeYouAnd", "Are you and I friends?", "Am me and you friends?"},
        TextCase{"AreAfterReplacedMe", "You and me are friends.", "Me and you are friends."},
        TextCase{"MineAndYours", "You are mine, and I am yours.", "I am yours, and you are mine."},
        TextCase{"FirstAmStays", "Am I late?", "Am you late?"},
        TextCase{"AmAfterNumberStays", "I wake at 7 am every day.", "You wake at 7 am every day."},
        TextCase{"AmAfterWordAndAfterNumber", "I am 7 am", "You are 7 am"},
        TextCase{"YoursOrMine", "is this yours or mine?", "Is this mine or yours?"},
        TextCase{"CapitalsReplacedInOwnCase", "YOU ARE MY FRIEND.", "I am your FRIEND."},
        TextCase{"SmallI", "i love you.", "You love me."},
        TextCase{"ContractionsMatchNoRule", "I'm sure you're right.", "I'm sure you're right."},
        TextCase{"DoubleQuotedWordsStay", "He said \"I love you\" to me.",
                 "He said \"I love you\" to you."},
        TextCase{"ApostropheQuotedWordsStay", "'I love you' he said", "'I love you' he said"},
        TextCase{"ApostropheWithoutLetterOpensQuotation", "the boys' toys are mine",
                 "The boys 'toys are mine"},
        TextCase{"UserSpacingNotKept", "  I   love   you .  ", "You love me."},
        TextCase{"EmptyText", "", ""}, TextCase{"SpacesOnly", "   ", ""},
        TextCase{"WorkedExample", "You are my friend.", "I am your friend."}),
    CaseName<TextCase>);

// Lines of more than 99 words and marks keep every one of them.
INSTANTIATE_TEST_SUITE_P(
    LongLines, SwapPersonTest,
    testing::Values(TextCase{"HundredTimesIKeepsEveryWord",
                             Join(std::vector<std::string>(100, "I")), "You" + Repeat(" you", 99)},
                    TextCase{"FullStopAfter98WordsAndYouIsKept", Join(Numbered(98)) + " you.",
                             "W" + Join(Numbered(98)).substr(1) + " me."},
                    TextCase{"ThirtySentencesKeepAll", Repeat("I love you. ", 30),
                             "You love me." + Repeat(" you love me.", 29)}),
    CaseName<TextCase>);

// Any byte string is a valid line.
INSTANTIATE_TEST_SUITE_P(
    BadInput, SwapPersonTest,
    testing::Values(TextCase{"TabOnly", "\t", "\t"},
                    TextCase{"OnlyMarks", "?!.,()\"'", "?!., ( ) \"'"},
                    TextCase{"FullStopsOnly", "....", "...."},
                    TextCase{"ApostropheOnly", "'", "'"}, TextCase{"DoubleQuoteOnly", "\"", "\""},
                    TextCase{"BytesAbove127", "I \xE9t\xE9 you.", "You \xE9t\xE9 me."},
                    TextCase{"BytesAbove127AroundYou", "\xE0 you \xFF", "\xE0 I \xFF"},
                    TextCase{"ControlCharactersStayInWords", "I\tlove you\r\n", "I\tlove you\r\n"},
                    TextCase{"NulByte", std::string("you\0 I", 6), std::string("You\0 you", 8)},
                    TextCase{"OpenDoubleQuote", "He said \"I love you", "He said \"I love you"},
                    TextCase{"OpenApostrophe", "'I love you", "'I love you"},
                    TextCase{"QuoteAtEnd", "I love \"", "You love \""}),
    CaseName<TextCase>);

// ---------------------------------------------------------------------------
// Lines of 100,000 characters: more characters than a 16-bit count holds, and
// more words and marks than a signed one (33,336 entries for the sentences,
// 100,000 for the apostrophes). How the time grows with the length of such
// lines is measured in bench/personswap_bench.cpp, from 0.1 to 1 MB.

TEST(HundredThousandCharacters, SentencesAreAllSwapped)
{
    // 100,000 / 12 is 8,333 by integer division, and the + 1 makes 8,334 repetitions, or 100,008
    // characters, just over the target.
    const int times = 100'000 / 12 + 1;  // "I love you. " has 12 characters
    std::string text = Repeat("I love you. ", times);
    SwapPerson(text);
    // The trailing space of the last repetition is gone, so the expected text ends at "me.".
    EXPECT_EQ(text, "You love me." + Repeat(" you love me.", times - 1));
}

TEST(HundredThousandCharacters, ApostrophesPairUp)
{
    // Every apostrophe is an entry; each pair opens and closes a quotation.
    std::string text(100'000, '\'');
    // Each apostrophe is its own entry, and they alternate between opening and closing. Each
    // opening one takes the space after it, giving 50,000 "''" pairs separated by single spaces.
    SwapPerson(text);
    EXPECT_EQ(text, Join(std::vector<std::string>(50'000, "''")));
}

TEST(HundredThousandCharacters, EveryByteValueLeavesTidySpacing)
{
    // 100,000 / 256 + 1 gives 391 repetitions, so every byte value occurs in every position
    // pattern many times.
    std::string text = Repeat(test::AllBytes(), 100'000 / 256 + 1);
    SwapPerson(text);
    ASSERT_FALSE(text.empty());
    // Only the spacing rules are checked here, because the swapped content of arbitrary bytes has
    // no simple expected form: no double space, and no space at either end.
    EXPECT_EQ(text.find("  "), std::string::npos);
    EXPECT_NE(text.front(), ' ');
    EXPECT_NE(text.back(), ' ');
}

// ---------------------------------------------------------------------------
// Lines of a million characters

TEST(MillionCharacters, SplitWordsStopsAtFullList)
{
    WordList list(101, kUnset);
    // 400,000 repetitions of "ab " make 1.2 million characters, yet only 99 words are stored
    // (entries 0–98), the end entry is at 99, and entry 100 stays kUnset.
    SplitWords(Repeat("ab ", 400'000), list);
    EXPECT_EQ(list[98], "ab");
    EXPECT_EQ(list[99], "");
    EXPECT_EQ(list[100], kUnset);
}

TEST(MillionCharacters, SpacesVanish)
{
    // A text of spaces only trims to the empty string, at any length.
    std::string text(1'000'000, ' ');
    TidySpacing(text);
    EXPECT_EQ(text, "");
}

}  // namespace
}  // namespace qv
