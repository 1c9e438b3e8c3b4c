// Whole-file reading and writing against a plain copy, and the text operations
// at two sizes (their ratio shows whether they stay linear).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "services/files.h"
#include "services/text.h"
#include "test_support.h"

namespace {

using qv::test::ProgramFolderFixture;

// Builds `size` characters drawn from 21 characters (letters, space, CR, LF, full stop, comma).
// The fixed seed 7 gives the same text on every run, so times compare between runs. No "=" and no
// "q" or "Q" can appear, which the search benchmarks below rely on.
std::string Sample(std::size_t size)
{
    std::mt19937 random(7);
    std::string text(size, ' ');
    for (char &c : text) c = static_cast<char>("abcdefghij klmnop\r\n.,"[random() % 21]);
    return text;
}

// 50 × 1,048,576 = 52,428,800 bytes.
constexpr std::size_t k50MB = 50u << 20;

void BM_ReadAndWriteWholeFile(benchmark::State &state)
{
    const ProgramFolderFixture folder;
    const std::string source = folder.Path("source"), target = folder.Path("target");
    // The source is written once before the loop, so each iteration times only one whole read into
    // a fresh string and one whole write of it.
    qv::WriteWholeFile(source, Sample(k50MB));
    for (auto _ : state) {
        std::string text;
        qv::ReadWholeFile(source, text);
        qv::WriteWholeFile(target, text);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * k50MB));
}
// Real time rather than CPU time, since most of a file operation is spent waiting on the device.
BENCHMARK(BM_ReadAndWriteWholeFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// A save of 50 MB over an existing file, flushed to the device, as every
// editor saves.
void BM_WriteWholeFile(benchmark::State &state)
{
    const ProgramFolderFixture folder;
    const std::string target = folder.Path("target");
    const std::string text = Sample(k50MB);
    // Writing once before the loop means every timed save replaces a file that already exists.
    qv::WriteWholeFile(target, text);
    for (auto _ : state) qv::WriteWholeFile(target, text);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * k50MB));
}
BENCHMARK(BM_WriteWholeFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// The flush alone: 50 MB written to a file, then fsync timed on its own.
void BM_FlushToDevice(benchmark::State &state)
{
    const ProgramFolderFixture folder;
    const std::string target = folder.Path("target");
    const std::string text = Sample(k50MB);
    for (auto _ : state) {
        // Opening with O_TRUNC and writing all 50 MB happen with timing paused, so each fsync has
        // the whole file to flush. A failed write aborts rather than timing a partial file.
        state.PauseTiming();
        const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        for (std::size_t done = 0; done < text.size();) {
            const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
            if (wrote <= 0) std::abort();
            done += static_cast<std::size_t>(wrote);
        }
        state.ResumeTiming();
        ::fsync(fd);
        // Closing is paused too, so it adds no time to the fsync.
        state.PauseTiming();
        ::close(fd);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FlushToDevice)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainCopy(benchmark::State &state)
{
    const ProgramFolderFixture folder;
    const std::string source = folder.Path("source"), target = folder.Path("target");
    qv::WriteWholeFile(source, Sample(k50MB));
    for (auto _ : state) {
        // A byte-for-byte copy through user space, as a plain copy tool does,
        // flushed to the device as every save of the editor is.
        std::FILE *in = std::fopen(source.c_str(), "rb");
        std::FILE *out = std::fopen(target.c_str(), "wb");
        // A static 1 MiB buffer keeps the large array off the stack.
        static char buffer[1 << 20];
        std::size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0)
            std::fwrite(buffer, 1, got, out);
        // fflush first moves stdio's buffered bytes into the file, so the fsync after it covers
        // all of them.
        std::fflush(out);
        ::fsync(::fileno(out));
        std::fclose(in);
        std::fclose(out);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * k50MB));
}
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FindText(benchmark::State &state)
{
    // The sample never holds "=", so FindText scans the whole text without a hit. At 1, 10 and 100
    // MiB the times should grow about tenfold per step.
    const std::string text = Sample(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(
            qv::FindText(1, text, "Location1=", qv::CompareMode::CaseInsensitive));
}
BENCHMARK(BM_FindText)->Arg(1 << 20)->Arg(10 << 20)->Arg(100 << 20)->Unit(benchmark::kMillisecond);

void BM_ReplaceAll(benchmark::State &state)
{
    const std::string text = Sample(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(
            qv::ReplaceAll(text, "\r\n", "\x01", qv::CompareMode::CaseSensitive));
}
BENCHMARK(BM_ReplaceAll)
    ->Arg(1 << 20)
    ->Arg(10 << 20)
    ->Arg(100 << 20)
    ->Unit(benchmark::kMillisecond);

// "*[!\\]" decides at the end of the text; "*.QQ*x" has to search all of it.
void BM_MatchPatternEnd(benchmark::State &state)
{
    // The appended "x" is not a backslash, so the negated list of one backslash takes the last
    // character and the match succeeds.
    const std::string text = Sample(static_cast<std::size_t>(state.range(0))) + "x";
    for (auto _ : state)
        benchmark::DoNotOptimize(
            qv::MatchPattern(text, "*[!\\]", qv::CompareMode::CaseInsensitive));
}
BENCHMARK(BM_MatchPatternEnd)
    ->Arg(1 << 20)
    ->Arg(10 << 20)
    ->Arg(100 << 20)
    ->Unit(benchmark::kMicrosecond);

void BM_MatchPatternSearch(benchmark::State &state)
{
    // The sample has full stops but no "q" in any case, so every full stop is a start that fails
    // at the next character.
    const std::string text = Sample(static_cast<std::size_t>(state.range(0))) + "x";
    for (auto _ : state)
        benchmark::DoNotOptimize(
            qv::MatchPattern(text, "*.QQ*x", qv::CompareMode::CaseInsensitive));
}
BENCHMARK(BM_MatchPatternSearch)
    ->Arg(1 << 20)
    ->Arg(10 << 20)
    ->Arg(100 << 20)
    ->Unit(benchmark::kMillisecond);

}  // namespace

// Supplies main(), which parses the benchmark flags and runs every benchmark registered above.
BENCHMARK_MAIN();
