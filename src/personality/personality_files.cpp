/*
 * Builds, reads and writes the two files of a personality: the memory file (the general text with
 * its "* MatchWords:" and "* WontSay:" sections appended) and the question/answer file. A load
 * settles any unfinished save, reads both files, decodes each through the substitution and checks
 * that the texts fit in memory. CutSection then takes the two sections back out of the decoded
 * memory text. A save encodes both texts before writing anything, refuses when any text holds a
 * code byte (FindUncarriedCharacter then locates it), and writes both files as one step.
 */
#include "personality/personality_files.h"

#include <algorithm>
#include <system_error>

#include "personality/substitution.h"
#include "services/large_text.h"
#include "services/memory.h"
#include "services/text.h"

namespace qv {

namespace {

constexpr std::string_view kLineBreak = "\r\n";
constexpr std::string_view kBlankLine = "\r\n\r\n";
// Section headers and blank lines are matched case-sensitively.
constexpr auto kExact = CompareMode::CaseSensitive;

bool FindCodeIn(std::string_view text, PersonalityText which, UncarriedCharacter &found)
{
    // The question/answer file keeps its line breaks, so its text may hold the
    // line-break code, which that file carries as it stands.
    const LineBreakCode lineBreaks = which == PersonalityText::QuestionsAndAnswers
                                         ? LineBreakCode::NotUsed
                                         : LineBreakCode::Used;
    // The position counts from 1, and 0 means the text holds no code byte.
    const long position = FindPersonalityCode(text, lineBreaks);
    if (position == 0) return false;
    const std::string_view before = text.substr(0, static_cast<std::size_t>(position - 1));
    found.text = which;
    found.position = position;
    // The line is one more than the LFs before the byte: for "a\r\nbX" with the code at position
    // 5, `before` is "a\r\nb", which has one LF, so the line is 2.
    found.line = 1 + static_cast<long>(std::count(before.begin(), before.end(), '\n'));
    found.code = static_cast<unsigned char>(text[static_cast<std::size_t>(position - 1)]);
    return true;
}

}  // namespace

std::string MemoryLayout(std::string_view memory, std::string_view matchWords,
                         std::string_view wontSayData)
{
    std::string layout;
    // The 64 spare bytes cover the fixed parts: three blank lines (12), the two headers (13 + 10)
    // and two line breaks (4) make 39, so the layout takes one allocation.
    layout.reserve(memory.size() + matchWords.size() + wontSayData.size() + 64);
    layout.append(memory);
    layout.append(kBlankLine);
    layout.append(kMatchWordsHeader);
    layout.append(kLineBreak);
    layout.append(matchWords);
    layout.append(kBlankLine);
    layout.append(kWontSayHeader);
    layout.append(kLineBreak);
    layout.append(wontSayData);
    layout.append(kBlankLine);
    return layout;
}

std::string GeneralTextEntry(std::string_view line)
{
    std::string entry(line);
    entry.append(kBlankLine);
    return entry;
}

std::string QuestionAnswerRecord::QuestionStep(std::string_view question)
{
    // For the question "Hi" this gives "\r\n#Hi&", and a later AnswerStep("Yo") completes the
    // record as "\r\n#Hi&Yo%".
    std::string step(kLineBreak);
    step += '#';
    step.append(question);
    step += '&';
    return step;
}

std::string QuestionAnswerRecord::AnswerStep(std::string_view answer)
{
    std::string step(answer);
    step += '%';
    return step;
}

std::string EncodeMemoryLayout(std::string_view memory, std::string_view matchWords,
                               std::string_view wontSayData, bool &clean)
{
    // Encoding the parts one after the other gives the encoding of the whole
    // layout: every joint has a separator on one side, and no separator begins
    // with LF or ends with CR, so no CR LF pair spans a joint.
    std::string separator1(kBlankLine), separator2(kBlankLine);
    separator1.append(kMatchWordsHeader).append(kLineBreak);
    separator2.append(kWontSayHeader).append(kLineBreak);
    std::string out;
    ReserveText(out, memory.size() + matchWords.size() + wontSayData.size() + 64);
    constexpr auto kUsed = LineBreakCode::Used;
    // Only the three texts decide `clean`; the separators hold only header text and CR LF. The
    // `&=` still appends every part after the first failure.
    clean = AppendEncodedPersonalityText(out, memory, kUsed);
    AppendEncodedPersonalityText(out, separator1, kUsed);
    clean &= AppendEncodedPersonalityText(out, matchWords, kUsed);
    AppendEncodedPersonalityText(out, separator2, kUsed);
    clean &= AppendEncodedPersonalityText(out, wontSayData, kUsed);
    AppendEncodedPersonalityText(out, kBlankLine, kUsed);
    return out;
}

void CutSection(std::string &memory, std::string_view header, std::string &body)
{
    std::string headerLine(header);
    headerLine.append(kLineBreak);
    // `p` is where the header line starts, counting from 1.
    const long p = FindText(1, memory, headerLine, kExact);
    if (p == 0) return;
    const long s = p + static_cast<long>(header.size()) + 2;
    // The search starts at the header itself, so a blank line that begins with the header's own CR
    // LF ends an empty body; then b + 2 equals s.
    const long b = FindText(p, memory, kBlankLine, kExact);
    // In place: the text keeps its buffer.
    const auto index = [](long position) { return static_cast<std::size_t>(position - 1); };
    if (b != 0) {
        // For "ab\r\n\r\nH\r\nx\r\n\r\nrest" with header "H": p = 7, s = 10, b = 11, so the body
        // is "x\r\n" (3 bytes). The 6 bytes from position 7 are erased, which leaves
        // "ab\r\n\r\n\r\nrest".
        body = Substring(memory, s, b + 2 - s);
        memory.erase(index(p), static_cast<std::size_t>(b + 2 - p));
    } else {
        body = memory.substr(index(s));
        memory.erase(index(p));
    }
}

std::string PersonalityFileName(const std::string &folder, std::string_view name,
                                std::string_view extension)
{
    // No separator is inserted, so `folder` must already end with one.
    std::string fileName = folder;
    fileName.append(name);
    fileName.append(extension);
    return fileName;
}

PersonalityReadOutcome ReadPersonalityFiles(const std::string &folder, std::string_view name)
{
    PersonalityReadOutcome outcome;
    const std::string memoryName = PersonalityFileName(folder, name, kMemoryFileExtension);
    const std::string questionsName =
        PersonalityFileName(folder, name, kQuestionAnswerFileExtension);

    // A save of the pair that did not end leaves its files old or new, both.
    outcome.status = FinishInterruptedSave({questionsName, memoryName});
    // A failed settling is reported against the question/answer file.
    if (!outcome.status) {
        outcome.fileName = questionsName;
        return outcome;
    }
    std::string memoryFile;
    outcome.status = ReadWholeFile(memoryName, memoryFile);
    if (!outcome.status) {
        outcome.fileName = memoryName;
        return outcome;
    }
    std::string questionsFile;
    outcome.status = ReadWholeFile(questionsName, questionsFile);
    if (!outcome.status) {
        // Only a missing question/answer file is accepted; any other read failure of it is
        // reported.
        if (!outcome.status.missing) {
            outcome.fileName = questionsName;
            return outcome;
        }
        // A personality without its question/answer file has no questions
        // yet; the next save creates the file.
        outcome.status = FileStatus::Success();
        questionsFile.clear();
    }
    // Each file's bytes go as soon as they are decoded.
    const std::size_t memorySize = memoryFile.size();
    const std::size_t questionsSize = questionsFile.size();
    outcome.memory = DecodePersonalityText(memoryFile, LineBreakCode::Used);
    memoryFile = std::string();
    outcome.questionsAndAnswers = DecodePersonalityText(questionsFile, LineBreakCode::NotUsed);
    questionsFile = std::string();

    // Both texts are kept and either may be shown; a refusal names the larger file.
    const bool memoryLarger = memorySize >= questionsSize;
    outcome.status = CheckTextFits(
        memoryLarger ? memorySize : questionsSize,
        outcome.memory.size() + outcome.questionsAndAnswers.size(),
        CountLineBreaks(outcome.memory) + CountLineBreaks(outcome.questionsAndAnswers),
        AvailableMemory());
    if (!outcome.status) {
        outcome.fileName = memoryLarger ? memoryName : questionsName;
        // A refused pair gives no texts, just like a failed read.
        outcome.memory.clear();
        outcome.questionsAndAnswers.clear();
    }
    return outcome;
}

bool FindUncarriedCharacter(const PersonalityContent &content, UncarriedCharacter &found)
{
    // The `||` stops at the first text that holds a code, so the report follows this order.
    return FindCodeIn(content.memory, PersonalityText::GeneralText, found) ||
           FindCodeIn(content.questionsAndAnswers, PersonalityText::QuestionsAndAnswers, found) ||
           FindCodeIn(content.matchWords, PersonalityText::MatchWords, found) ||
           FindCodeIn(content.wontSayData, PersonalityText::WontSayData, found);
}

PersonalitySaveOutcome SavePersonalityFiles(const std::string &folder, std::string_view name,
                                            const PersonalityContent &content)
{
    using Result = PersonalitySaveOutcome::Result;
    PersonalitySaveOutcome outcome;
    // Without a name nothing is encoded or written.
    if (name.empty()) {
        outcome.result = Result::NoPersonality;
        return outcome;
    }
    std::string questions;
    ReserveText(questions, content.questionsAndAnswers.size());
    bool clean = AppendEncodedPersonalityText(questions, content.questionsAndAnswers,
                                              LineBreakCode::NotUsed);
    bool memoryClean = true;
    const std::string memory =
        EncodeMemoryLayout(content.memory, content.matchWords, content.wontSayData, memoryClean);
    if (!clean || !memoryClean) {
        // Encoding has already shown that some text holds a code, so the search only fills in
        // where it is. Its return value is not used.
        FindUncarriedCharacter(content, outcome.character);
        outcome.result = Result::UncarriedCharacter;
        return outcome;
    }
    // The question/answer file comes first in the list; that is the file a failed settling names
    // on the next read.
    const FileStatus status = WriteWholeFiles(
        {{PersonalityFileName(folder, name, kQuestionAnswerFileExtension), questions},
         {PersonalityFileName(folder, name, kMemoryFileExtension), memory}},
        &outcome.fileName);
    // On success `result` keeps its default, Saved.
    if (!status) {
        outcome.result = Result::WriteFailed;
        outcome.reason = status.reason;
    }
    return outcome;
}

}  // namespace qv
