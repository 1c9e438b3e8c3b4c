#include "personswap/qvmodule.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "services/text.h"

namespace qv {

namespace {

// Every comparison of these routines ignores letter case.
constexpr CompareMode kMode = CompareMode::CaseInsensitive;

bool Is(std::string_view text, std::string_view other) { return SameText(text, other, kMode); }

bool Matches(std::string_view text, std::string_view pattern)
{
    return MatchPattern(text, pattern, kMode);
}

// Up to `length` characters from the 1-based position p; empty past the end.
std::string_view Mid(std::string_view text, std::size_t p, std::size_t length)
{
    if (p < 1 || p > text.size()) return {};
    return text.substr(p - 1, length);
}

// Words that, standing right after "you", make it the object ("me") rather than
// the subject ("I"). The empty text ends the list.
constexpr std::array<std::string_view, 13> kObjectCueWords = {
    "and", "when", "if", "from", "or", "then", "where", "a", "about", "how", "I", "[.,!]", ""};

bool IsObjectCue(std::string_view next)
{
    for (std::size_t k = 0;; ++k) {
        if (Is(kObjectCueWords[k], "")) return false;
        if (Matches(next, kObjectCueWords[k])) return true;
    }
}

// The replacement for entry i of the filled list, or nullptr when no rule takes
// it. The entry before i already holds its final form; the entry after i is as
// split (the end entry after the last word).
const char *Replacement(const WordList &words, std::size_t i)
{
    const std::string &word = words[i];
    const std::string &next = words[i + 1];
    const bool hasPrevious = i > 0;

    if (Matches(word, "yours")) return "mine";
    if (Matches(word, "mine")) return "yours";
    if (Matches(word, "you")) return IsObjectCue(next) ? "me" : "I";
    if (Matches(word, "I")) return "you";
    if (Matches(word, "me")) return "you";
    if (Matches(word, "are") && Matches(next, "you")) return "am";
    if (Matches(word, "are") && hasPrevious && Matches(words[i - 1], "I")) return "am";
    // "am" after a number is the time of day ("7 am") and stays.
    if (Matches(word, "am") && hasPrevious && Matches(words[i - 1], "[!0-9]*")) return "are";
    if (Matches(word, "my")) return "your";
    if (Matches(word, "your")) return "my";
    return nullptr;
}

// Removes the spaces at both ends, shrinks every run of spaces to one and drops
// the spaces in front of a comma, full stop, question or exclamation mark.
std::string TidySpaces(const std::string &text)
{
    const std::string trimmed = TrimSpaces(text);
    std::string result;
    result.reserve(trimmed.size());
    std::size_t p = 1;
    do {
        const std::string_view pair = Mid(trimmed, p, 2);
        if (Is(pair, "  ")) {
            // The first space of a run is dropped; the last one stays.
        } else if (Is(pair, " ,") || Is(pair, " .") || Is(pair, " ?") || Is(pair, " !")) {
            result += pair[1];
            ++p;
        } else {
            result += Mid(trimmed, p, 1);
        }
        ++p;
    } while (p <= trimmed.size());
    return result;
}

// Removes the space just inside each quotation. The double quotation mark and
// an apostrophe at the edge of a word (one not between two letters or digits)
// share one flag: each such mark opens a quotation or closes the open one. An
// opening mark takes the space after it, a closing mark the space before it.
//
// The walk copies the text once: `done` holds what has been walked (with the
// spaces already taken away), `rest` from index `next` on what is still to come.
std::string TidyQuotes(const std::string &rest)
{
    std::string done;
    done.reserve(rest.size());
    bool inQuote = false;
    std::size_t next = 0;

    const auto toggle = [&](std::string_view mark) {
        inQuote = !inQuote;
        if (inQuote) {
            done += mark;
            if (next < rest.size() && Is(Mid(rest, next + 1, 1), " ")) ++next;
        } else {
            if (!done.empty() && Is(std::string_view(done).substr(done.size() - 1), " "))
                done.pop_back();
            done += mark;
        }
    };

    while (next < rest.size()) {
        const std::string_view c = Mid(rest, next + 1, 1);
        ++next;
        if (Is(c, "\"")) {
            toggle(c);
        } else if (Is(c, "'")) {
            const bool first = done.empty();
            const bool last = next == rest.size();
            if (first || last) {
                toggle(c);
            } else {
                const char around[3] = {done.back(), c[0], rest[next]};
                if (Matches(std::string_view(around, 3), "[a-z0-9]'[a-z0-9]"))
                    done += c;  // an apostrophe inside a word: it's, o'clock
                else
                    toggle(c);
            }
        } else {
            done += c;
        }
    }
    return done;
}

}  // namespace

void SplitWords(const std::string &text, WordList &list)
{
    if (list.size() < 2) list.resize(2);
    const std::size_t h = list.size() - 1;
    std::size_t n = 0;
    std::string w;

    // The only step that writes to the list. A full list (n = h - 1) keeps
    // nothing more.
    const auto flush = [&] {
        if (n == h - 1 || w.empty()) return;
        list[n] = std::move(w);
        ++n;
        w.clear();
    };
    // The mark c becomes an entry of its own.
    const auto standAlone = [&](std::string_view c) {
        flush();
        w = c;
        flush();
    };

    std::size_t p = 1;
    do {
        // Once the list is full nothing else can be stored: the rest of the
        // text is dropped, and stopping here gives the same list.
        if (n == h - 1) break;
        const std::string_view c = Mid(text, p, 1);
        // The character after c, or a space when c is the last one.
        std::string_view a = Mid(text, p + 1, 1);
        if (p == text.size()) a = " ";
        if (Is(c, "!")) {
            standAlone(c);
        } else if (Is(c, "\"")) {
            standAlone(c);
        } else if (Is(c, "'") && w.empty()) {
            w = c;
            flush();
        } else if (Is(c, "'") && Matches(a, "[!a-z]")) {
            standAlone(c);
        } else if (Is(c, ".") && Is(a, " ")) {
            standAlone(c);
        } else if (Matches(c, "[(),]")) {
            standAlone(c);
        } else if (Is(c, "?")) {
            standAlone(c);
        } else if (Is(c, " ")) {
            flush();
        } else {
            w += c;
        }
        ++p;
    } while (p <= text.size());

    flush();
    list[n] = "";
}

void TidySpacing(std::string &text) { text = TidyQuotes(TidySpaces(text)); }

void CapitalizeFirst(std::string &text)
{
    if (text.empty()) return;
    text.replace(0, 1, UpperCase(LeftPart(text, 1)));
}

void SwapPerson(std::string &text)
{
    if (Is(text, "")) return;
    const std::string line = text;
    text.clear();

    // Every entry holds at least one character other than a space, so a list
    // with two entries more than there are such characters never fills up and
    // no word of the line is dropped.
    const auto marks = static_cast<std::size_t>(
        std::count_if(line.begin(), line.end(), [](char c) { return c != ' '; }));
    WordList words(marks + 2);
    SplitWords(line, words);

    // Words inside quotation marks stay as typed. The double quotation mark and
    // an apostrophe that stands as an entry of its own share the flag.
    bool inQuote = false;
    text.reserve(line.size() + words.size());
    for (std::size_t i = 0; !Is(words[i], ""); ++i) {
        if (Is(words[i], "\""))
            inQuote = !inQuote;
        else if (Is(words[i], "'"))
            inQuote = !inQuote;
        if (!inQuote) {
            if (const char *replacement = Replacement(words, i)) words[i] = replacement;
        }
        text += ' ';
        text += words[i];
    }

    TidySpacing(text);
    CapitalizeFirst(text);
}

}  // namespace qv
