#pragma once

// The one boundary between the editor's byte strings and Qt's QString.
//
// Text content: one character per byte, shown through Latin-1, so every byte
// value 0 to 255 survives a round trip through a widget. A character that a
// byte cannot hold (typed or pasted from elsewhere) becomes "?".
//
// File names travel separately, in the file system's own encoding.

#include <QString>

#include <string>
#include <string_view>

namespace qv {

inline constexpr char kUnmappableCharacter = '?';

QString ToQString(std::string_view bytes);
// One UTF-16 unit as a byte.
inline char ToByte(char16_t unit)
{
    return unit <= 0xFF ? static_cast<char>(unit) : kUnmappableCharacter;
}
// Each character as its byte, one that a byte cannot hold as "?" (a pair of
// surrogates is one character).
std::string ToBytes(QStringView text);

// What the line and paragraph separators of a text are: characters that a
// byte cannot hold, or, in a text area, line breaks (which read as CR LF).
enum class Separators { Unmappable, LineBreaks };

// How many UTF-16 units the character that a byte cannot hold at `at` of
// `text` takes: 2 for a pair of surrogates, 1 for any other such character, 0
// when a byte holds the character there (or it is a line break).
qsizetype UnmappableLength(QStringView text, qsizetype at,
                           Separators separators = Separators::Unmappable);
// Whether `text` holds a character that a byte cannot hold.
bool HoldsUnmappable(QStringView text, Separators separators = Separators::Unmappable);
// `text` as a byte string shows it: each character that a byte cannot hold
// becomes one "?". A text without such a character is given back as it is,
// without a copy.
QString Mappable(const QString &text, Separators separators = Separators::Unmappable);

QString FileNameToQString(const std::string &name);
std::string FileNameToBytes(const QString &name);

}  // namespace qv
