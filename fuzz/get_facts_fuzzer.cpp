// Fuzzes GetFactsText, the splitting of an imported plain text into facts.
//
// Input: the text, whole.
//
// Besides running clean under the sanitizers, every input must keep these:
// - the facts text is a run of pieces, each a fact that ends in its full stop
//   followed by CR LF CR LF, one piece for every full stop of the text (no
//   fact holds a full stop other than its last character);
// - the facts joined give back the text up to and including its last full
//   stop, with just the white-space character (space, tab, CR or LF) right
//   after a full stop taken out, where there is one; nothing at all for a
//   text without a full stop.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "knowledge/kbase.h"

namespace {

void Expect(bool holds, const char *rule, std::string_view text)
{
    if (holds) return;
    std::fprintf(stderr, "GetFactsText broke a rule: %s\n  text of %zu bytes\n", rule,
                 text.size());
    std::abort();
}

bool IsWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const std::string facts = qv::GetFactsText(text);

    // Cut the facts text into its pieces.
    std::string joined;
    std::size_t pieces = 0;
    std::size_t start = 0;
    while (start < facts.size()) {
        const std::size_t dot = facts.find('.', start);
        Expect(dot != std::string::npos, "every piece ends in a full stop", text);
        Expect(facts.compare(dot + 1, qv::kFactEnd.size(), qv::kFactEnd) == 0,
               "every full stop is followed by CR LF CR LF", text);
        joined.append(facts, start, dot + 1 - start);
        ++pieces;
        start = dot + 1 + qv::kFactEnd.size();
    }
    Expect(pieces == static_cast<std::size_t>(std::count(text.begin(), text.end(), '.')),
           "one fact for every full stop", text);

    // The text up to its last full stop, without the white space right after each full stop.
    std::string expected;
    const std::size_t last = text.rfind('.');
    if (last != std::string_view::npos) {
        for (std::size_t i = 0; i <= last; ++i)
            if (!(i > 0 && text[i - 1] == '.' && IsWhiteSpace(text[i]))) expected += text[i];
    }
    Expect(joined == expected, "the facts give back the text up to its last full stop", text);
    return 0;
}
