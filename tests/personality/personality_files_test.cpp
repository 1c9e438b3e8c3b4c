/*
 * Tests the functions that lay out, encode, read and write a personality's file pair. MemoryLayout
 * and CutSection build and take apart the memory text's sections, EncodePersonalityText and
 * DecodePersonalityText apply the byte substitution, and SavePersonalityFiles and
 * ReadPersonalityFiles write and read the .mem/.qas pair in a folder. The local Load helper
 * mirrors what a load leaves in the kept texts: it reads the pair, then cuts the two sections out
 * of the memory text. Other tests pin the bytes on disk against a table written out by hand, and
 * check that failed, killed or simultaneous saves leave the pair of a single save.
 */
#include "personality/personality_files.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "personality/substitution.h"
#include "test_support.h"

namespace qv {
namespace {

using Result = PersonalitySaveOutcome::Result;
using test::FileSizeLimit;
using test::Repeat;

// The line end each save appends, and the line break repeated to build expected texts.
const std::string kCrLf = "\r\n";

// What a load leaves in the four kept texts.
struct Loaded {
    FileStatus status;
    // fileName names the file a failed read is about; the four texts are empty when the read
    // fails.
    std::string fileName, memory, questions, matchWords, wontSay;
};

// Match words are cut before the wont-say section, both from the memory text; a section that is
// missing leaves its text empty, since CutSection leaves the body alone when it finds no header.
Loaded Load(const test::ProgramFolderFixture &folder, const std::string &name)
{
    PersonalityReadOutcome read = ReadPersonalityFiles(folder.Folder(), name);
    Loaded loaded{read.status,
                  read.fileName,
                  std::move(read.memory),
                  std::move(read.questionsAndAnswers),
                  {},
                  {}};
    CutSection(loaded.memory, kMatchWordsHeader, loaded.matchWords);
    CutSection(loaded.memory, kWontSayHeader, loaded.wontSay);
    return loaded;
}

TEST(MemoryLayout, WorkedExampleCutsBackStepByStep)
{
    std::string memory = MemoryLayout("Hi", "cat\r\n", "dog\r\n") + kCrLf;  // as read back
    // 53 bytes: "Hi" (2), 4, header (13), 2, "cat" (3), 6, header (10), 2, "dog" (3), 8.
    ASSERT_EQ(memory.size(), 53u);
    EXPECT_EQ(memory, "Hi" + Repeat(kCrLf, 2) + "* MatchWords:" + kCrLf + "cat" +
                          Repeat(kCrLf, 3) + "* WontSay:" + kCrLf + "dog" + Repeat(kCrLf, 4));

    std::string matchWords = "old", wontSay = "old";
    // The cut takes out the header, its CR LF and the body with its own CR LF (13 + 2 + 5 = 20
    // bytes, 53 down to 33); the blank line that ended the section stays.
    CutSection(memory, kMatchWordsHeader, matchWords);
    EXPECT_EQ(matchWords, "cat\r\n");
    EXPECT_EQ(memory, "Hi" + Repeat(kCrLf, 4) + "* WontSay:" + kCrLf + "dog" + Repeat(kCrLf, 4));
    EXPECT_EQ(memory.size(), 33u);

    // Likewise 10 + 2 + 5 = 17 bytes go, leaving "Hi" and 2 + 2 + 3 = 7 CR LF.
    CutSection(memory, kWontSayHeader, wontSay);
    EXPECT_EQ(wontSay, "dog\r\n");
    EXPECT_EQ(memory, "Hi" + Repeat(kCrLf, 7));
    EXPECT_EQ(memory.size(), 16u);
}

// EncodeMemoryLayout must give the same bytes as laying out first and encoding the whole, and must
// clear the flag when any text holds a code byte.
TEST(MemoryLayout, EncodedInOnePassLikeTheWholeLayout)
{
    // A byte that the substitution itself produces, so a text holding it cannot be carried.
    const std::string code(1, PersonalitySubstitution[0].code);
    const struct {
        const char *name;
        std::string memory, matchWords, wontSay;
        bool clean;
    } cases[] = {
        {"plain", "Hi", "cat\r\n", "dog\r\n", true},
        {"CR and LF at every joint", "a\r", "\nb\r", "\n", true},
        {"empty texts", "", "", "", true},
        {"code in the general text", "a" + code, "", "", false},
        {"code in the match words", "", code, "", false},
        {"code in the wont say data", "", "", "\r\n" + code, false},
    };
    for (const auto &c : cases) {
        // Starts at the opposite of the expected value, so the check proves the call sets it.
        bool clean = !c.clean;
        EXPECT_EQ(EncodeMemoryLayout(c.memory, c.matchWords, c.wontSay, clean),
                  EncodePersonalityText(MemoryLayout(c.memory, c.matchWords, c.wontSay),
                                        LineBreakCode::Used))
            << c.name;
        EXPECT_EQ(clean, c.clean) << c.name;
    }
}

TEST(CutSection, CasesOfHeaderAndBody)
{
    const struct {
        const char *name;
        std::string memory, body, memoryAfter;
        bool cut;
    } cases[] = {
        {"no header", "just text\r\n", "", "just text\r\n", false},
        {"header without line end", "a\r\n* MatchWords:", "", "a\r\n* MatchWords:", false},
        {"blank before line end", "* MatchWords: \r\nx\r\n", "", "* MatchWords: \r\nx\r\n", false},
        {"other letter case", "* matchwords:\r\nx\r\n", "", "* matchwords:\r\nx\r\n", false},
        {"empty body", "a\r\n* MatchWords:\r\n\r\nb", "", "a\r\n\r\nb", true},
        {"no blank line after it", "a\r\n* MatchWords:\r\nx\r\ny", "x\r\ny", "a\r\n", true},
        {"header at the start", "* MatchWords:\r\nx\r\n\r\nrest", "x\r\n", "\r\nrest", true},
        {"blank line ends the text", "a* MatchWords:\r\nx\r\n\r\n", "x\r\n", "a\r\n", true},
        {"first occurrence counts", "* MatchWords:\r\n\r\nline\r\n\r\n* MatchWords:\r\nx\r\n\r\n",
         "", "\r\nline\r\n\r\n* MatchWords:\r\nx\r\n\r\n", true},
    };
    for (const auto &c : cases) {
        std::string memory = c.memory;
        // A body preset to "before" shows that an uncut case leaves it untouched.
        std::string body = "before";
        CutSection(memory, kMatchWordsHeader, body);
        EXPECT_EQ(memory, c.memoryAfter) << c.name;
        EXPECT_EQ(body, c.cut ? c.body : "before") << c.name;
    }
}

TEST(PersonalityFiles, SaveWritesTheEncodedPairAndLoadGivesItBack)
{
    test::ProgramFolderFixture folder;
    std::string general;
    // Every byte except the codes and CR or LF, so all other bytes must pass through encoding
    // unchanged.
    for (char c : test::AllBytes())
        if (!IsPersonalityCode(c, LineBreakCode::Used) && c != '\r' && c != '\n') general += c;
    general += "\r\nline two\r\n";
    const std::string questions = "\r\n#What is my name?&Sam.%\r\n#Am I happy?&Yes%";
    const PersonalityContent content{general, questions, "cat\r\n", "dog\r\n"};

    const PersonalitySaveOutcome saved = SavePersonalityFiles(folder.Folder(), "Sam", content);
    ASSERT_EQ(saved.result, Result::Saved) << saved.fileName << ": " << saved.reason;

    const std::string memoryFile = test::ReadBytes(folder.Path("Sam.mem"));
    EXPECT_EQ(memoryFile, EncodePersonalityText(MemoryLayout(general, "cat\r\n", "dog\r\n"),
                                                LineBreakCode::Used) +
                              kCrLf);
    // All line breaks inside the memory text are encoded, so the only CR LF left is the file's own
    // at the end.
    EXPECT_EQ(memoryFile.find(kCrLf), memoryFile.size() - 2) << "one CR LF, at the end";
    const std::string questionFile = test::ReadBytes(folder.Path("Sam.qas"));
    EXPECT_EQ(questionFile, EncodePersonalityText(questions, LineBreakCode::NotUsed) + kCrLf);
    EXPECT_EQ(test::ListFolder(folder.Folder()), "Sam.mem Sam.qas");

    // The round trip: the sections come back, the texts grow by their line breaks.
    Loaded loaded = Load(folder, "Sam");
    ASSERT_TRUE(loaded.status) << loaded.status.reason;
    // One round adds seven CR LF to the general text and one to the questions.
    EXPECT_EQ(loaded.memory, general + Repeat(kCrLf, 7));
    EXPECT_EQ(loaded.questions, questions + kCrLf);
    EXPECT_EQ(loaded.matchWords, "cat\r\n");
    EXPECT_EQ(loaded.wontSay, "dog\r\n");

    // And each further save and load adds the same again.
    ASSERT_EQ(
        SavePersonalityFiles(folder.Folder(), "Sam",
                             {loaded.memory, loaded.questions, loaded.matchWords, loaded.wontSay})
            .result,
        Result::Saved);
    loaded = Load(folder, "Sam");
    // The second round adds as much again: fourteen and two.
    EXPECT_EQ(loaded.memory, general + Repeat(kCrLf, 14));
    EXPECT_EQ(loaded.questions, questions + Repeat(kCrLf, 2));
}

// Bytes written as pairs of hex digits (upper case), spaces between them ignored.
std::string FromHex(std::string_view hex)
{
    std::string bytes;
    int high = -1;
    for (const char c : hex) {
        if (c == ' ') continue;
        // '0' to '9' give 0 to 9, 'A' to 'F' give 10 to 15; lower-case letters are not handled.
        const int digit = c <= '9' ? c - '0' : c - 'A' + 10;
        // high holds the first digit of a pair, or -1 when none is waiting; "2E" gives 2 * 16 + 14
        // = 46, and an odd digit left at the end is dropped.
        if (high < 0) {
            high = digit;
        } else {
            bytes += static_cast<char>(high * 16 + digit);
            high = -1;
        }
    }
    return bytes;
}

// The files already on disk were written with this table: it is written out
// here, and so are the bytes of a small personality, so that no change to the
// table can pass unseen.
TEST(PersonalityFiles, BytesOnDiskFollowTheTableWrittenOutByHand)
{
    const struct {
        char character;
        unsigned char code;
    } table[] = {{' ', 0x01}, {'e', 0x02}, {'t', 0x03}, {'a', 0x04}, {'o', 0x05},
                 {'i', 0x06}, {'n', 0x07}, {'s', 0x0B}, {'h', 0x0C}, {'r', 0x0E},
                 {'d', 0x0F}, {'l', 0x10}, {'u', 0x11}};
    const std::string lineBreakCode = "\x12";

    // Each byte on its own: a table character becomes its code and back, every
    // other byte stays itself both ways (the line-break code aside).
    for (int b = 0; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        std::string encoded = byte, decoded = byte;
        for (const auto &entry : table) {
            // The expected bytes are worked out from the table alone, not from the code under
            // test.
            if (entry.character == byte[0])
                encoded = std::string(1, static_cast<char>(entry.code));
            if (entry.code == b) decoded = std::string(1, entry.character);
        }
        for (const auto lineBreaks : {LineBreakCode::Used, LineBreakCode::NotUsed}) {
            const bool used = lineBreaks == LineBreakCode::Used;
            EXPECT_EQ(EncodePersonalityText(byte, lineBreaks), encoded) << b << " " << used;
            // With the line-break code in use, its byte decodes to CR LF; otherwise it decodes
            // like any other byte.
            EXPECT_EQ(DecodePersonalityText(byte, lineBreaks),
                      used && byte == lineBreakCode ? kCrLf : decoded)
                << b << " " << used;
        }
    }
    // CR LF becomes the single line-break byte only when that code is used.
    EXPECT_EQ(EncodePersonalityText(kCrLf, LineBreakCode::Used), lineBreakCode);
    EXPECT_EQ(EncodePersonalityText(kCrLf, LineBreakCode::NotUsed), kCrLf);

    // A small personality with every character of the table, and its two files.
    const std::string general = "Ted hears a lion out.";
    const std::string questions = "\r\n#Who is it?&Ed.%";
    const std::string memoryFile = FromHex(
        // "Ted hears a lion out.", CR LF CR LF
        "54 02 0F 01 0C 02 04 0E 0B 01 04 01 10 06 05 07 01 05 11 03 2E  12 12"
        // "* MatchWords:", CR LF, "cat", CR LF, CR LF CR LF
        "2A 01 4D 04 03 63 0C 57 05 0E 0F 0B 3A  12  63 04 03  12 12 12"
        // "* WontSay:", CR LF, "dog", CR LF, CR LF CR LF
        "2A 01 57 05 07 03 53 04 79 3A  12  0F 05 67  12 12 12"
        // the line end of the file, not encoded
        "0D 0A");
    const std::string questionFile = FromHex(
        // CR LF, "#Who is it?&Ed.%", the line end of the file
        "0D 0A  23 57 0C 05 01 06 0B 01 06 03 3F 26 45 0F 2E 25  0D 0A");

    test::ProgramFolderFixture folder;
    // A save must write exactly the bytes written out above.
    const PersonalitySaveOutcome saved =
        SavePersonalityFiles(folder.Folder(), "Ted", {general, questions, "cat\r\n", "dog\r\n"});
    ASSERT_EQ(saved.result, Result::Saved) << saved.fileName << ": " << saved.reason;
    EXPECT_EQ(test::ReadBytes(folder.Path("Ted.mem")), memoryFile);
    EXPECT_EQ(test::ReadBytes(folder.Path("Ted.qas")), questionFile);

    // Read from files that no save wrote.
    test::WriteBytes(folder.Path("Ann.mem"), memoryFile);
    test::WriteBytes(folder.Path("Ann.qas"), questionFile);
    const Loaded loaded = Load(folder, "Ann");
    ASSERT_TRUE(loaded.status) << loaded.status.reason;
    EXPECT_EQ(loaded.memory, general + Repeat(kCrLf, 7));
    EXPECT_EQ(loaded.questions, questions + kCrLf);
    EXPECT_EQ(loaded.matchWords, "cat\r\n");
    EXPECT_EQ(loaded.wontSay, "dog\r\n");
}

// Each row lays files or folders in place of the two files and gives the expected outcome and
// texts.
TEST(PersonalityFiles, LoadCases)
{
    const std::string memoryBytes =
        EncodePersonalityText(MemoryLayout("Hi", "", "w\r\n"), LineBreakCode::Used) + kCrLf;
    const struct {
        const char *name;
        bool memoryIsFolder;
        const char *memory;     // nullptr: no file
        const char *questions;  // nullptr: no file
        bool questionsIsFolder;
        bool ok;
        const char *failedFile;
        std::string general, questionText, wontSay;
    } cases[] = {
        {"both files", false, "M", "Q", false, true, "", "Hi" + Repeat(kCrLf, 7), "q\r\n",
         "w\r\n"},
        {"no question file", false, "M", nullptr, false, true, "", "Hi" + Repeat(kCrLf, 7), "",
         "w\r\n"},
        {"no memory file", false, nullptr, "Q", false, false, "Ann.mem", "", "", ""},
        {"memory file is a folder", true, nullptr, "Q", false, false, "Ann.mem", "", "", ""},
        {"question file is a folder", false, "M", nullptr, true, false, "Ann.qas", "", "", ""},
        {"empty files", false, "", "", false, true, "", "", "", ""},
        {"plain files without the substitution", false, "plain\r\n* WontSay:\r\nx\r\n", "#a&b%",
         false, true, "", "plain\r\n", "#a&b%", "x\r\n"},
    };
    for (const auto &c : cases) {
        test::ProgramFolderFixture folder;
        if (c.memoryIsFolder) test::MakeFolder(folder.Path("Ann.mem"));
        if (c.memory)
            test::WriteBytes(folder.Path("Ann.mem"),
                             std::string(c.memory) == "M" ? memoryBytes : c.memory);
        if (c.questionsIsFolder) test::MakeFolder(folder.Path("Ann.qas"));
        if (c.questions)
            test::WriteBytes(folder.Path("Ann.qas"),
                             std::string(c.questions) == "Q"
                                 ? EncodePersonalityText("q", LineBreakCode::NotUsed) + kCrLf
                                 : c.questions);
        const Loaded loaded = Load(folder, "Ann");
        EXPECT_EQ(loaded.status.ok, c.ok) << c.name;
        // For a failed load only the named file and a non-empty reason are checked.
        if (!c.ok) {
            EXPECT_EQ(loaded.fileName, folder.Path(c.failedFile)) << c.name;
            EXPECT_FALSE(loaded.status.reason.empty()) << c.name;
            continue;
        }
        EXPECT_EQ(loaded.memory, c.general) << c.name;
        EXPECT_EQ(loaded.questions, c.questionText) << c.name;
        EXPECT_EQ(loaded.wontSay, c.wontSay) << c.name;
    }
}

// An empty name gives NoPersonality before any file is touched.
TEST(PersonalityFiles, SaveRefusesAnEmptyNameAndWritesNothing)
{
    test::ProgramFolderFixture folder;
    const PersonalitySaveOutcome outcome =
        SavePersonalityFiles(folder.Folder(), "", {"general", "q", "", ""});
    EXPECT_EQ(outcome.result, Result::NoPersonality);
    EXPECT_EQ(test::ListFolder(folder.Folder()), "");
}

// The first byte that cannot be carried is reported with its text, its position counted from 1,
// its line and its byte value, and neither old file changes.
TEST(PersonalityFiles, SaveRefusesACodeByteAndNamesWhereItStands)
{
    const std::string code(1, PersonalitySubstitution[3].code);
    const std::string lineCode(1, PersonalitySubstitution[kLineBreakEntry].code);
    const struct {
        const char *name;
        std::string general, questions, matchWords, wontSay;
        PersonalityText text;
        long position, line;
        unsigned char byte;
    } cases[] = {
        {"general text", "ab\r\ncd\r\ne" + code, "", "", "", PersonalityText::GeneralText, 10, 3,
         static_cast<unsigned char>(code[0])},
        {"question text", "ok", "\r\n#a" + lineCode + code, "", "",
         PersonalityText::QuestionsAndAnswers, 6, 2, static_cast<unsigned char>(code[0])},
        {"general text, line-break code", "ok" + lineCode, "", "", "",
         PersonalityText::GeneralText, 3, 1, 0x12},
        {"match words", "ok", "ok", "w" + code, "", PersonalityText::MatchWords, 2, 1,
         static_cast<unsigned char>(code[0])},
        {"wont say", "ok", "ok", "", "\r\n\r\n" + code, PersonalityText::WontSayData, 5, 3,
         static_cast<unsigned char>(code[0])},
    };
    for (const auto &c : cases) {
        test::ProgramFolderFixture folder;
        test::WriteBytes(folder.Path("Sam.mem"), "old memory");
        test::WriteBytes(folder.Path("Sam.qas"), "old questions");
        const PersonalitySaveOutcome outcome = SavePersonalityFiles(
            folder.Folder(), "Sam", {c.general, c.questions, c.matchWords, c.wontSay});
        ASSERT_EQ(outcome.result, Result::UncarriedCharacter) << c.name;
        EXPECT_EQ(outcome.character.text, c.text) << c.name;
        EXPECT_EQ(outcome.character.position, c.position) << c.name;
        EXPECT_EQ(outcome.character.line, c.line) << c.name;
        EXPECT_EQ(outcome.character.code, c.byte) << c.name;
        EXPECT_EQ(test::ReadBytes(folder.Path("Sam.mem")), "old memory") << c.name;
        EXPECT_EQ(test::ReadBytes(folder.Path("Sam.qas")), "old questions") << c.name;
    }
}

TEST(PersonalityFiles, AQuestionFileWithTheLineBreakCodeLoadsAndSavesUnchanged)
{
    // The question/answer file keeps its line breaks as they are, so it can
    // carry the line-break code as it stands.
    test::ProgramFolderFixture folder;
    const std::string lineCode(1, PersonalitySubstitution[kLineBreakEntry].code);
    const std::string questionFile =
        EncodePersonalityText("\r\n#Why" + lineCode + "?&So.%" + lineCode,
                              LineBreakCode::NotUsed) +
        kCrLf;
    test::WriteBytes(
        folder.Path("Sam.mem"),
        EncodePersonalityText(MemoryLayout("Hi", "", ""), LineBreakCode::Used) + kCrLf);
    test::WriteBytes(folder.Path("Sam.qas"), questionFile);

    const Loaded loaded = Load(folder, "Sam");
    ASSERT_TRUE(loaded.status) << loaded.status.reason;
    // The loaded question text still holds the byte rather than a line break.
    EXPECT_NE(loaded.questions.find(lineCode), std::string::npos);
    const PersonalitySaveOutcome saved =
        SavePersonalityFiles(folder.Folder(), "Sam",
                             {loaded.memory, loaded.questions, loaded.matchWords, loaded.wontSay});
    ASSERT_EQ(saved.result, Result::Saved);
    // The file as it was, and the line end that every save adds.
    EXPECT_EQ(test::ReadBytes(folder.Path("Sam.qas")), questionFile + kCrLf);
}

TEST(PersonalityFiles, FailedSaveKeepsTheOldPairWholeAndNamesTheFile)
{
    // 100000 bytes is far above the 4096-byte limit below, so that write stops partway.
    const std::string big(100000, 'y');
    const struct {
        const char *name;
        std::string personality;
        bool memoryIsFolder;
        bool limitFileSize;
        const char *failedFile;  // relative to the folder; nullptr: anything
    } cases[] = {
        {"folder in place of the memory file", "Sam", true, false, "Sam.mem"},
        {"file size limit reached midway", "Sam", false, true, "Sam.mem"},
        {"name the file system refuses", std::string(300, 'n'), false, false, nullptr},
    };
    for (const auto &c : cases) {
        test::ProgramFolderFixture folder;
        if (c.memoryIsFolder)
            test::MakeFolder(folder.Path(c.personality + ".mem"));
        else
            test::WriteBytes(folder.Path("Sam.mem"), "old memory");
        test::WriteBytes(folder.Path("Sam.qas"), "old questions");
        const std::string before = test::ListFolder(folder.Folder());

        PersonalitySaveOutcome outcome;
        {
            // The limit lives only inside this block, so the reads after it run without it.
            std::unique_ptr<FileSizeLimit> limit;
            if (c.limitFileSize) limit = std::make_unique<FileSizeLimit>(4096);
            outcome = SavePersonalityFiles(folder.Folder(), c.personality,
                                           {big, "new questions", "", ""});
        }
        ASSERT_EQ(outcome.result, Result::WriteFailed) << c.name;
        EXPECT_FALSE(outcome.reason.empty()) << c.name;
        if (c.failedFile) {
            EXPECT_EQ(outcome.fileName, folder.Path(c.failedFile)) << c.name;
        } else {
            // rfind with position 0 is a prefix test: the named file lies under the folder.
            EXPECT_EQ(outcome.fileName.rfind(folder.Folder(), 0), 0u) << c.name;
        }
        // Any temporary file the failed save made must be gone.
        EXPECT_EQ(test::ListFolder(folder.Folder()), before) << c.name << ": no stray file";
        EXPECT_EQ(test::ReadBytes(folder.Path("Sam.qas")), "old questions") << c.name;
        if (!c.memoryIsFolder) {
            EXPECT_EQ(test::ReadBytes(folder.Path("Sam.mem")), "old memory") << c.name;
        }
    }
}

// A save killed right after each change it makes to file names: the next
// load, or the next save, finds both files of one save, old or new.
TEST(PersonalityFiles, AKilledSaveLoadsAsOneSaveOldOrNew)
{
    const PersonalityContent oldPair{"old memory", "old questions", "", ""};
    const PersonalityContent newPair{"new memory", "new questions", "", ""};
    for (const bool loadFirst : {true, false}) {
        bool saveEnded = false;
        // k counts the name changes the save makes before it is killed; the loop stops at the
        // first k the save outlives, so every point is covered.
        for (int k = 1; !saveEnded; ++k) {
            test::ProgramFolderFixture folder;
            ASSERT_EQ(SavePersonalityFiles(folder.Folder(), "Sam", oldPair).result, Result::Saved);
            saveEnded = !test::KilledAfterChange(
                k, [&] { SavePersonalityFiles(folder.Folder(), "Sam", newPair); });
            // Here other saves run before any load; the first save of Sam after the kill must
            // settle it, so the old pair written last loads whole.
            if (!loadFirst) {
                ASSERT_EQ(SavePersonalityFiles(folder.Folder(), "Other", newPair).result,
                          Result::Saved);
                ASSERT_EQ(SavePersonalityFiles(folder.Folder(), "Sam", oldPair).result,
                          Result::Saved);
            }
            const Loaded loaded = Load(folder, "Sam");
            ASSERT_TRUE(loaded.status) << loaded.status.reason;
            const std::string pair = loaded.memory.substr(0, 3) + " " + loaded.questions;
            const std::string row = std::string(loadFirst ? "load" : "save") +
                                    " after a kill after change " + std::to_string(k);
            // A save that ended loads new; a later save of the old pair loads old; after a kill
            // with no save between, either whole pair is allowed.
            if (saveEnded || !loadFirst) {
                EXPECT_EQ(pair, saveEnded && loadFirst ? "new new questions\r\n"
                                                       : "old old questions\r\n")
                    << row;
            } else {
                EXPECT_TRUE(pair == "old old questions\r\n" || pair == "new new questions\r\n")
                    << row << ": " << pair;
            }
            // No temporary file survives in either order.
            EXPECT_EQ(test::ListFolder(folder.Folder()),
                      loadFirst ? "Sam.mem Sam.qas" : "Other.mem Other.qas Sam.mem Sam.qas")
                << row;
        }
    }
}

// A save of another user's killed midway: the load tells, and changes
// nothing; that user's own load settles it.
TEST(PersonalityFiles, AnotherUsersKilledSaveIsSettledByThatUser)
{
    // Only root can make a file owned by another user and run a save as that user.
    if (!test::RunsAsRoot()) GTEST_SKIP() << "not run without root: another user's save";
    test::ProgramFolderFixture folder;
    test::GiveToUnprivilegedUser(folder.Folder(), 0755);
    ASSERT_EQ(SavePersonalityFiles(folder.Folder(), "Sam", {"old memory", "old q", "", ""}).result,
              Result::Saved);
    for (const char *file : {"Sam.mem", "Sam.qas"})
        test::GiveToUnprivilegedUser(folder.Path(file), 0644);
    const auto killedMidway = test::RunAsUnprivilegedUser([&] {
        const bool killed = test::KilledAfterChange(6, [&] {
            SavePersonalityFiles(folder.Folder(), "Sam", {"new memory", "new q", "", ""});
        });
        return std::string(killed ? "killed" : "ended");
    });
    ASSERT_EQ(killedMidway, "killed");
    const std::string left = test::ListFolder(folder.Folder());

    const Loaded byRoot = Load(folder, "Sam");
    // Root's load refuses and leaves the folder exactly as the killed save left it.
    EXPECT_FALSE(byRoot.status);
    EXPECT_EQ(byRoot.status.reason,
              "Another user's save of this file did not end; that user's next load or save of "
              "it finishes it");
    EXPECT_EQ(byRoot.fileName, folder.Path("Sam.qas"));
    EXPECT_EQ(test::ListFolder(folder.Folder()), left);

    // The owner's own load finishes the killed save, restoring the old pair and the folder's two
    // files.
    const auto byUser = test::RunAsUnprivilegedUser([&] {
        const Loaded loaded = Load(folder, "Sam");
        return loaded.status ? loaded.memory.substr(0, 10) + " / " + loaded.questions
                             : loaded.status.reason;
    });
    EXPECT_EQ(byUser, "old memory / old q\r\n");
    EXPECT_EQ(test::ListFolder(folder.Folder()), "Sam.mem Sam.qas");
}

// Two processes save the same personality at the same time, again and again:
// both are told it is saved, and the pair is always that of one of them.
TEST(PersonalityFiles, TwoSavesAtOnceNeverMixThePair)
{
    test::ProgramFolderFixture folder;
    // Many rounds raise the chance that the two saves overlap.
    for (int round = 0; round < 100; ++round) {
        std::vector<pid_t> children;
        for (const char *tag : {"first", "second"}) {
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                const std::string memory = std::string(tag) + " memory";
                const std::string questions = std::string(tag) + " questions";
                const bool saved =
                    SavePersonalityFiles(folder.Folder(), "Sam", {memory, questions, "", ""})
                        .result == Result::Saved;
                ::_exit(saved ? 0 : 1);
            }
            children.push_back(child);
        }
        for (const pid_t child : children) {
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round;
        }
        const Loaded loaded = Load(folder, "Sam");
        ASSERT_TRUE(loaded.status) << loaded.status.reason;
        // The memory's first word names the save it came from, and the questions must carry the
        // same one.
        const std::string memoryTag = loaded.memory.substr(0, loaded.memory.find(' '));
        EXPECT_EQ(loaded.questions, memoryTag + " questions\r\n") << "round " << round;
    }
    EXPECT_EQ(test::ListFolder(folder.Folder()), "Sam.mem Sam.qas");
}

TEST(PersonalityFiles, SaveIntoAPathUnderARegularFileFails)
{
    test::ProgramFolderFixture folder;
    test::WriteBytes(folder.Path("plain"), "x");
    const PersonalitySaveOutcome outcome =
        SavePersonalityFiles(folder.Path("plain") + "/", "Sam", {"g", "q", "", ""});
    EXPECT_EQ(outcome.result, Result::WriteFailed);
    EXPECT_EQ(outcome.fileName, folder.Path("plain") + "/Sam.qas");
    EXPECT_EQ(test::ReadBytes(folder.Path("plain")), "x");
}

}  // namespace
}  // namespace qv
