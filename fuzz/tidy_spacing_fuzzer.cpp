// Fuzzes TidySpacing with any text.
//
// Input: the text, whole.
//
// Besides running clean under the sanitizers, every input must keep these:
// - the result neither begins nor ends with a space and holds no two spaces
//   in a row, and no space stands right before ",", ".", "?" or "!";
// - only spaces are taken away: the result without its spaces is the text
//   without its spaces, and it holds no more spaces than the text;
// - the result equals that of a plain rendering of the two steps that edits
//   the text in place, position by position (the space step, then the walk
//   over the quotation marks that removes the space inside each quotation).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "personswap/qvmodule.h"

namespace {

void Expect(bool holds, const char *rule, std::string_view text)
{
    if (holds) return;
    std::fprintf(stderr, "TidySpacing broke a rule: %s\n  text of %zu bytes\n", rule, text.size());
    std::abort();
}

std::string WithoutSpaces(std::string_view text)
{
    std::string rest;
    for (char c : text)
        if (c != ' ') rest += c;
    return rest;
}

bool IsLetterOrDigit(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool PullsToTheLeft(char c) { return c == ',' || c == '.' || c == '?' || c == '!'; }

// ---- The plain rendering, on 1-based positions into a text that shrinks.

std::string PlainSpaces(std::string text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
    std::string result;
    for (std::size_t p = 1; p <= text.size(); ++p) {
        const char c = text[p - 1];
        const bool hasNext = p < text.size();
        if (c == ' ' && hasNext && text[p] == ' ') continue;
        if (c == ' ' && hasNext && PullsToTheLeft(text[p])) {
            result += text[p];
            ++p;
            continue;
        }
        result += c;
    }
    return result;
}

std::string PlainQuotes(std::string text)
{
    bool inQuote = false;
    auto at = [&](std::size_t p) { return text[p - 1]; };
    // The mark at p opens or closes a quotation; a closing mark may move p back.
    auto toggle = [&](std::size_t &p) {
        inQuote = !inQuote;
        if (inQuote) {
            if (p < text.size() && at(p + 1) == ' ') text.erase(p, 1);
        } else if (p > 1 && at(p - 1) == ' ') {
            text.erase(p - 2, 1);
            --p;
        }
    };
    for (std::size_t p = 1; p <= text.size(); ++p) {
        if (at(p) == '"') toggle(p);
        if (at(p) != '\'') continue;
        if (p == 1 || p == text.size())
            toggle(p);
        else if (!(IsLetterOrDigit(at(p - 1)) && IsLetterOrDigit(at(p + 1))))
            toggle(p);
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    std::string tidy = text;
    qv::TidySpacing(tidy);

    Expect(tidy.empty() || (tidy.front() != ' ' && tidy.back() != ' '), "no space at either end",
           text);
    for (std::size_t i = 0; i + 1 < tidy.size(); ++i) {
        if (tidy[i] != ' ') continue;
        Expect(tidy[i + 1] != ' ', "no two spaces in a row", text);
        Expect(!PullsToTheLeft(tidy[i + 1]), "no space before , . ? !", text);
    }
    Expect(WithoutSpaces(tidy) == WithoutSpaces(text), "only spaces are taken away", text);
    Expect(tidy.size() <= text.size(), "the text never grows", text);
    Expect(tidy == PlainQuotes(PlainSpaces(text)), "the result equals the plain rendering", text);
    return 0;
}
