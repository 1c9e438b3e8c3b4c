// Fuzzes the memory file's layout and the cutting of its two kept sections:
// MemoryLayout, EncodeMemoryLayout and CutSection.
//
// Input: three texts one after the other, each ended by a backslash and one
// more byte (a backslash written twice stands for one inside a text): the
// general text, the "* MatchWords:" body and the "* WontSay:" body. Missing
// texts are empty. The whole input is also cut as a loaded memory text.
//
// Besides running clean under the sanitizers, every input must keep these:
// - cutting any text (with either header, and with a header made of the
//   general text without its CR and LF) gives what a plain rendering of the
//   cut gives: nothing changes without "header CR LF"; otherwise the body runs
//   from after that line to the CR LF in front of the next blank line (or to
//   the end), and the header line and body leave the text;
// - the layout encoded in one pass equals the whole layout encoded, and is
//   clean exactly when none of the three texts holds a code byte; a clean
//   layout, with the CR LF that the file adds, decodes back to the layout;
// - the layout as a load reads it back (the file's CR LF added) and cut as the
//   load cuts it, "* MatchWords:" then "* WontSay:", gives back a body exactly
//   when it is empty or ends in CR LF without a blank line in CR LF + body,
//   provided the general text followed by CR LF holds no header followed by CR
//   LF (and, for the second body, the first came back); when everything comes
//   back, the general text comes back followed by seven CR LF: the blank line
//   in front of each header and the blank line and file's CR LF at the end.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "personality/personality_files.h"
#include "personality/substitution.h"

namespace {

using qv::kMatchWordsHeader;
using qv::kWontSayHeader;
using qv::LineBreakCode;

constexpr std::size_t kMaxText = 1024;
const std::string kCrLf = "\r\n";
const std::string kBlankLine = "\r\n\r\n";

void Expect(bool holds, const char *rule, std::string_view text)
{
    if (holds) return;
    std::fprintf(stderr, "The memory layout broke a rule: %s\n  text of %zu bytes\n", rule,
                 text.size());
    std::abort();
}

struct Cut {
    std::string memory;
    std::string body;
    bool operator==(const Cut &) const = default;
};

// The cut, rendered plainly with std::string's searches.
Cut PlainCut(const std::string &memory, std::string_view header, const std::string &body)
{
    const std::string line = std::string(header) + kCrLf;
    const std::size_t p = memory.find(line);
    if (p == std::string::npos) return {memory, body};
    const std::size_t start = p + line.size();
    const std::size_t blank = memory.find(kBlankLine, p);
    if (blank == std::string::npos) return {memory.substr(0, p), memory.substr(start)};
    const std::size_t end = blank + 2;  // the body keeps the blank line's first CR LF
    return {memory.substr(0, p) + memory.substr(end), memory.substr(start, end - start)};
}

Cut CutOnce(const std::string &memory, std::string_view header, const std::string &body)
{
    Cut cut{memory, body};
    qv::CutSection(cut.memory, header, cut.body);
    Expect(cut == PlainCut(memory, header, body), "the cut equals its plain rendering", memory);
    return cut;
}

// A body that the cut gives back as it was written.
bool BodyComesBack(const std::string &body)
{
    if (body.empty()) return true;
    return body.size() >= 2 && body.compare(body.size() - 2, 2, kCrLf) == 0 &&
           (kCrLf + body).find(kBlankLine) == std::string::npos;
}

bool HoldsHeaderLine(const std::string &text, std::string_view header)
{
    return text.find(std::string(header) + kCrLf) != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const std::string general = input.ConsumeRandomLengthString(kMaxText);
    const std::string matchWords = input.ConsumeRandomLengthString(kMaxText);
    const std::string wontSay = input.ConsumeRandomLengthString(kMaxText);

    // Any text, cut as a load cuts it, and with a header of its own.
    const std::string raw(reinterpret_cast<const char *>(data), size);
    const Cut first = CutOnce(raw, kMatchWordsHeader, "before");
    CutOnce(first.memory, kWontSayHeader, "before");
    std::string header;
    for (char c : general)
        if (c != '\r' && c != '\n') header += c;
    if (!header.empty()) CutOnce(raw, header, "before");

    // The layout, and its encoding as the save writes it.
    const std::string layout = qv::MemoryLayout(general, matchWords, wontSay);
    bool clean = false;
    const std::string encoded = qv::EncodeMemoryLayout(general, matchWords, wontSay, clean);
    Expect(encoded == qv::EncodePersonalityText(layout, LineBreakCode::Used),
           "the layout encoded in one pass equals the whole layout encoded", layout);
    Expect(clean ==
               (qv::FindPersonalityCode(general + matchWords + wontSay, LineBreakCode::Used) == 0),
           "the encoding is clean exactly when no text holds a code byte", layout);
    const std::string loaded = layout + kCrLf;  // the file ends in one more CR LF
    if (clean)
        Expect(qv::DecodePersonalityText(encoded + kCrLf, LineBreakCode::Used) == loaded,
               "a clean layout decodes back", layout);

    // The round trip of the three texts.
    const Cut matchCut = CutOnce(loaded, kMatchWordsHeader, "");
    const Cut wontSayCut = CutOnce(matchCut.memory, kWontSayHeader, "");
    if (HoldsHeaderLine(general + kCrLf, kMatchWordsHeader) ||
        HoldsHeaderLine(general + kCrLf, kWontSayHeader))
        return 0;
    const bool matchWordsBack = BodyComesBack(matchWords);
    Expect((matchCut.body == matchWords) == matchWordsBack,
           "the \"* MatchWords:\" body comes back exactly when it can", layout);
    if (!matchWordsBack) return 0;
    Expect((wontSayCut.body == wontSay) == BodyComesBack(wontSay),
           "the \"* WontSay:\" body comes back exactly when it can", layout);
    if (!BodyComesBack(wontSay)) return 0;
    std::string generalBack = general;
    for (int i = 0; i < 7; ++i) generalBack += kCrLf;
    Expect(wontSayCut.memory == generalBack, "the general text comes back followed by seven CR LF",
           layout);
    return 0;
}
