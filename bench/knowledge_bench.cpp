// The knowledge base editor with large texts, each figure beside a bare
// QPlainTextEdit given the same text in the same run: loads into a fresh
// window and again into the same one, the edits of a user at 50 MB, the import
// of facts and the save. Every window action is timed until the window is idle
// (painted, laid out, nothing left to do).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QClipboard>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench_support.h"
#include "knowledge/kbase.h"
#include "knowledge/kbed.h"
#include "services/bytes.h"
#include "services/editor_window.h"
#include "services/entry_line.h"
#include "services/file_dialog.h"
#include "services/files.h"
#include "services/text_area.h"
#include "test_support.h"
#include "widget_support.h"

namespace {

using namespace qv::bench;
using qv::test::FindControl;
using qv::test::ProgramFolderFixture;

// An open knowledge base editor window, closed again at the end.
struct OpenEditor {
    OpenEditor()
    {
        editor.Open();
        area = FindControl<qv::TextArea>(editor.Window(), QStringLiteral("RichTextBox1"));
        line = FindControl<qv::EntryLine>(editor.Window(), QStringLiteral("Text2"));
        WaitUntilIdle();
    }
    ~OpenEditor()
    {
        if (editor.Window()) editor.Window()->close();
        WaitUntilIdle();
    }
    void Load(const std::string &fileName)
    {
        qv::FileDialog::AnswerNextForTesting(fileName);
        editor.Command1_Click();
    }
    qv::KBEd editor;
    qv::TextArea *area = nullptr;
    qv::EntryLine *line = nullptr;
};

void BM_GetFactsText(benchmark::State &state)
{
    const std::string text = ProseInLines(static_cast<std::size_t>(state.range(0)) * kMB);
    std::size_t facts = 0;
    for (auto _ : state) {
        const std::string result = qv::GetFactsText(text);
        facts = static_cast<std::size_t>(std::count(result.begin(), result.end(), '.'));
        benchmark::DoNotOptimize(result.data());
    }
    state.counters["facts"] = static_cast<double>(facts);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_GetFactsText)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();

// "Load KBase..." into a fresh window, then another file of the same size
// into the same window; the bare widget's setPlainText of the same texts.
void BM_LoadKBase(benchmark::State &state)
{
    const std::size_t size = static_cast<std::size_t>(state.range(0)) * kMB;
    ProgramFolderFixture folder;
    const std::string first = RealisticText(size, 1), second = RealisticText(size, 2);
    qv::WriteWholeFile(folder.Path("first.kba"), first);
    qv::WriteWholeFile(folder.Path("second.kba"), second);
    const QString firstText = Latin1(first), secondText = Latin1(second);
    for (auto _ : state) {
        const auto ours = [&] {
            OpenEditor open;
            state.counters["load_ms"] =
                TimeUntilIdle([&] { open.Load(folder.Path("first.kba")); });
            state.counters["reload_ms"] =
                TimeUntilIdle([&] { open.Load(folder.Path("second.kba")); });
        };
        const auto bare = [&] {
            BareWindow window(kKBEdWindow, kKBEdArea);
            state.counters["bare_load_ms"] =
                TimeUntilIdle([&] { window.Area()->setPlainText(firstText); });
            state.counters["bare_reload_ms"] =
                TimeUntilIdle([&] { window.Area()->setPlainText(secondText); });
        };
        static int turn = 0;
        TakeTurns(turn, ours, bare);
        WaitUntilIdle();
        state.SetIterationTime(state.counters["load_ms"] / 1000);
    }
    state.counters["load_ratio"] = state.counters["load_ms"] / state.counters["bare_load_ms"];
    state.counters["reload_ratio"] =
        state.counters["reload_ms"] / state.counters["bare_reload_ms"];
}
BENCHMARK(BM_LoadKBase)->Arg(10)->Arg(50)->Apply(OnceTimedByHand);

// The edits of a user with 50 MB loaded, the first ones right after the load,
// then Enter in the entry line, and the first edit after a second load.
void BM_EditsAt50MB(benchmark::State &state)
{
    ProgramFolderFixture folder;
    const std::string first = RealisticText(50 * kMB, 1), second = RealisticText(50 * kMB, 2);
    qv::WriteWholeFile(folder.Path("first.kba"), first);
    qv::WriteWholeFile(folder.Path("second.kba"), second);
    const QString firstText = Latin1(first), secondText = Latin1(second);
    for (auto _ : state) {
        {
            OpenEditor open;
            open.Load(folder.Path("first.kba"));
            WaitUntilIdle();
            TimeEdits(open.area, state.counters, "");
            open.line->setText(QStringLiteral("Cats purr on a warm mat."));
            state.counters["entry_enter"] =
                TimeUntilIdle([&] { ReleaseKey(open.line, Qt::Key_Return); });
            open.Load(folder.Path("second.kba"));
            WaitUntilIdle();
            open.area->setFocus();
            TimeEdits(open.area, state.counters, "reload_");
        }
        {
            BareWindow window(kKBEdWindow, kKBEdArea);
            window.TimeEditsIn(firstText, state.counters, "bare_");
            window.TimeEditsIn(secondText, state.counters, "bare_reload_");
        }
        WaitUntilIdle();
        state.SetIterationTime(state.counters["backspace_widest"] / 1000);
    }
}
BENCHMARK(BM_EditsAt50MB)->Apply(OnceTimedByHand);

// "Read From Text File" of prose in lines into a fresh window: read, split,
// show; the bare widget given the facts.
void BM_ImportTextFile(benchmark::State &state)
{
    const std::size_t size = static_cast<std::size_t>(state.range(0)) * kMB;
    ProgramFolderFixture folder;
    const std::string prose = ProseInLines(size);
    qv::WriteWholeFile(folder.Path("story.txt"), prose);
    const std::string facts = qv::GetFactsText(prose);
    const QString factsText = Latin1(facts);
    for (auto _ : state) {
        {
            OpenEditor open;
            state.counters["import_ms"] = TimeUntilIdle([&] {
                qv::FileDialog::AnswerNextForTesting(folder.Path("story.txt"));
                open.editor.Command3_Click();
            });
        }
        {
            BareWindow window(kKBEdWindow, kKBEdArea);
            state.counters["bare_ms"] =
                TimeUntilIdle([&] { window.Area()->setPlainText(factsText); });
        }
        WaitUntilIdle();
        state.SetIterationTime(state.counters["import_ms"] / 1000);
    }
    state.counters["ratio"] = state.counters["import_ms"] / state.counters["bare_ms"];
    state.counters["blocks"] = static_cast<double>(std::count(facts.begin(), facts.end(), '\n'));
}
BENCHMARK(BM_ImportTextFile)->Arg(10)->Apply(OnceTimedByHand);

// "Save KBase...": read the text area and write the file; beside it `cp` of
// the saved file and `sync`, the least that writing the same bytes can take.
void BM_SaveKBase(benchmark::State &state)
{
    ProgramFolderFixture folder;
    OpenEditor open;
    open.area->SetText(RealisticText(static_cast<std::size_t>(state.range(0)) * kMB));
    WaitUntilIdle();
    const std::string copy =
        "cp '" + folder.Path("big.kba") + "' '" + folder.Path("copy.kba") + "' && sync";
    for (auto _ : state) {
        state.counters["save_ms"] = TimeUntilIdle([&] {
            qv::FileDialog::AnswerNextForTesting(folder.Path("big.kba"));
            open.editor.Command2_Click();
        });
        state.counters["cp_sync_ms"] = TimeUntilIdle([&] {
            if (std::system(copy.c_str()) != 0) state.SkipWithError("cp failed");
        });
        state.SetIterationTime(state.counters["save_ms"] / 1000);
    }
    state.counters["ratio"] = state.counters["save_ms"] / state.counters["cp_sync_ms"];
}
BENCHMARK(BM_SaveKBase)->Arg(50)->UseManualTime()->Unit(benchmark::kMillisecond);

// A paste of 50 MB at the end of a small text, from the clipboard, beside the
// bare widget's paste of the same text: the area looks through the pasted
// text for characters that a byte cannot hold.
void BM_Paste(benchmark::State &state)
{
    const QString pasted = Latin1(RealisticText(static_cast<std::size_t>(state.range(0)) * kMB));
    QApplication::clipboard()->setText(pasted);
    for (auto _ : state) {
        const auto ours = [&] {
            OpenEditor open;
            open.area->setFocus();
            state.counters["paste_ms"] = TimeUntilIdle([&] { open.area->paste(); });
        };
        const auto bare = [&] {
            BareWindow window(kKBEdWindow, kKBEdArea);
            window.Area()->setFocus();
            state.counters["bare_paste_ms"] = TimeUntilIdle([&] { window.Area()->paste(); });
        };
        static int turn = 0;
        TakeTurns(turn, ours, bare);
        WaitUntilIdle();
        state.SetIterationTime(state.counters["paste_ms"] / 1000);
    }
    state.counters["ratio"] = state.counters["paste_ms"] / state.counters["bare_paste_ms"];
}
BENCHMARK(BM_Paste)->Arg(50)->Apply(OnceTimedByHand);

// Reading the whole text back out of the text area, beside Qt's own
// toPlainText() of the same document in the same run, the two taking turns.
void BM_ReadTextBesideToPlainText(benchmark::State &state)
{
    OpenEditor open;
    open.area->SetText(RealisticText(static_cast<std::size_t>(state.range(0)) * kMB));
    WaitUntilIdle();
    std::string bytes;
    for (auto _ : state) {
        const auto ours = [&] {
            state.counters["read_ms"] = TimeUntilIdle([&] {
                std::string fresh;
                open.area->ReadText(fresh);
                bytes.swap(fresh);
            });
        };
        const auto plain = [&] {
            state.counters["plain_ms"] = TimeUntilIdle([&] {
                const QString text = open.area->toPlainText();
                benchmark::DoNotOptimize(text.constData());
            });
        };
        static int turn = 0;
        TakeTurns(turn, ours, plain);
        state.SetIterationTime(state.counters["read_ms"] / 1000);
    }
    state.counters["ratio"] = state.counters["read_ms"] / state.counters["plain_ms"];
}
BENCHMARK(BM_ReadTextBesideToPlainText)->Arg(50)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
