#pragma once

// The two files of a personality, both in the program folder and both stored
// through the character substitution:
//   <name>.mem  the general text followed by the sections "* MatchWords:" and
//               "* WontSay:", line breaks encoded as well;
//   <name>.qas  the question/answer text, its line breaks kept as CR LF.
// WriteWholeFile adds one CR LF after each.

#include <string>
#include <string_view>

#include "services/files.h"

namespace qv {

inline constexpr std::string_view kMatchWordsHeader = "* MatchWords:";
inline constexpr std::string_view kWontSayHeader = "* WontSay:";
inline constexpr std::string_view kMemoryFileExtension = ".mem";
inline constexpr std::string_view kQuestionAnswerFileExtension = ".qas";

// The memory file's text before encoding: the general text, a blank line, the
// "* MatchWords:" header line and its body, a blank line, the "* WontSay:"
// header line and its body, and two line breaks.
std::string MemoryLayout(std::string_view memory, std::string_view matchWords,
                         std::string_view wontSayData);

// What the entry line adds to the general text: a line and a blank line.
std::string GeneralTextEntry(std::string_view line);

// A record of the question/answer text, added in two steps: the question step
// opens it on a new line (CR LF, "#", the question, "&"), the answer step
// closes it (the answer, "%"). Nothing is escaped.
struct QuestionAnswerRecord {
    static std::string QuestionStep(std::string_view question);
    static std::string AnswerStep(std::string_view answer);
};

// The memory file's text: MemoryLayout encoded with the line-break entry, built
// in one pass. `clean` becomes false when one of the three texts holds a code
// byte.
std::string EncodeMemoryLayout(std::string_view memory, std::string_view matchWords,
                               std::string_view wontSayData, bool &clean);

// Cuts the first section whose header stands in `memory` followed directly by
// CR LF: `body` becomes the lines after the header up to and including the CR
// LF before the next blank line (or the rest of the text when no blank line
// follows), and the header line and body leave `memory`, which keeps the blank
// line's second CR LF and what follows. Without such a header both stay as
// they are.
void CutSection(std::string &memory, std::string_view header, std::string &body);

// folder + name + extension.
std::string PersonalityFileName(const std::string &folder, std::string_view name,
                                std::string_view extension);

// Both files of a personality, read and decoded (the sections still in the
// memory text).
struct PersonalityReadOutcome {
    FileStatus status;
    std::string fileName;  // the file that could not be read
    std::string memory;
    std::string questionsAndAnswers;
};

// Reads the memory file and then the question/answer file, after settling a
// save of them that did not end (then a failure names the question/answer
// file, the first that a save writes). A missing
// question/answer file reads as the empty text; any other failure, of either
// file, reports that file and its reason and gives no texts. So does a pair
// whose texts the machine has not the memory to hold and show.
PersonalityReadOutcome ReadPersonalityFiles(const std::string &folder, std::string_view name);

// The four texts that a save writes.
struct PersonalityContent {
    std::string_view memory;
    std::string_view questionsAndAnswers;
    std::string_view matchWords;
    std::string_view wontSayData;
};

enum class PersonalityText { GeneralText, QuestionsAndAnswers, MatchWords, WontSayData };

// A byte of a plain text that the substitution would read back as something
// else.
struct UncarriedCharacter {
    PersonalityText text;
    long position = 0;  // from 1, within that text
    long line = 0;      // from 1
    unsigned char code = 0;
};

struct PersonalitySaveOutcome {
    enum class Result { Saved, NoPersonality, UncarriedCharacter, WriteFailed };
    Result result = Result::Saved;
    UncarriedCharacter character;  // Result::UncarriedCharacter
    std::string fileName;          // Result::WriteFailed: the file that failed
    std::string reason;            // Result::WriteFailed
};

// The first code byte in the four texts, searched in the order general text,
// question/answer text, "* MatchWords:" body, "* WontSay:" body. The codes are
// those of each text's own file: the line-break code is one in the memory
// file's three texts, not in the question/answer text.
bool FindUncarriedCharacter(const PersonalityContent &content, UncarriedCharacter &found);

// Writes the question/answer file and the memory file of `name`. Nothing is
// written when the name is empty or a text holds a code byte. Both files are
// written and flushed before either replaces its old file, so a failure leaves
// the old pair whole, and a save killed at any instant leaves, once settled by
// the next load or save, both old files or both new ones.
PersonalitySaveOutcome SavePersonalityFiles(const std::string &folder, std::string_view name,
                                            const PersonalityContent &content);

}  // namespace qv
