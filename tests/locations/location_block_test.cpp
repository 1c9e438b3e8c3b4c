/*
 * Checks the plain text functions behind the locations block in the settings file.
 * ReadLocationSettings splits a settings text into the text kept in front of the block and five
 * picture and text entries, and BuildSettingsText writes them back as "LocationN=picture,text,"
 * lines. Most tests go round trip: build, read the result, build again, and expect the same table
 * and the same bytes. So reader and writer must agree on where a field ends. Further helpers find
 * the front text, the rows that will read back otherwise, the rows that hold a comma, bare picture
 * names and the paths under the Locations folder.
 */
#include "locations/location_block.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace qv {
namespace {

using namespace std::string_literals;

// Always gives five entries; rows left out stay empty entries, which is what the reader gives for
// a row whose key is absent.
LocationTable Rows(LocationEntry r1, LocationEntry r2 = {}, LocationEntry r3 = {},
                   LocationEntry r4 = {}, LocationEntry r5 = {})
{
    return {std::move(r1), std::move(r2), std::move(r3), std::move(r4), std::move(r5)};
}

// Flattens a table to "[picture|text]" per entry, so a failed comparison prints the fields. For
// example, Rows({"a", "b"}) gives "[a|b][|][|][|][|]".
std::string Describe(const LocationTable &table)
{
    std::string out;
    for (const auto &entry : table)
        out += "[" + entry.PictureName + "|" + entry.LocationText + "]";
    return out;
}

// Written in exactly the form BuildSettingsText produces, each line ending in a comma and CR LF.
// The empty row 3 and the blanks around row 5's text check that fields are neither skipped nor
// trimmed.
const std::string kFullBlock =
    "Location1=beach.jpg,On the beach,\r\n"
    "Location2=hall.bmp,In the hall,\r\n"
    "Location3=,,\r\n"
    "Location4=garden.JPG,Garden,\r\n"
    "Location5=x.bmp, spaced text ,\r\n";
// The table that reading kFullBlock gives, and that building from it must turn back into
// kFullBlock.
const LocationTable kFullTable =
    Rows({"beach.jpg", "On the beach"}, {"hall.bmp", "In the hall"}, {"", ""},
         {"garden.JPG", "Garden"}, {"x.bmp", " spaced text "});

// The name becomes the gtest parameter name, so it must stay a valid identifier and unique across
// the cases.
struct ReadCase {
    const char *name;
    std::string text;
    std::string optOther;
    LocationTable table;
};

class ReadSettings : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadSettings, GivesTheKeptTextAndTheFiveEntries)
{
    const ReadCase &c = GetParam();
    const LocationSettings settings = ReadLocationSettings(c.text);
    EXPECT_EQ(settings.OptOther, c.optOther);
    EXPECT_EQ(Describe(settings.table), Describe(c.table));
}

// The key is found anywhere, in any letter case, and only at its first occurrence; anything before
// "Location1=" is kept in front. A field runs to its comma even across lines. For example,
// "Location1=a,b,c,d\r\n" gives picture "a" and text "b", and the rest is dropped. Without
// "Location1=" the whole text is kept, less the lines of the other keys, and CR LF is added unless
// it already ends in CR LF. A lone LF at the end does not count as a line end.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadSettings,
    testing::Values(
        ReadCase{"WorkedExampleFirstLine", "Location1=beach.jpg,On the beach,\r\n", "",
                 Rows({"beach.jpg", "On the beach"})},
        ReadCase{"FullBlockAfterOtherSettings", "Volume=3\r\n  Name = Vemi \r\n\r\n" + kFullBlock,
                 "Volume=3\r\n  Name = Vemi \r\n\r\n", kFullTable},
        ReadCase{"KeysInAnyLetterCase",
                 "LOCATION1=a.bmp,A,\r\nlocation2=b.jpg,B,\r\nLoCaTiOn3=c,C,\r\n"
                 "lOCATION4=d,D,\r\nLocation5=e,E,\r\n",
                 "", Rows({"a.bmp", "A"}, {"b.jpg", "B"}, {"c", "C"}, {"d", "D"}, {"e", "E"})},
        ReadCase{"LettersRightBeforeTheKeyStayInFront", "xyzLocation1=a,b,\r\n", "xyz",
                 Rows({"a", "b"})},
        // The line with the key in front stays out of the kept text.
        ReadCase{"EachKeyAtItsFirstOccurrence",
                 "Location2=first.bmp,First,\r\nLocation1=a,A,\r\nLocation2=second,Second,\r\n",
                 "", Rows({"a", "A"}, {"first.bmp", "First"})},
        ReadCase{"TextEndsAtTheSecondComma", "Location1=a,b,c,d\r\n", "", Rows({"a", "b"})},
        ReadCase{"FieldsRunAcrossLinesToTheirCommas", "Location1=a\r\nb,c\r\nd,\r\n", "",
                 Rows({"a\r\nb", "c\r\nd"})},
        ReadCase{"EveryByteValueKept", "Location1=\xE9t\xE9.jpg,caf\xE9\0\xFF\t,\r\n"s, "",
                 Rows({"\xE9t\xE9.jpg", "caf\xE9\0\xFF\t"s})},
        ReadCase{"MissingRowKeyGivesEmptyFields",
                 "Location1=a,A,\r\nLocation2=b,B,\r\nLocation4=d,D,\r\nLocation5=e,E,\r\n", "",
                 Rows({"a", "A"}, {"b", "B"}, {}, {"d", "D"}, {"e", "E"})},
        // A field whose comma is missing runs to the end of the text, less one
        // closing CR LF.
        ReadCase{"KeyWithoutCommasAtTheEnd", "Location1=a,A,\r\nLocation5=abc", "",
                 Rows({"a", "A"}, {}, {}, {}, {"abc", ""})},
        ReadCase{"KeyWithoutCommasBeforeTheClosingLineEnd",
                 "Location1=a,A,\r\nLocation5=pic.jpg\r\n", "",
                 Rows({"a", "A"}, {}, {}, {}, {"pic.jpg", ""})},
        ReadCase{"KeyWithOneCommaKeepsBothFields", "Location1=a,A,\r\nLocation5=pic.jpg,text", "",
                 Rows({"a", "A"}, {}, {}, {}, {"pic.jpg", "text"})},
        ReadCase{"KeyWithOneCommaBeforeTheClosingLineEnd",
                 "Location1=a,A,\r\nLocation5=pic.jpg,Five\r\n", "",
                 Rows({"a", "A"}, {}, {}, {}, {"pic.jpg", "Five"})},
        ReadCase{"OnlyOneClosingLineEndIsLeftOut", "Location1=a,b\r\nc\r\n\r\n", "",
                 Rows({"a", "b\r\nc\r\n"})},
        ReadCase{"CommaRightBeforeTheClosingLineEnd", "Location1=a,\r\n", "", Rows({"a", ""})},
        ReadCase{"LoneLineFeedAtTheEndIsKept", "Location1=a\n", "", Rows({"a\n", ""})},
        ReadCase{"KeyAsTheLastCharacters", "Location1=", "", Rows({})},
        ReadCase{"KeyBeforeTheClosingLineEnd", "Location1=\r\n", "", Rows({})},
        ReadCase{"NoFirstKeyKeepsTheWholeTextAndAddsALineEnd", "[Vemi]\r\nSpeed=2",
                 "[Vemi]\r\nSpeed=2\r\n", Rows({})},
        ReadCase{"NoFirstKeyWholeTextAlreadyEndingInALineEnd", "Speed=2\r\nVoice=1\r\n",
                 "Speed=2\r\nVoice=1\r\n", Rows({})},
        ReadCase{"NoFirstKeyTheLinesOfOtherKeysLeftOut",
                 "Speed=2\r\nLocation2=b,B,\r\nlocation3=c,C,\r\nVoice=1",
                 "Speed=2\r\nVoice=1\r\n", Rows({}, {"b", "B"}, {"c", "C"})},
        ReadCase{"NoFirstKeyLoneLineFeedAtTheEnd", "Speed=2\n", "Speed=2\n\r\n", Rows({})},
        ReadCase{"EmptyText", "", "", Rows({})}),
    [](const testing::TestParamInfo<ReadCase> &info) { return std::string(info.param.name); });

// A row whose commas are missing is read by the rules above. When it is written back, it gets both
// commas, and reading that output gives the same table again.
TEST(ReadLocationSettings, FieldsWithoutTheirCommasAreWrittenBackWhole)
{
    const std::string front =
        "Location1=a,A,\r\nLocation2=b,B,\r\nLocation3=c,C,\r\n"
        "Location4=d,D,\r\n";
    const struct {
        const char *lastLine;
        const char *written;
    } cases[] = {
        {"Location5=pic.jpg,Five\r\n", "Location5=pic.jpg,Five,\r\n"},
        {"Location5=pic.jpg\r\n", "Location5=pic.jpg,,\r\n"},
        {"Location5=pic.jpg", "Location5=pic.jpg,,\r\n"},
    };
    for (const auto &c : cases) {
        const LocationSettings read = ReadLocationSettings(front + c.lastLine);
        const std::string written = BuildSettingsText(read.OptOther, read.table);
        EXPECT_EQ(written, front + c.written) << c.lastLine;
        EXPECT_EQ(ReadLocationSettings(written).table, read.table) << c.lastLine;
    }
}

// The key is 10 characters, "beach.jpg" 9, a comma, "On the beach" 12 and a comma: 33 in all
// before CR LF. ReadLocationEntry reads one row by its number; rows with no key give empty
// entries.
TEST(ReadLocationEntry, WorkedExampleFieldsAndOtherRowsEmpty)
{
    const std::string text = "Location1=beach.jpg,On the beach,\r\n";
    ASSERT_EQ(text.size(), 35u);  // 33 characters and CR LF
    EXPECT_EQ(ReadLocationEntry(text, 1), (LocationEntry{"beach.jpg", "On the beach"}));
    // Rows are numbered from 1, so every row after the first is checked.
    for (int row = 2; row <= kLocationRows; ++row)
        EXPECT_EQ(ReadLocationEntry(text, row), LocationEntry{}) << row;
}

// The kept text is written as it stands, and all five lines are written even for an empty table.
TEST(BuildSettingsText, KeptTextThenFiveLinesEachEndingInCommaAndLineEnd)
{
    EXPECT_EQ(BuildSettingsText("Volume=3\r\n", kFullTable), "Volume=3\r\n" + kFullBlock);
    // An empty table still writes every key, each with two empty fields.
    EXPECT_EQ(BuildSettingsText("", LocationTable{}),
              "Location1=,,\r\nLocation2=,,\r\nLocation3=,,\r\nLocation4=,,\r\nLocation5=,,\r\n");
}

// These cases hold bytes above 127, a zero byte, blank fields and CR LF inside a text. The reader
// has to give all of them back unchanged, because only commas end a field.
TEST(BuildSettingsText, WhatIsWrittenReadsBackTheSameAndWritesTheSameBytesAgain)
{
    const struct {
        const char *name;
        std::string optOther;
        LocationTable table;
    } cases[] = {
        {"Full", "Volume=3\r\n\r\n", kFullTable},
        {"Empty", "", LocationTable{}},
        {"HighBytesAndLineEnds", "\xFF\x01 x\r\n"s,
         Rows({"\xE9.jpg", "a\r\nb"}, {"", "t"}, {"p", ""}, {" ", " "}, {"\0"s, "\xA0"})},
    };
    for (const auto &c : cases) {
        const std::string written = BuildSettingsText(c.optOther, c.table);
        const LocationSettings back = ReadLocationSettings(written);
        EXPECT_EQ(back.OptOther, c.optOther) << c.name;
        EXPECT_EQ(Describe(back.table), Describe(c.table)) << c.name;
        EXPECT_EQ(BuildSettingsText(back.OptOther, back.table), written) << c.name;
    }
}

TEST(TextInFrontOfBlock, SavingAFileWithoutTheBlockKeepsAllOfItButTheLinesOfKeys)
{
    // Nothing else of a file without "Location1=" is lost: it stands in front
    // of the block that follows, and a second save keeps exactly that.
    const std::string original = "[Vemi]\r\nLocation2=x,y,\r\nSpeed=2";
    // The first save drops the "Location2=x,y," line and adds CR LF after "Speed=2", so the block
    // starts on a line of its own.
    const std::string first = BuildSettingsText(TextInFrontOfBlock(original), LocationTable{});
    const std::string kept = "[Vemi]\r\nSpeed=2\r\nLocation1=";
    EXPECT_EQ(first.substr(0, kept.size()), kept);
    // Reading the saved text again finds "Location1=", so its front is exactly what was kept the
    // first time, and a second save changes nothing.
    EXPECT_EQ(BuildSettingsText(TextInFrontOfBlock(first), LocationTable{}), first);
}

// A file as the user had it, the texts NEW1 to NEW5 typed into the rows (the
// picture names as read), "Save Settings": the text written, less the block,
// and the rows that the next load reads otherwise than typed, which the user
// is told of.
TEST(SaveSettings, WhatIsWrittenIsWhatTheNextLoadReads)
{
    // Rows 2 to 5 with no row 1, so these files go through the path for files without the first
    // key.
    const std::string block2to5 =
        "Location2=a.jpg,b,\r\nLocation3=c.jpg,d,\r\nLocation4=e.jpg,f,\r\nLocation5=g.jpg,h,\r\n";
    // rowsReadOtherwise names the rows whose key also stands earlier in the written text. The
    // reader takes the first occurrence, so those rows come back as that earlier text and not as
    // typed. In "KeyInsideAnEntrysText", typing "a Location4=x" into row 1 puts a row 4 key ahead
    // of the real one, so row 4 is listed.
    const struct {
        const char *name;
        std::string file;
        std::string front;  // what the save writes in front of the block
        std::vector<int> rowsReadOtherwise;
        std::string typedRow1 = "NEW1";
    } cases[] = {
        {"NoLocation1", "Sound=1\r\n" + block2to5 + "Voice=2\r\n", "Sound=1\r\nVoice=2\r\n", {}},
        {"NoLocation1NoClosingLineEnd",
         "Sound=1\r\n" + block2to5 + "Voice=2",
         "Sound=1\r\nVoice=2\r\n",
         {}},
        {"KeysInAnotherLetterCase",
         "Sound=1\r\nLOCATION2=a,b,\r\nlocation3=c,d,\r\nLoCaTiOn5=e,f,\r\nVoice=2\r\n",
         "Sound=1\r\nVoice=2\r\n",
         {}},
        {"KeyLinesInFrontOfLocation1",
         "location4=x,y,\r\nSound=1\r\nLocation2=p,q,\r\nLocation1=a,A,\r\n",
         "Sound=1\r\n",
         {}},
        {"KeyInsideAnotherLine",
         "Note=see Location3=c.jpg,d,\r\nLocation2=a,b,\r\n",
         "Note=see Location3=c.jpg,d,\r\n",
         {3}},
        {"KeysInsideOtherLinesInFrontOfLocation1",
         "x Location2=a,b,\r\ny location5=c,d,\r\nLocation1=p,q,\r\n",
         "x Location2=a,b,\r\ny location5=c,d,\r\n",
         {2, 5}},
        {"KeyAfterTheBlock",
         "Sound=1\r\nLocation1=p,q,\r\n" + block2to5 + "Location3=late,x,\r\nVoice=2\r\n",
         "Sound=1\r\n",
         {}},
        {"KeyInsideAnEntrysText", "Location1=p,q,\r\n" + block2to5, "", {4}, "a Location4=x"},
        {"LinesEndingInLineFeedsOnly",
         "Sound=1\nLocation2=a,b,\nVoice=2\n",
         "Sound=1\nVoice=2\n\r\n",
         {}},
    };
    for (const auto &c : cases) {
        // Starting from what the file reads keeps the picture names as they are, so only the typed
        // texts differ.
        LocationTable typed = ReadLocationSettings(c.file).table;
        for (int row = 1; row <= kLocationRows; ++row)
            typed[std::size_t(row - 1)].LocationText = "NEW" + std::to_string(row);
        typed[0].LocationText = c.typedRow1;

        const std::string front = TextInFrontOfBlock(c.file);
        EXPECT_EQ(front, c.front) << c.name;
        // The closing CR LF is added the way the editor's save writes the file, so the text
        // checked matches what would be on disk.
        const std::string written = BuildSettingsText(front, typed) + "\r\n";
        EXPECT_EQ(RowsReadBackOtherwise(written, typed), c.rowsReadOtherwise) << c.name;
        const LocationTable next = ReadLocationSettings(written).table;
        for (int row = 1; row <= kLocationRows; ++row) {
            // The count is 0 or 1, and it turns into whether this row is listed.
            const bool told =
                std::count(c.rowsReadOtherwise.begin(), c.rowsReadOtherwise.end(), row);
            // A row reads back as typed exactly when it is not among the rows the user is told of.
            EXPECT_EQ(next[std::size_t(row - 1)] == typed[std::size_t(row - 1)], !told)
                << c.name << ", row " << row;
        }
        // A second save writes the same bytes.
        EXPECT_EQ(BuildSettingsText(TextInFrontOfBlock(written), typed) + "\r\n", written)
            << c.name;
    }
}

// The result is a row number counted from 1, or 0 when every row can be stored. A comma in either
// field counts, since a comma ends a field when the text is read. In "FirstOfTwo", rows 4 and 5
// both hold a comma, and 4 is given.
TEST(FirstRowThatCannotBeStored, NamesTheFirstRowWithACommaInEitherField)
{
    const struct {
        const char *name;
        LocationTable table;
        int row;
    } cases[] = {
        {"NoCommas", kFullTable, 0},
        {"Empty", LocationTable{}, 0},
        {"CommaInText", Rows({}, {}, {"a.bmp", "Hall, west"}), 3},
        {"CommaInPicture", Rows({}, {"a,b.bmp", "x"}), 2},
        {"FirstOfTwo", Rows({}, {}, {}, {"", ","}, {",", ""}), 4},
    };
    for (const auto &c : cases) EXPECT_EQ(FirstRowThatCannotBeStored(c.table), c.row) << c.name;
}

// Only '/' counts as a separator here. A name that ends in '/' gives an empty bare name, and a
// name with no '/' is kept whole.
TEST(BarePictureName, TakesWhatFollowsTheLastSeparator)
{
    const struct {
        const char *fullName;
        const char *bare;
    } cases[] = {
        {"/Pictures/Beach.JPG", "Beach.JPG"},
        {"/d/a/b/c/view.bmp", "view.bmp"},
        {"/d/a/noextension", "noextension"},
        {"plain.bmp", "plain.bmp"},
        {"/pictures/", ""},
        {"", ""},
    };
    for (const auto &c : cases) EXPECT_EQ(BarePictureName(c.fullName), c.bare) << c.fullName;
}

// Plain names, including ones with blanks, leading dots or "...", are joined as folder +
// "Locations/" + name. An empty result means the name is not looked up at all: empty, ".", "..",
// any '/' or '\\', or a zero byte.
TEST(LocationPicturePath, LooksOnlyInsideTheLocationsFolder)
{
    const std::string folder = "/prog/";
    const struct {
        const char *name;
        std::string picture;
        std::string path;
    } cases[] = {
        {"Plain", "beach.jpg", "/prog/Locations/beach.jpg"},
        {"Blanks", " a b.bmp", "/prog/Locations/ a b.bmp"},
        {"Dots", "...", "/prog/Locations/..."},
        {"Hidden", ".beach.jpg", "/prog/Locations/.beach.jpg"},
        {"Empty", "", ""},
        {"Dot", ".", ""},
        {"DotDot", "..", ""},
        {"Parent", "../Options.Cfg", ""},
        {"Subfolder", "sub/a.bmp", ""},
        {"Absolute", "/etc/passwd", ""},
        {"Backslash", "..\\a.bmp", ""},
        {"ZeroByte", "..\0x"s, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LocationPicturePath(folder, c.picture), c.path) << c.name;
}

}  // namespace
}  // namespace qv
