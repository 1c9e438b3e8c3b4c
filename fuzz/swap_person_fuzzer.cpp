// Fuzzes SwapPerson with any line.
//
// Input: the line, whole.
//
// Besides running clean under the sanitizers, every input must keep these:
// - the empty line stays empty; a line of spaces only becomes empty; a line
//   with any other character does not;
// - the result neither begins nor ends with a space and holds no two spaces
//   in a row;
// - word for word, nothing but the swap words change: the result without its
//   spaces is the line's words and marks (as SplitWords gives them) in their
//   order, each as typed except that, outside quotation marks, "yours" became
//   "mine", "mine" "yours", "you" "me" or "I", "I" and "me" "you", "my"
//   "your", "your" "my", and "are" and "am" may have become "am" and "are";
//   the first character in capitals (a-z only);
// - the line's own spacing plays no part: doubling every space and adding
//   spaces at both ends gives the same result.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "personswap/qvmodule.h"

namespace {

void Expect(bool holds, const char *rule, std::string_view text)
{
    if (holds) return;
    std::fprintf(stderr, "SwapPerson broke a rule: %s\n  line of %zu bytes\n", rule, text.size());
    std::abort();
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool Is(std::string_view word, std::string_view lower)
{
    if (word.size() != lower.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (Lower(word[i]) != lower[i]) return false;
    return true;
}

// What an entry outside quotation marks may become.
std::vector<std::string> Outcomes(const std::string &word)
{
    if (Is(word, "yours")) return {"mine"};
    if (Is(word, "mine")) return {"yours"};
    if (Is(word, "you")) return {"me", "I"};
    if (Is(word, "i") || Is(word, "me")) return {"you"};
    if (Is(word, "my")) return {"your"};
    if (Is(word, "your")) return {"my"};
    if (Is(word, "are")) return {"am", word};
    if (Is(word, "am")) return {"are", word};
    return {word};
}

std::string Swapped(std::string line)
{
    qv::SwapPerson(line);
    return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string line(reinterpret_cast<const char *>(data), size);
    const std::string result = Swapped(line);

    std::string resultWithoutSpaces;
    for (char c : result)
        if (c != ' ') resultWithoutSpaces += c;
    const bool onlySpaces = line.find_first_not_of(' ') == std::string::npos;
    Expect(result.empty() == onlySpaces, "the result is empty just for a line of spaces", line);
    Expect(result.empty() || (result.front() != ' ' && result.back() != ' '),
           "no space at either end", line);
    Expect(result.find("  ") == std::string::npos, "no two spaces in a row", line);

    // The words of the line, each in the forms it may take.
    qv::WordList words(line.size() + 2);
    qv::SplitWords(line, words);
    bool inQuote = false;
    std::size_t at = 0;
    for (std::size_t i = 0; !words[i].empty(); ++i) {
        const std::string &word = words[i];
        if (word == "\"" || word == "'") inQuote = !inQuote;
        const std::vector<std::string> outcomes =
            inQuote ? std::vector<std::string>{word} : Outcomes(word);
        bool found = false;
        for (std::string outcome : outcomes) {
            if (i == 0) outcome[0] = Upper(outcome[0]);
            if (resultWithoutSpaces.compare(at, outcome.size(), outcome) == 0) {
                at += outcome.size();
                found = true;
                break;
            }
        }
        Expect(found, "each word is kept or swapped with its partner", line);
    }
    Expect(at == resultWithoutSpaces.size(), "the result holds nothing but the words", line);

    std::string spread = "  ";
    for (char c : line) spread += c == ' ' ? std::string("  ") : std::string(1, c);
    spread += "  ";
    Expect(Swapped(spread) == result, "the line's own spacing plays no part", line);
    return 0;
}
