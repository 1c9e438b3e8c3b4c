// Fuzzes the character substitution of the personality files:
// EncodePersonalityText, AppendEncodedPersonalityText, DecodePersonalityText,
// IsPersonalityCode and FindPersonalityCode.
//
// Input: the text, whole. Every check runs in both line-break modes.
//
// Besides running clean under the sanitizers, every input must keep these:
// - encoding and decoding any bytes give what one replacement pass per table
//   entry, in table order, gives (the plain way of applying the table);
// - encoded, a text holds none of the 13 plain characters, and where line
//   breaks are encoded (the memory file) no CR LF pair either;
// - appending the encoding keeps what stood in front and reports a code byte
//   in the text exactly when FindPersonalityCode finds one;
// - a text without code bytes of the encoding in use (the input with each of
//   them turned into another byte) decodes from its encoding back to itself;
// - any encoded text encodes from its decoding back to itself;
// - FindPersonalityCode gives the position of the first byte for which
//   IsPersonalityCode holds, and IsPersonalityCode holds exactly for the 14
//   codes of the table where line breaks are encoded, and for the 13 others
//   where they are not.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "personality/substitution.h"
#include "services/text.h"
#include "test_support.h"

namespace {

using qv::LineBreakCode;
using qv::PersonalitySubstitution;

constexpr auto kExact = qv::CompareMode::CaseSensitive;

void Expect(bool holds, const char *rule, LineBreakCode mode, std::string_view text)
{
    if (holds) return;
    std::fprintf(
        stderr, "The personality substitution broke a rule: %s\n  %s, text of %zu bytes\n", rule,
        mode == LineBreakCode::Used ? "line breaks encoded" : "line breaks kept", text.size());
    std::abort();
}

std::size_t Entries(LineBreakCode mode)
{
    return mode == LineBreakCode::Used ? PersonalitySubstitution.size()
                                       : PersonalitySubstitution.size() - 1;
}

// One replacement pass per entry, in table order.
std::string PlainEncode(std::string_view text, LineBreakCode mode)
{
    std::string out(text);
    for (std::size_t i = 0; i < Entries(mode); ++i)
        out = qv::ReplaceAll(out, PersonalitySubstitution[i].plain,
                             std::string(1, PersonalitySubstitution[i].code), kExact);
    return out;
}

std::string PlainDecode(std::string_view text, LineBreakCode mode)
{
    std::string out(text);
    for (std::size_t i = 0; i < Entries(mode); ++i)
        out = qv::ReplaceAll(out, std::string(1, PersonalitySubstitution[i].code),
                             PersonalitySubstitution[i].plain, kExact);
    return out;
}

bool IsTableCode(char c, LineBreakCode mode)
{
    const auto end = PersonalitySubstitution.begin() + static_cast<std::ptrdiff_t>(Entries(mode));
    return std::any_of(PersonalitySubstitution.begin(), end,
                       [c](const qv::SubstitutionEntry &entry) { return entry.code == c; });
}

bool HoldsPlainCharacter(std::string_view text)
{
    for (std::size_t i = 0; i < qv::kLineBreakEntry; ++i)
        if (text.find(PersonalitySubstitution[i].plain) != std::string_view::npos) return true;
    return false;
}

long FirstCode(std::string_view text, LineBreakCode mode)
{
    for (std::size_t i = 0; i < text.size(); ++i)
        if (IsTableCode(text[i], mode)) return static_cast<long>(i) + 1;
    return 0;
}

void CheckCodeTest()
{
    for (const LineBreakCode mode : {LineBreakCode::Used, LineBreakCode::NotUsed}) {
        for (const char c : qv::test::AllBytes()) {
            Expect(qv::IsPersonalityCode(c, mode) == IsTableCode(c, mode),
                   "IsPersonalityCode holds exactly for the codes of the table", mode,
                   std::string_view(&c, 1));
        }
    }
}

void CheckMode(std::string_view raw, LineBreakCode mode)
{
    Expect(qv::FindPersonalityCode(raw, mode) == FirstCode(raw, mode),
           "FindPersonalityCode finds the first code byte", mode, raw);

    // The text with every code byte turned into a byte that is none (its
    // capital letter range: 1 -> 'A', 18 -> 'R').
    std::string clean(raw);
    for (char &c : clean)
        if (IsTableCode(c, mode)) c = static_cast<char>(c + 0x40);
    Expect(qv::FindPersonalityCode(clean, mode) == 0, "the cleaned text holds no code byte", mode,
           clean);

    const std::string encoded = qv::EncodePersonalityText(raw, mode);
    Expect(encoded == PlainEncode(raw, mode), "encoding equals one pass per entry", mode, raw);
    Expect(!HoldsPlainCharacter(encoded), "the encoding holds no plain character", mode, raw);
    if (mode == LineBreakCode::Used)
        Expect(encoded.find("\r\n") == std::string::npos,
               "the encoding with line breaks holds no CR LF", mode, raw);
    else
        Expect(encoded.size() == raw.size(), "without line breaks the size stays", mode, raw);

    std::string appended = "front";
    const bool noCode = qv::AppendEncodedPersonalityText(appended, raw, mode);
    Expect(appended == "front" + encoded, "appending keeps the front and adds the encoding", mode,
           raw);
    Expect(noCode == (qv::FindPersonalityCode(raw, mode) == 0),
           "appending reports a code byte exactly when there is one", mode, raw);

    const std::string decoded = qv::DecodePersonalityText(raw, mode);
    Expect(decoded == PlainDecode(raw, mode), "decoding equals one pass per entry", mode, raw);
    Expect(qv::EncodePersonalityText(qv::DecodePersonalityText(encoded, mode), mode) == encoded,
           "an encoded text encodes from its decoding back to itself", mode, raw);

    Expect(qv::DecodePersonalityText(qv::EncodePersonalityText(clean, mode), mode) == clean,
           "a text without code bytes decodes from its encoding back to itself", mode, clean);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const bool codeTestChecked = (CheckCodeTest(), true);
    (void)codeTestChecked;

    const std::string_view raw(reinterpret_cast<const char *>(data), size);
    CheckMode(raw, LineBreakCode::Used);
    CheckMode(raw, LineBreakCode::NotUsed);
    return 0;
}
