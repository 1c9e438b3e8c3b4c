// SwapPerson on a typical typed line and on very long lines; the ratio of the
// two long sizes shows whether the rewrite stays linear in the line length.
// Then each of the three routines that do the work on lines of 0.1, 0.3 and
// 1 MB, with a fitted complexity per line shape.

#include <benchmark/benchmark.h>

#include <string>

#include "personswap/qvmodule.h"
#include "test_support.h"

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

// ---------------------------------------------------------------------------
// Long lines of one shape each: the shapes of the unit tests' long lines.
// TidySpacing gets them as SwapPerson rebuilds them, and a line of spaces as
// it stands; the size is always that of the line before the rebuild.

// Repeats `unit` to at least `size` characters and cuts it there.
std::string Filled(std::string_view unit, std::size_t size)
{
    std::string text = qv::test::Repeat(unit, static_cast<int>(size / unit.size()) + 1);
    text.resize(size);
    return text;
}

std::string Sentences(std::size_t size) { return Filled("I love you. ", size); }
std::string Apostrophes(std::size_t size) { return std::string(size, '\''); }
std::string EveryByte(std::size_t size) { return Filled(qv::test::AllBytes(), size); }
std::string Spaces(std::size_t size) { return std::string(size, ' '); }

// A list large enough to keep every word and mark of `text`, as SwapPerson
// makes it.
qv::WordList ListFor(const std::string &text)
{
    std::size_t marks = 0;
    for (const char c : text) marks += c != ' ';
    return qv::WordList(marks + 2);
}

// What SwapPerson hands to TidySpacing: every entry with one space in front.
std::string Rebuilt(const std::string &text)
{
    qv::WordList list = ListFor(text);
    qv::SplitWords(text, list);
    std::string rebuilt;
    for (std::size_t i = 0; !list[i].empty(); ++i) rebuilt += ' ' + list[i];
    return rebuilt;
}

template <std::string (*Shape)(std::size_t)>
std::string RebuiltOf(std::size_t size)
{
    return Rebuilt(Shape(size));
}

template <std::string (*Shape)(std::size_t)>
void BM_SwapPersonLong(benchmark::State &state)
{
    const std::string line = Shape(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        std::string text = line;
        qv::SwapPerson(text);
        benchmark::DoNotOptimize(text.data());
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

template <std::string (*Shape)(std::size_t)>
void BM_TidySpacing(benchmark::State &state)
{
    const std::string line = Shape(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        std::string text = line;
        qv::TidySpacing(text);
        benchmark::DoNotOptimize(text.data());
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(state.iterations() * state.range(0));
    state.counters["chars"] = static_cast<double>(line.size());
}

template <std::string (*Shape)(std::size_t)>
void BM_SplitWords(benchmark::State &state)
{
    const std::string line = Shape(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        qv::WordList list = ListFor(line);
        qv::SplitWords(line, list);
        benchmark::DoNotOptimize(list.data());
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

// 0.1, 0.3 and 1 MB, with the complexity that fits them best: a routine that
// grows faster than linearly shows as N^2 or NlgN, and its time at 1 MB is far
// more than ten times the time at 0.1 MB.
void Sizes(benchmark::internal::Benchmark *b)
{
    b->Arg(100'000)->Arg(300'000)->Arg(1'000'000)->Complexity()->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_SwapPersonLong<Sentences>)->Apply(Sizes);
BENCHMARK(BM_SwapPersonLong<Apostrophes>)->Apply(Sizes);
BENCHMARK(BM_SwapPersonLong<EveryByte>)->Apply(Sizes);
BENCHMARK(BM_TidySpacing<RebuiltOf<Sentences>>)->Apply(Sizes);
BENCHMARK(BM_TidySpacing<RebuiltOf<Apostrophes>>)->Apply(Sizes);
BENCHMARK(BM_TidySpacing<RebuiltOf<EveryByte>>)->Apply(Sizes);
BENCHMARK(BM_TidySpacing<Spaces>)->Apply(Sizes);
BENCHMARK(BM_SplitWords<Sentences>)->Apply(Sizes);
BENCHMARK(BM_SplitWords<Apostrophes>)->Apply(Sizes);
BENCHMARK(BM_SplitWords<EveryByte>)->Apply(Sizes);

}  // namespace

BENCHMARK_MAIN();
