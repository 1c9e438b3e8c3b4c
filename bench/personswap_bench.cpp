// SwapPerson on a typical typed line and on very long lines; the ratio of the
// two long sizes shows whether the rewrite stays linear in the line length.

#include <benchmark/benchmark.h>

#include <string>

#include "personswap/qvmodule.h"

namespace {

// A line of `words` words drawn in turn from a mix of sentences that exercise
// every rule, the cues, quotations and the spacing repair.
std::string Line(int words)
{
    static const char *const kWords[] = {
        "I",    "think", "you",  "are",  "my",     "friend,", "and",   "I",     "am",
        "sure", "you",   "love", "me.",  "Is",     "this",    "yours", "or",    "mine?",
        "He",   "said",  "\"I",  "am",   "here\"", "at",      "7",     "am!",   "'Tis",
        "the",  "dogs'", "bone", "(see", "p.)",    "Do",      "you?",  "Thank", "you,"};
    constexpr int kCount = sizeof(kWords) / sizeof(kWords[0]);
    std::string line;
    for (int i = 0; i < words; ++i) {
        if (i > 0) line += ' ';
        line += kWords[i % kCount];
    }
    return line;
}

void BM_SwapPerson(benchmark::State &state)
{
    const std::string line = Line(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::string text = line;
        qv::SwapPerson(text);
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(line.size()));
    state.counters["chars"] = static_cast<double>(line.size());
}
BENCHMARK(BM_SwapPerson)->Arg(20)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
