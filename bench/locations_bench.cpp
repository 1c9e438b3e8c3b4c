// Reading and writing the location block of a settings file whose other
// settings (kept in front of the block) grow large; the two sizes show whether
// both stay linear. A settings text without "Location1=" is the slowest read:
// every key is searched through the whole text.

#include <benchmark/benchmark.h>

#include <string>

#include "locations/location_block.h"

namespace {

std::string OtherSettings(std::size_t size)
{
    std::string text;
    while (text.size() < size) text += "Setting" + std::to_string(text.size()) + "=on,off\r\n";
    return text;
}

qv::LocationTable SampleTable()
{
    qv::LocationTable table;
    for (int row = 1; row <= qv::kLocationRows; ++row)
        table[static_cast<std::size_t>(row - 1)] = {"picture" + std::to_string(row) + ".jpg",
                                                    "The text of location " + std::to_string(row)};
    return table;
}

void BM_ReadSettings(benchmark::State &state)
{
    const std::string text = qv::BuildSettingsText(
        OtherSettings(static_cast<std::size_t>(state.range(0))), SampleTable());
    for (auto _ : state) benchmark::DoNotOptimize(qv::ReadLocationSettings(text));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ReadSettings)->Arg(1 << 10)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);

void BM_ReadSettingsWithoutBlock(benchmark::State &state)
{
    const std::string text = OtherSettings(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(qv::ReadLocationSettings(text));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ReadSettingsWithoutBlock)->Arg(1 << 10)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);

void BM_BuildSettingsText(benchmark::State &state)
{
    const std::string other = OtherSettings(static_cast<std::size_t>(state.range(0)));
    const qv::LocationTable table = SampleTable();
    for (auto _ : state) benchmark::DoNotOptimize(qv::BuildSettingsText(other, table));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(other.size()));
}
BENCHMARK(BM_BuildSettingsText)->Arg(1 << 10)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
