#pragma once

// The character substitution through which both files of a personality are
// written and read.
//
// The table has 14 entries in a fixed order: 13 single characters, each with a
// one-byte code, and last the line break CR LF with its own code. Encoding
// replaces every character of the table by its code (and, where line breaks are
// encoded, every CR LF pair by the line-break code); decoding does the reverse.
//
// The table keeps four rules on which every round trip rests:
//   1. the 13 characters are distinct;
//   2. the 14 codes are distinct;
//   3. no code is one of the 13 characters, nor CR, nor LF;
//   4. the codes are bytes that the plain texts never hold.
// The characters are the space and the twelve letters that English text uses
// most, so a stored personality does not read as plain text. The codes are C0
// control bytes that no key of a keyboard types into the editor: 1 to 7, 11,
// 12 and 14 to 18. Left out are NUL, backspace (8), tab (9), LF (10), CR (13)
// and escape (27). A plain text that holds a code byte of its own file anyway
// (pasted from elsewhere) cannot be stored: see FindPersonalityCode. Where line
// breaks are not encoded, the line-break code is no code: it is written and
// read as it stands.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace qv {

struct SubstitutionEntry {
    std::string_view plain;  // one character, or CR LF for the last entry
    char code;
};

inline constexpr std::array<SubstitutionEntry, 14> PersonalitySubstitution{{
    {" ", '\x01'},
    {"e", '\x02'},
    {"t", '\x03'},
    {"a", '\x04'},
    {"o", '\x05'},
    {"i", '\x06'},
    {"n", '\x07'},
    {"s", '\x0B'},
    {"h", '\x0C'},
    {"r", '\x0E'},
    {"d", '\x0F'},
    {"l", '\x10'},
    {"u", '\x11'},
    {"\r\n", '\x12'},  // the line-break entry
}};

inline constexpr std::size_t kLineBreakEntry = 13;

// Whether the line-break entry takes part: the memory file encodes its line
// breaks, the question/answer file keeps them as they are.
enum class LineBreakCode { Used, NotUsed };

std::string EncodePersonalityText(std::string_view text, LineBreakCode lineBreaks);
// Appends the encoding of `text` to `out`. Returns false when `text` holds a
// code byte of that encoding (which is appended as it stands).
bool AppendEncodedPersonalityText(std::string &out, std::string_view text,
                                  LineBreakCode lineBreaks);
std::string DecodePersonalityText(std::string_view text, LineBreakCode lineBreaks);

// True for the code bytes that the encoding uses: the 13 character codes, and
// the line-break code where line breaks are encoded.
bool IsPersonalityCode(char c, LineBreakCode lineBreaks);

// The position (from 1) of the first code byte of that encoding in `text`, or
// 0 when it holds none. Such a byte would read back as another character, so a
// text that holds one is never stored.
long FindPersonalityCode(std::string_view text, LineBreakCode lineBreaks);

}  // namespace qv
