#pragma once

// Rewriting one typed sentence between first and second person ("I love you."
// becomes "You love me."), together with the word splitting, spacing repair and
// capital letter that the rewrite needs. All texts are single-byte strings;
// every comparison ignores the case of the letters A-Z.

#include <string>
#include <vector>

namespace qv {

// Words and marks of one sentence: lowest index 0, highest index H = size() - 1.
using WordList = std::vector<std::string>;

// Cuts the text into words and marks and stores them in list[0 .. N-1], then
// puts the empty end entry at list[N]. At most H - 1 entries are filled: once
// the list is full, every later word and mark is dropped, and entry H is never
// written. Entries after N keep what they held. Only the space separates words;
// "!", "?", "(", ")", "," and the double quotation mark are always entries of
// their own, the apostrophe and the full stop depending on their neighbours.
// A list of fewer than two entries is first grown to two.
void SplitWords(const std::string &text, WordList &list);

// Repairs the spacing of a sentence rebuilt with one space in front of every
// word and mark: removes the spaces at both ends, shrinks runs of spaces to
// one, pulls commas, full stops, question and exclamation marks to the word
// before them, and removes the space just inside quotation marks (the double
// quotation mark and the apostrophe at the edge of a word).
void TidySpacing(std::string &text);

// Puts the first character in upper case (only a-z have an upper-case form).
void CapitalizeFirst(std::string &text);

// Rewrites the text in place between first and second person, word by word
// ("you" <-> "I"/"me", "my" <-> "your", "mine" <-> "yours", "am" <-> "are"),
// leaving words inside quotation marks as typed, then tidies the spacing and
// capitalises the first letter. An empty text stays as it is.
void SwapPerson(std::string &text);

}  // namespace qv
