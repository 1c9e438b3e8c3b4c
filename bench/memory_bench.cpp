// How much memory a load takes at its peak, per byte of the file: the figures
// behind the check that refuses a text the machine cannot hold and show
// (MemoryToShowText). Each load goes into a fresh editor window whose events
// are then processed, so the text area's layout is included; the counter is
// the rise of the process's peak resident memory over what it held before the
// load, divided by the file's size. Memory that an earlier load freed may be
// taken again without a rise: run one benchmark per process
// (--benchmark_filter) for figures that can be compared.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListWidget>
#include <fstream>
#include <random>
#include <string>

#include "bench_support.h"
#include "knowledge/kbed.h"
#include "personality/memoryed.h"
#include "personality/personality_files.h"
#include "services/file_dialog.h"
#include "services/files.h"
#include "test_support.h"
#include "widget_support.h"

namespace {

using qv::bench::kMB;
using qv::test::ProgramFolderFixture;

// Lines of 40 to 120 printable characters, each ending in CR LF.
std::string Lines(std::size_t size)
{
    std::mt19937 random(7);
    std::string text;
    text.reserve(size + 128);
    while (text.size() < size) {
        const std::size_t length = 40 + random() % 81;
        for (std::size_t i = 0; i < length; ++i)
            text += (i % 6 == 5) ? ' ' : static_cast<char>('a' + random() % 26);
        text += "\r\n";
    }
    text.resize(size);
    return text;
}

// The process's resident memory now, and the peak since the last reset, in bytes.
std::size_t StatusField(const char *field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::stoul(line.substr(line.find(':') + 1)) * 1024;
    return 0;
}
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// Runs `load` once per iteration and reports the peak memory it took per byte.
template <class Load>
void MeasurePeak(benchmark::State &state, std::size_t fileSize, Load load)
{
    double perByte = 0;
    for (auto _ : state) {
        QCoreApplication::processEvents();
        const std::size_t before = StatusField("VmRSS:");
        ResetPeak();
        load();
        QCoreApplication::processEvents();
        perByte =
            static_cast<double>(StatusField("VmHWM:") - before) / static_cast<double>(fileSize);
    }
    state.counters["peak_bytes_per_byte"] = perByte;
}

// A knowledge base editor opened afresh, and `file` given to one of its
// buttons through the file dialog.
void OpenInKBEd(void (qv::KBEd::*button)(), const std::string &file)
{
    qv::KBEd editor;
    editor.Open();
    qv::FileDialog::AnswerNextForTesting(file);
    (editor.*button)();
    QCoreApplication::processEvents();
}

void BM_PeakLoadKBase(benchmark::State &state)
{
    ProgramFolderFixture folder;
    const std::size_t size = static_cast<std::size_t>(state.range(0)) * kMB;
    qv::WriteWholeFile(folder.Folder() + "big.kba", Lines(size));
    MeasurePeak(state, size,
                [&] { OpenInKBEd(&qv::KBEd::Command1_Click, folder.Folder() + "big.kba"); });
}
BENCHMARK(BM_PeakLoadKBase)->Arg(10)->Arg(50)->Iterations(1)->Unit(benchmark::kMillisecond);

// The two terms of the estimate: a text of long lines (the cost per byte)
// and one of empty lines (the cost per line).
void BM_PeakLoadLinesOf(benchmark::State &state)
{
    ProgramFolderFixture folder;
    const std::size_t size = 10 * kMB;
    const auto length = static_cast<std::size_t>(state.range(0));
    std::string text;
    text.reserve(size + length + 2);
    while (text.size() < size) text.append(length, 'x').append("\r\n");
    text.resize(size);
    qv::WriteWholeFile(folder.Folder() + "big.kba", text);
    text = {};
    MeasurePeak(state, size,
                [&] { OpenInKBEd(&qv::KBEd::Command1_Click, folder.Folder() + "big.kba"); });
}
BENCHMARK(BM_PeakLoadLinesOf)
    ->Arg(0)
    ->Arg(10)
    ->Arg(10000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_PeakImportTextFile(benchmark::State &state)
{
    ProgramFolderFixture folder;
    const std::size_t size = static_cast<std::size_t>(state.range(0)) * kMB;
    std::string prose = Lines(size);
    for (std::size_t i = 60; i < prose.size(); i += 80) prose[i] = '.';
    qv::WriteWholeFile(folder.Folder() + "story.txt", prose);
    prose = {};
    MeasurePeak(state, size,
                [&] { OpenInKBEd(&qv::KBEd::Command3_Click, folder.Folder() + "story.txt"); });
}
BENCHMARK(BM_PeakImportTextFile)->Arg(10)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_PeakLoadPersonality(benchmark::State &state)
{
    ProgramFolderFixture folder;
    const std::size_t size = static_cast<std::size_t>(state.range(0)) * kMB;
    qv::SavePersonalityFiles(folder.Folder(), "Big", {Lines(size), "\r\n#Who?&Sam.%", "", ""});
    qv::test::MessageCatcher messages;  // no box waits for a click
    MeasurePeak(state, size, [&] {
        qv::MemoryEd editor;
        editor.Open();
        qv::test::FindControl<QListWidget>(editor.Window(), QStringLiteral("List1"))
            ->item(0)
            ->setSelected(true);
        editor.Command1_Click();
        QCoreApplication::processEvents();
    });
}
BENCHMARK(BM_PeakLoadPersonality)->Arg(10)->Arg(50)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
