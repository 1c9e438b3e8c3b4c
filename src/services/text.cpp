/*
 * Implements byte-wise text operations with 1-based positions. MatchPattern compiles its pattern
 * into PatternItem elements in a per-thread buffer. It checks the fixed elements after the last
 * "*" against the end of the text, then matches the rest with a single backtrack point; InList and
 * MatchOne serve both steps. ReplaceAll is built on FindText, and every case-insensitive
 * comparison goes through SameChar, which pairs only A-Z with a-z.
 */
#include "services/text.h"

#include "services/large_text.h"

#include <algorithm>
#include <vector>

namespace qv {

namespace {

bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsLower(char c) { return c >= 'a' && c <= 'z'; }

// Swaps the case of ASCII letters only; InList uses it so that a range is tested against both
// cases of a character.
char OtherCase(char c)
{
    if (IsUpper(c)) return static_cast<char>(c - 'A' + 'a');
    if (IsLower(c)) return static_cast<char>(c - 'a' + 'A');
    return c;
}

// One element of a compiled pattern.
struct PatternItem {
    // `literal` is used only by Literal items, and `list` only by OneOf and NoneOf; `list` views
    // the pattern's own characters, so the items are valid only while the pattern lives.
    enum class Kind { AnyRun, OneOf, NoneOf, Literal } kind;
    char literal = 0;
    std::string_view list;  // the characters between "[" (or "[!") and "]"
};

// Fills `items` (cleared first) with the elements of `pattern`.
void CompilePattern(std::string_view pattern, std::vector<PatternItem> &items)
{
    items.clear();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '*') {
            // Consecutive "*" collapse into one AnyRun: "a**b" compiles to Literal, AnyRun,
            // Literal.
            if (items.empty() || items.back().kind != PatternItem::Kind::AnyRun)
                items.push_back({PatternItem::Kind::AnyRun, 0, {}});
            continue;
        }
        if (c == '[') {
            // "[]" gives an empty list: as OneOf it matches no character, and "[!]" as NoneOf
            // matches any.
            const std::size_t close = pattern.find(']', i + 1);
            if (close != std::string_view::npos) {
                std::string_view body = pattern.substr(i + 1, close - i - 1);
                auto kind = PatternItem::Kind::OneOf;
                if (!body.empty() && body.front() == '!') {
                    kind = PatternItem::Kind::NoneOf;
                    body.remove_prefix(1);
                }
                items.push_back({kind, 0, body});
                i = close;
                continue;
            }
            // An unclosed "[" stands for itself.
        }
        items.push_back({PatternItem::Kind::Literal, c, {}});
    }
}

bool InRange(unsigned char c, unsigned char low, unsigned char high)
{
    return c >= low && c <= high;
}

bool InList(char c, std::string_view list, CompareMode mode)
{
    const char other = mode == CompareMode::CaseInsensitive ? OtherCase(c) : c;
    for (std::size_t i = 0; i < list.size(); ++i) {
        // A "-" makes a range only with a character on each side: in "-az" or "az-" the "-" stands
        // for itself. Ranges compare unsigned codes, tested for both `c` and its other case, so
        // "[A-C]" matches "b" in CaseInsensitive mode.
        if (i + 2 < list.size() && list[i + 1] == '-') {
            const auto low = static_cast<unsigned char>(list[i]);
            const auto high = static_cast<unsigned char>(list[i + 2]);
            if (InRange(static_cast<unsigned char>(c), low, high) ||
                InRange(static_cast<unsigned char>(other), low, high))
                return true;
            // Skips the "-" and the high end of the range.
            i += 2;
            continue;
        }
        if (SameChar(c, list[i], mode)) return true;
    }
    return false;
}

bool MatchOne(const PatternItem &item, char c, CompareMode mode)
{
    switch (item.kind) {
    case PatternItem::Kind::Literal:
        return SameChar(c, item.literal, mode);
    case PatternItem::Kind::OneOf:
        return InList(c, item.list, mode);
    case PatternItem::Kind::NoneOf:
        return !InList(c, item.list, mode);
    // AnyRun never matches a single character here; MatchPattern handles it itself.
    case PatternItem::Kind::AnyRun:
        break;
    }
    return false;
}

// Index 0 becomes position 1.
long ToPosition(std::size_t index) { return static_cast<long>(index) + 1; }

}  // namespace

char FoldCase(char c, CompareMode mode)
{
    if (mode == CompareMode::CaseInsensitive && IsUpper(c))
        return static_cast<char>(c - 'A' + 'a');
    return c;
}

bool SameChar(char a, char b, CompareMode mode) { return FoldCase(a, mode) == FoldCase(b, mode); }

bool SameText(std::string_view a, std::string_view b, CompareMode mode)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [mode](char x, char y) { return SameChar(x, y, mode); });
}

bool MatchPattern(std::string_view text, std::string_view pattern, CompareMode mode)
{
    // The word tests call this for every word: reuse one buffer for the elements.
    thread_local std::vector<PatternItem> items;
    // CompilePattern clears the buffer first, so items left by the previous call, which may have
    // been cut short below, never reach this one.
    CompilePattern(pattern, items);
    const auto isRun = [](const PatternItem &item) {
        return item.kind == PatternItem::Kind::AnyRun;
    };

    // What follows the last "*" matches exactly one character per item, so it
    // must cover the end of the text; only the rest needs searching.
    const auto lastRun = std::find_if(items.rbegin(), items.rend(), isRun);
    // Example: "axb7" against "a*b[0-9]": the last "*" is at item 1, so fixed is 2; "b7" is tested
    // against "b" and "[0-9]", leaving "ax" to match "a*".
    if (lastRun != items.rend()) {
        const auto fixed = static_cast<std::size_t>(lastRun - items.rbegin());
        // A text shorter than the fixed tail cannot match, as "x" against "*ab".
        if (text.size() < fixed) return false;
        const std::size_t tailStart = text.size() - fixed;
        for (std::size_t i = 0; i < fixed; ++i)
            if (!MatchOne(items[items.size() - fixed + i], text[tailStart + i], mode))
                return false;
        items.resize(items.size() - fixed);
        text = text.substr(0, tailStart);
    }

    // Iterative matching with a single backtrack point: the last "*" seen.
    // Each "*" only ever moves forward, so the usual patterns run in linear time.
    std::size_t t = 0, p = 0;
    // starItem equal to items.size() means no "*" has been seen, so a mismatch fails at once.
    std::size_t starItem = items.size(), starText = 0;
    while (t < text.size()) {
        if (p < items.size() && isRun(items[p])) {
            // Once the tail is cut off, a "*" is the last item, so reaching it means the rest of
            // the text matches.
            if (p + 1 == items.size()) return true;  // a final "*" takes the rest
            starItem = p++;
            starText = t;
        } else if (p < items.size() && MatchOne(items[p], text[t], mode)) {
            ++p;
            ++t;
        } else if (starItem != items.size()) {
            // Backtrack: the last "*" takes one more character, and the pattern resumes just after
            // it.
            p = starItem + 1;
            t = ++starText;
        } else {
            return false;
        }
    }
    while (p < items.size() && isRun(items[p])) ++p;
    return p == items.size();
}

std::string Substring(std::string_view text, long start, long length)
{
    // A start before 1 or past the end, or a length of 0 or less, gives an empty text; substr cuts
    // the length at the end, so Substring("abc", 2, 5) gives "bc".
    if (start < 1 || length <= 0 || static_cast<std::size_t>(start) > text.size()) return {};
    return std::string(
        text.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(length)));
}

std::string LeftPart(std::string_view text, long count)
{
    if (count <= 0) return {};
    return std::string(text.substr(0, static_cast<std::size_t>(count)));
}

std::string RightPart(std::string_view text, long count)
{
    if (count <= 0) return {};
    // Capping at the size keeps the start from underflowing: RightPart("abc", 5) gives "abc".
    const auto n = std::min(text.size(), static_cast<std::size_t>(count));
    return std::string(text.substr(text.size() - n));
}

long FindText(long start, std::string_view text, std::string_view find, CompareMode mode)
{
    // An empty `find` is never found.
    if (start < 1 || find.empty() || static_cast<std::size_t>(start) > text.size()) return 0;
    const std::size_t from = static_cast<std::size_t>(start - 1);
    if (mode == CompareMode::CaseSensitive) {
        const std::size_t at = text.find(find, from);
        return at == std::string_view::npos ? 0 : ToPosition(at);
    }
    const auto pred = [mode](char x, char y) { return SameChar(x, y, mode); };
    const auto it = std::search(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(),
                                find.begin(), find.end(), pred);
    return it == text.end() ? 0 : ToPosition(static_cast<std::size_t>(it - text.begin()));
}

long FindLastText(std::string_view text, std::string_view find, CompareMode mode)
{
    // There is no start position: the whole text is searched.
    if (find.empty() || find.size() > text.size()) return 0;
    if (mode == CompareMode::CaseSensitive) {
        const std::size_t at = text.rfind(find);
        return at == std::string_view::npos ? 0 : ToPosition(at);
    }
    const auto pred = [mode](char x, char y) { return SameChar(x, y, mode); };
    const auto it = std::find_end(text.begin(), text.end(), find.begin(), find.end(), pred);
    return it == text.end() ? 0 : ToPosition(static_cast<std::size_t>(it - text.begin()));
}

std::string ReplaceAll(std::string_view text, std::string_view find, std::string_view replacement,
                       CompareMode mode)
{
    if (find.empty()) return std::string(text);
    std::string out;
    ReserveText(out, text.size());
    // `from` is the 1-based position just after the last replacement. ReplaceAll("aaa", "aa",
    // "b"): the match is at 1, "b" is appended and `from` becomes 3; nothing is found from 3, so
    // the remaining "a" is appended, giving "ba".
    long from = 1;
    while (true) {
        const long at = FindText(from, text, find, mode);
        if (at == 0) break;
        out.append(
            text.substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(at - from)));
        out.append(replacement);
        from = at + static_cast<long>(find.size());
    }
    // When the last match ends the text, `from - 1` equals its size and nothing is left to append.
    if (static_cast<std::size_t>(from - 1) < text.size())
        out.append(text.substr(static_cast<std::size_t>(from - 1)));
    return out;
}

std::string TrimSpaces(std::string_view text)
{
    // An empty or all-space text gives an empty result.
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

std::string UpperCase(std::string_view text)
{
    std::string out(text);
    for (char &c : out)
        if (IsLower(c)) c = static_cast<char>(c - 'a' + 'A');
    return out;
}

}  // namespace qv
