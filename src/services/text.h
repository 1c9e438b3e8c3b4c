#pragma once

// Text operations on single-byte text. Every text is a std::string holding one
// character per byte; nothing here converts or interprets byte values.
//
// Positions follow the editor's own convention: the first character is at
// position 1, and a search that finds nothing gives 0.

#include <cstddef>
#include <string>
#include <string_view>

namespace qv {

enum class CompareMode { CaseSensitive, CaseInsensitive };

// Only A-Z and a-z pair up in CaseInsensitive mode; bytes above 127 compare by
// their codes in both modes (and UpperCase leaves them alone).
char FoldCase(char c, CompareMode mode);
bool SameChar(char a, char b, CompareMode mode);

// True when the two texts have the same length and equal characters.
bool SameText(std::string_view a, std::string_view b, CompareMode mode);

// True when the whole text matches the whole pattern. Pattern elements:
// "*" any run (also empty), "[...]" one character of a list of characters and
// ranges such as a-z, "[!...]" one character outside the list, any other
// character itself.
bool MatchPattern(std::string_view text, std::string_view pattern, CompareMode mode);

// Up to `length` characters from `start`; empty when start lies past the end.
std::string Substring(std::string_view text, long start, long length);
std::string LeftPart(std::string_view text, long count);
std::string RightPart(std::string_view text, long count);

// Lowest position >= start at which `find` begins, or 0.
long FindText(long start, std::string_view text, std::string_view find, CompareMode mode);
// Highest position at which `find` begins, or 0.
long FindLastText(std::string_view text, std::string_view find, CompareMode mode);

// Replaces occurrences from left to right without overlap; the inserted text is
// never scanned again.
std::string ReplaceAll(std::string_view text, std::string_view find, std::string_view replacement,
                       CompareMode mode);

// Removes spaces (code 32 only) at both ends.
std::string TrimSpaces(std::string_view text);
// a-z become A-Z; every other byte stays.
std::string UpperCase(std::string_view text);

}  // namespace qv
