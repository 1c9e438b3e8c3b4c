/*
 * Builds byte-indexed encode and decode tables at compile time from the 13 single-character
 * entries, then runs each text through them in one pass. When line breaks are encoded, encoding
 * collapses each CR LF into the line-break code in place and shrinks the buffer afterwards.
 * Decoding counts line-break codes first, so its output is sized once. Storing and finding share
 * IsPersonalityCode, so both agree on what counts as a code.
 */
#include "personality/substitution.h"

#include <algorithm>

#include "services/large_text.h"

namespace qv {

namespace {

// Byte-indexed views of the table. Thanks to rules 1 to 3 no entry can touch
// the work of another, so one pass over the text through these maps gives the
// same result as one replacement pass per entry in table order.
struct SubstitutionMaps {
    std::array<char, 256> encode{};  // character -> code, other bytes themselves
    std::array<char, 256> decode{};  // code -> character, other bytes themselves
    std::array<bool, 256> isCode{};  // the 13 character codes, not the line-break code
};

constexpr std::size_t Index(char c) { return static_cast<unsigned char>(c); }

constexpr SubstitutionMaps MakeMaps()
{
    SubstitutionMaps maps;
    for (std::size_t b = 0; b < 256; ++b) {
        maps.encode[b] = static_cast<char>(b);
        maps.decode[b] = static_cast<char>(b);
    }
    // Only the 13 single-character entries go into the maps, so a lone CR or LF passes through
    // unchanged; the CR LF pair is handled by the encode and decode loops.
    for (std::size_t i = 0; i < kLineBreakEntry; ++i) {
        const SubstitutionEntry &entry = PersonalitySubstitution[i];
        maps.isCode[Index(entry.code)] = true;
        maps.encode[Index(entry.plain[0])] = entry.code;
        maps.decode[Index(entry.code)] = entry.plain[0];
    }
    return maps;
}

constexpr SubstitutionMaps kMaps = MakeMaps();
constexpr char kLineBreakCode = PersonalitySubstitution[kLineBreakEntry].code;

}  // namespace

std::string EncodePersonalityText(std::string_view text, LineBreakCode lineBreaks)
{
    std::string out;
    AppendEncodedPersonalityText(out, text, lineBreaks);
    return out;
}

bool AppendEncodedPersonalityText(std::string &out, std::string_view text,
                                  LineBreakCode lineBreaks)
{
    const std::size_t start = out.size();
    out.resize(start + text.size());
    char *to = out.data() + start;
    const char *from = text.data();
    const char *const end = from + text.size();
    bool codeSeen = false;
    if (lineBreaks == LineBreakCode::Used) {
        while (from != end) {
            // A CR that is not followed by LF, including one at the very end, goes to the
            // byte-wise branch and stays a CR.
            if (*from == '\r' && from + 1 != end && from[1] == '\n') {
                *to++ = kLineBreakCode;
                from += 2;
            } else {
                codeSeen |= kMaps.isCode[Index(*from)] || *from == kLineBreakCode;
                *to++ = kMaps.encode[Index(*from++)];
            }
        }
        // Each CR LF pair wrote one byte for two, so the buffer ends shorter: "a\r\nb" reserved
        // four bytes and used three (04, 12, 'b').
        out.resize(static_cast<std::size_t>(to - out.data()));
    } else {
        for (; from != end; ++from) {
            codeSeen |= kMaps.isCode[Index(*from)];
            *to++ = kMaps.encode[Index(*from)];
        }
    }
    return !codeSeen;
}

std::string DecodePersonalityText(std::string_view text, LineBreakCode lineBreaks)
{
    std::string out;
    if (lineBreaks == LineBreakCode::NotUsed) {
        ReserveText(out, text.size());
        out.resize(text.size());
        std::transform(text.begin(), text.end(), out.begin(),
                       [](char c) { return kMaps.decode[Index(c)]; });
        return out;
    }
    // Each line-break code grows into two bytes, so "\x04\x12b" decodes into 3 + 1 = 4 bytes,
    // "a\r\nb".
    const auto breaks =
        static_cast<std::size_t>(std::count(text.begin(), text.end(), kLineBreakCode));
    ReserveText(out, text.size() + breaks);
    out.resize(text.size() + breaks);
    char *to = out.data();
    for (const char c : text) {
        if (c == kLineBreakCode) {
            *to++ = '\r';
            *to++ = '\n';
        } else {
            *to++ = kMaps.decode[Index(c)];
        }
    }
    return out;
}

bool IsPersonalityCode(char c, LineBreakCode lineBreaks)
{
    return kMaps.isCode[Index(c)] || (lineBreaks == LineBreakCode::Used && c == kLineBreakCode);
}

long FindPersonalityCode(std::string_view text, LineBreakCode lineBreaks)
{
    const auto it = std::find_if(text.begin(), text.end(), [lineBreaks](char c) {
        return IsPersonalityCode(c, lineBreaks);
    });
    // Positions count from 1 so that 0 can mean none: in "ab\x02" the code sits at index 2, and 3
    // is returned.
    return it == text.end() ? 0 : static_cast<long>(it - text.begin()) + 1;
}

}  // namespace qv
