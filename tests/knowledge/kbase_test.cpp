/*
 * Checks the text rules of the knowledge base against fixed expectations. It covers how raw text
 * is cut into facts at full stops, how one fact becomes a paragraph, and how the save path is
 * built. The cutting rules are a table of named cases run as one parameterised suite. Each case is
 * built with the `Facts` helper from the same list of facts the cut should yield.
 */
#include <gtest/gtest.h>

#include <string>

#include "knowledge/kbase.h"
#include "services/files.h"
#include "test_support.h"

namespace qv {
namespace {

using namespace std::string_literals;
using test::Facts;

// One row of the table: `name` labels the test, `text` is the input and `facts` is the expected
// output, already joined by `Facts`.
struct FactsCase {
    const char *name;
    std::string text;
    std::string facts;
};

class GetFactsTextTest : public testing::TestWithParam<FactsCase> {};

TEST_P(GetFactsTextTest, SplitsAtFullStops)
{
    EXPECT_EQ(GetFactsText(GetParam().text), GetParam().facts);
}

// Together the cases show the rule: a fact ends at each full stop, and the text after the last
// full stop is dropped. One following space, tab, CR or LF is swallowed. Any other byte starts the
// next fact.
INSTANTIATE_TEST_SUITE_P(
    Facts, GetFactsTextTest,
    testing::Values(
        FactsCase{"SentencesAndTheTailIsDropped", "One. Two. Three", Facts({"One.", "Two."})},
        FactsCase{"EmptyText", "", ""}, FactsCase{"NoFullStop", "no full stop here\r\n", ""},
        FactsCase{"OnlyAFullStop", ".", Facts({"."})},
        FactsCase{"FirstFactKeepsItsLeadingSpaces", "  Lead. Next.", Facts({"  Lead.", "Next."})},
        FactsCase{"OnlyOneSpaceIsDropped", "A.  B.", Facts({"A.", " B."})},
        FactsCase{"TabAndLfAreDropped", "A.\tB.\nC.", Facts({"A.", "B.", "C."})},
        FactsCase{"CrIsDroppedAndItsLfBeginsTheNextFact", "One.\r\nTwo.",
                  Facts({"One.", "\nTwo."})},
        FactsCase{"LineBreaksInsideAFactStay", "Line one\r\ngoes on. x",
                  Facts({"Line one\r\ngoes on."})},
        FactsCase{"SpaceAfterTheLastFullStop", "End. ", Facts({"End."})},
        // A character after a full stop that is not white space begins the
        // next fact instead of being lost.
        FactsCase{"DigitAfterAFullStop", "Pi is 3.14. Next.", Facts({"Pi is 3.", "14.", "Next."})},
        FactsCase{"LetterAfterAFullStop", "A.B.C.", Facts({"A.", "B.", "C."})},
        FactsCase{"FullStopsInARow", "Wait... Go.", Facts({"Wait.", ".", ".", "Go."})},
        FactsCase{"OtherBytesAfterAFullStop",
                  "A.\xA0"
                  "B.\x0b"
                  "C.\0D."s,
                  Facts({"A.",
                         "\xA0"
                         "B.",
                         "\x0b"
                         "C.",
                         "\0D."s})},
        FactsCase{"EveryByteValue", test::AllBytes(),
                  Facts({test::AllBytes().substr(0, '.' + 1)})}),
    [](const testing::TestParamInfo<FactsCase> &info) { return info.param.name; });

// The fact is followed by two CR LF pairs; an empty fact still yields them.
TEST(FactParagraph, AddsAnEmptyLineAfterTheFactUnchanged)
{
    EXPECT_EQ(FactParagraph("Cats purr."), "Cats purr.\r\n\r\n");
    EXPECT_EQ(FactParagraph(""), "\r\n\r\n");
    // The `s` suffix keeps the embedded NUL, which a plain C string literal would cut short.
    EXPECT_EQ(FactParagraph(" \0x "s), " \0x \r\n\r\n"s);
}

TEST(KBaseSaveName, IsTheProgramFolderAndTheTitleAsItStands)
{
    // The folder and title are joined as they stand: no separator is inserted and no extension is
    // added.
    EXPECT_EQ(KBaseSaveName("/data/tool/", "facts.kba"), "/data/tool/facts.kba");
    EXPECT_EQ(KBaseSaveName("/data/tool/", "facts"), "/data/tool/facts");
}

}  // namespace
}  // namespace qv
