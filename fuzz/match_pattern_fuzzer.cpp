// Fuzzes MatchPattern with any text and any pattern, in both compare modes.
//
// Input: the pattern, one zero byte, then the text (which may hold zero bytes
// of its own). Without a zero byte the whole input is the pattern and the text
// is empty.
//
// Besides running clean under the sanitizers, every input must keep these:
// - "*" matches every text;
// - the text written as a pattern (each "*" and "[" put into a list of its
//   own, every other character as itself) matches the text in both modes, and
//   in CaseInsensitive mode the text in capitals too; it does not match the
//   text with one more character;
// - a pattern without "*" and "[" matches exactly the equal text;
// - a match stays a match with "*" put in front of or behind the pattern;
// - without a negated list, a CaseSensitive match is a CaseInsensitive match;
// - for short inputs, the result equals that of a plain table-driven matcher
//   that reads the pattern rules afresh.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "services/text.h"

namespace {

using qv::CompareMode;
using qv::MatchPattern;

constexpr CompareMode kModes[] = {CompareMode::CaseSensitive, CompareMode::CaseInsensitive};

const char *ModeName(CompareMode mode)
{
    return mode == CompareMode::CaseSensitive ? "CaseSensitive" : "CaseInsensitive";
}

void Expect(bool holds, const char *rule, std::string_view text, std::string_view pattern,
            CompareMode mode)
{
    if (holds) return;
    std::fprintf(stderr,
                 "MatchPattern broke a rule: %s\n  mode %s, text %zu bytes, pattern %zu bytes\n",
                 rule, ModeName(mode), text.size(), pattern.size());
    std::abort();
}

// The text as a pattern that matches exactly that text.
std::string AsPattern(std::string_view text)
{
    std::string pattern;
    for (char c : text) {
        if (c == '*' || c == '[') {
            pattern += '[';
            pattern += c;
            pattern += ']';
        } else {
            pattern += c;
        }
    }
    return pattern;
}

// ---- A plain matcher, written from the rules, to compare with.

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c; }

bool Equal(char a, char b, CompareMode mode)
{
    if (a == b) return true;
    return mode == CompareMode::CaseInsensitive && IsLetter(a) && Lower(a) == Lower(b);
}

bool Between(char c, char low, char high)
{
    const auto u = static_cast<unsigned char>(c);
    return u >= static_cast<unsigned char>(low) && u <= static_cast<unsigned char>(high);
}

// One character against the characters and ranges of a list.
bool Listed(char c, std::string_view list, CompareMode mode)
{
    std::size_t i = 0;
    while (i < list.size()) {
        if (i + 2 < list.size() && list[i + 1] == '-') {
            if (Between(c, list[i], list[i + 2])) return true;
            if (mode == CompareMode::CaseInsensitive && (Between(Lower(c), list[i], list[i + 2]) ||
                                                         Between(Upper(c), list[i], list[i + 2])))
                return true;
            i += 3;
        } else {
            if (Equal(c, list[i], mode)) return true;
            i += 1;
        }
    }
    return false;
}

struct Element {
    enum Kind { AnyRun, OneOf, NoneOf, Itself } kind;
    char c;
    std::string_view list;
};

std::vector<Element> Elements(std::string_view pattern)
{
    std::vector<Element> elements;
    std::size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        const std::size_t close = c == '[' ? pattern.find(']', i + 1) : std::string_view::npos;
        if (c == '*') {
            elements.push_back({Element::AnyRun, c, {}});
            i += 1;
        } else if (close != std::string_view::npos) {
            std::string_view list = pattern.substr(i + 1, close - i - 1);
            const bool negated = !list.empty() && list[0] == '!';
            if (negated) list.remove_prefix(1);
            elements.push_back({negated ? Element::NoneOf : Element::OneOf, c, list});
            i = close + 1;
        } else {
            elements.push_back({Element::Itself, c, {}});  // also a "[" without "]"
            i += 1;
        }
    }
    return elements;
}

bool Takes(const Element &e, char c, CompareMode mode)
{
    switch (e.kind) {
    case Element::OneOf:
        return Listed(c, e.list, mode);
    case Element::NoneOf:
        return !Listed(c, e.list, mode);
    case Element::Itself:
        return Equal(c, e.c, mode);
    case Element::AnyRun:
        break;
    }
    return false;
}

// can[t][e]: the first t characters of the text match the first e elements.
bool PlainMatch(std::string_view text, std::string_view pattern, CompareMode mode)
{
    const std::vector<Element> elements = Elements(pattern);
    const std::size_t columns = elements.size() + 1;
    std::vector<char> can((text.size() + 1) * columns, 0);
    auto at = [&](std::size_t t, std::size_t e) -> char & { return can[t * columns + e]; };
    at(0, 0) = 1;
    for (std::size_t t = 0; t <= text.size(); ++t) {
        for (std::size_t e = 1; e < columns; ++e) {
            const Element &element = elements[e - 1];
            if (element.kind == Element::AnyRun)
                at(t, e) = at(t, e - 1) || (t > 0 && at(t - 1, e));
            else
                at(t, e) = t > 0 && at(t - 1, e - 1) && Takes(element, text[t - 1], mode);
        }
    }
    return at(text.size(), elements.size()) != 0;
}

constexpr std::size_t kPlainLimit = 300;  // longest text and pattern compared

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    const std::size_t zero = input.find('\0');
    const std::string_view pattern = input.substr(0, zero);
    const std::string_view text =
        zero == std::string_view::npos ? std::string_view() : input.substr(zero + 1);

    const std::string literal = AsPattern(text);
    const bool plainPattern = pattern.find_first_of("*[") == std::string_view::npos;
    bool matched[2] = {};

    for (int m = 0; m < 2; ++m) {
        const CompareMode mode = kModes[m];
        const bool result = MatchPattern(text, pattern, mode);
        matched[m] = result;

        Expect(MatchPattern(text, "*", mode), "\"*\" matches every text", text, "*", mode);
        Expect(MatchPattern(text, literal, mode), "the text as a pattern matches it", text,
               literal, mode);
        Expect(!MatchPattern(std::string(text) + 'x', literal, mode),
               "a pattern for the text fails one character more", text, literal, mode);
        if (mode == CompareMode::CaseInsensitive)
            Expect(MatchPattern(qv::UpperCase(text), literal, mode),
                   "the text in capitals matches it without case", text, literal, mode);
        if (plainPattern)
            Expect(result == qv::SameText(text, pattern, mode),
                   "a pattern without \"*\" and \"[\" matches just the equal text", text, pattern,
                   mode);
        if (result) {
            Expect(MatchPattern(text, "*" + std::string(pattern), mode),
                   "a match holds with \"*\" in front", text, pattern, mode);
            Expect(MatchPattern(text, std::string(pattern) + "*", mode),
                   "a match holds with \"*\" behind", text, pattern, mode);
        }
        if (text.size() <= kPlainLimit && pattern.size() <= kPlainLimit)
            Expect(result == PlainMatch(text, pattern, mode),
                   "the result equals that of the plain matcher", text, pattern, mode);
    }
    if (pattern.find("[!") == std::string_view::npos)
        Expect(!matched[0] || matched[1], "a CaseSensitive match holds without case", text,
               pattern, CompareMode::CaseInsensitive);
    return 0;
}
