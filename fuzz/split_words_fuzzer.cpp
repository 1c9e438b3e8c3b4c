// Fuzzes SplitWords with any text, once with a list large enough for every
// word and once with a short list that fills up.
//
// Input: the first byte chooses the size of the short list (2 to 17 entries);
// the rest is the text. An empty input is the empty text with a list of two.
//
// Besides running clean under the sanitizers, every input must keep these:
// - with the large list: entries 0 to N-1 are non-empty and hold no space,
//   entry N is empty, and the entries after it keep what they held;
// - the entries joined give back the text without its spaces: no character
//   other than a space is lost, added or moved;
// - "!", "?", "(", ")", "," and the double quotation mark only ever stand as
//   entries of their own;
// - an apostrophe inside a longer entry is not its first character and has a
//   letter right after it in the entry; a full stop that ends a longer entry
//   has a character other than a space after it in the text;
// - an apostrophe or a full stop stands alone only for a reason: it begins a
//   word (at the start, after a space or after a mark that stood alone), or,
//   for the apostrophe, no letter follows it, or, for the full stop, a space
//   or the end of the text follows it;
// - two entries with no space between them in the text: one of them is a
//   mark standing alone;
// - the short list holds the first entries of the large one, as many as fit
//   (one less than its highest index), then the empty end entry, and its
//   entries after that (the highest among them) keep what they held;
// - a list of fewer than two entries is grown to two.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "personswap/qvmodule.h"

namespace {

using qv::WordList;

// What a list entry holds before the call; SplitWords never produces it, as
// no entry holds a space.
const std::string kUntouched = " untouched ";

void Expect(bool holds, const char *rule, std::string_view text)
{
    if (holds) return;
    std::fprintf(stderr, "SplitWords broke a rule: %s\n  text of %zu bytes\n", rule, text.size());
    std::abort();
}

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool AlwaysAlone(char c)
{
    return c == '!' || c == '?' || c == '(' || c == ')' || c == ',' || c == '"';
}

// An entry that may end a word without a space after it.
bool IsMark(const std::string &entry)
{
    return entry.size() == 1 && (AlwaysAlone(entry[0]) || entry[0] == '\'' || entry[0] == '.');
}

// Fills a list of `size` entries; returns the number of filled entries N.
std::size_t Split(const std::string &text, WordList &list, std::size_t size)
{
    list.assign(size, kUntouched);
    qv::SplitWords(text, list);
    std::size_t n = 0;
    while (n < list.size() && !list[n].empty() && list[n] != kUntouched) ++n;
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::size_t shortSize = size == 0 ? 2 : 2 + data[0] % 16;
    const std::string text = size == 0
                                 ? std::string()
                                 : std::string(reinterpret_cast<const char *>(data) + 1, size - 1);
    std::string withoutSpaces;
    for (char c : text)
        if (c != ' ') withoutSpaces += c;

    // Every entry holds at least one character other than a space: this list never fills.
    WordList all;
    const std::size_t n = Split(text, all, withoutSpaces.size() + 2);
    Expect(all.size() == withoutSpaces.size() + 2, "the list keeps its size", text);
    Expect(n < all.size() && all[n].empty(), "entry N is the empty end entry", text);
    for (std::size_t i = n + 1; i < all.size(); ++i)
        Expect(all[i] == kUntouched, "entries after the end entry are not written", text);

    std::string joined;
    std::size_t at = 0;  // position in the text just after the entry before
    for (std::size_t i = 0; i < n; ++i) {
        const std::string &entry = all[i];
        Expect(entry.find(' ') == std::string::npos, "an entry holds no space", text);
        joined += entry;
        const std::size_t end = at;  // where the entry before ended
        while (at < text.size() && text[at] == ' ') ++at;
        Expect(text.compare(at, entry.size(), entry) == 0,
               "an entry is a run of the text without spaces", text);
        // A space (or the start of the text) separates this entry from the one before.
        const bool apart = at > end || i == 0;
        Expect(apart || IsMark(entry) || IsMark(all[i - 1]),
               "two words touch only at a mark that stands alone", text);
        at += entry.size();
        const bool nextIsLetter = at < text.size() && IsLetter(text[at]);
        const bool nextIsSpaceOrEnd = at == text.size() || text[at] == ' ';
        if (entry == "'")
            Expect(apart || IsMark(all[i - 1]) || !nextIsLetter,
                   "an apostrophe stands alone at a word's start or before no letter", text);
        if (entry == ".")
            Expect(apart || IsMark(all[i - 1]) || nextIsSpaceOrEnd,
                   "a full stop stands alone at a word's start or before a space", text);
        if (entry.size() == 1) continue;
        for (std::size_t k = 0; k < entry.size(); ++k) {
            Expect(!AlwaysAlone(entry[k]), "!?(),\" only stand alone", text);
            if (entry[k] == '\'')
                Expect(k > 0 && k + 1 < entry.size() && IsLetter(entry[k + 1]),
                       "an apostrophe in a word follows a character and comes before a letter",
                       text);
        }
        if (entry.back() == '.')
            Expect(at < text.size() && text[at] != ' ',
                   "a full stop ending a word has no space or end after it", text);
    }
    Expect(joined == withoutSpaces, "the entries give back the text without its spaces", text);

    // A short list: the first entries that fit, the rest dropped.
    WordList few;
    const std::size_t kept = Split(text, few, shortSize);
    const std::size_t highest = shortSize - 1;
    Expect(kept == (n < highest - 1 ? n : highest - 1), "a full list keeps H - 1 entries", text);
    Expect(few[kept].empty(), "the short list ends in the empty end entry", text);
    for (std::size_t i = 0; i < kept; ++i)
        Expect(few[i] == all[i], "the short list holds the first entries", text);
    for (std::size_t i = kept + 1; i < few.size(); ++i)
        Expect(few[i] == kUntouched, "the short list's later entries are not written", text);

    // Too short a list grows to two entries.
    WordList none;
    qv::SplitWords(text, none);
    Expect(none.size() == 2 && none[0].empty(), "an empty list grows to two, both empty", text);
    return 0;
}
