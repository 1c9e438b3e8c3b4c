// The personality editor with large general texts, each figure beside a bare
// QPlainTextEdit given the same text in the same run and, for loads, beside
// the knowledge base editor loading the same text: loads into a fresh window
// and again into the same one, the edits of a user at 50 MB and the save.
// Every window action is timed until the window is idle.

#include <benchmark/benchmark.h>

#include <QListWidget>
#include <cstdlib>
#include <string>

#include "bench_support.h"
#include "knowledge/kbed.h"
#include "personality/memoryed.h"
#include "personality/personality_files.h"
#include "services/editor_window.h"
#include "services/entry_line.h"
#include "services/file_dialog.h"
#include "services/files.h"
#include "services/message.h"
#include "services/text_area.h"
#include "test_support.h"
#include "widget_support.h"

namespace {

using namespace qv::bench;
using qv::test::FindControl;

// A program folder holding the personalities "First" and "Second", whose
// general texts have the given size, and knowledge bases of the same texts;
// messages are caught instead of shown while it lives.
class Personalities {
public:
    explicit Personalities(std::size_t size)
        : first(RealisticText(size, 1)), second(RealisticText(size, 2))
    {
        for (const auto &[name, text] : {std::pair{"First", &first}, {"Second", &second}}) {
            const qv::PersonalitySaveOutcome saved = qv::SavePersonalityFiles(
                folder.Folder(), name, {*text, "\r\n#Who are you?&Sam.%", "cat\r\n", "dog\r\n"});
            if (saved.result != qv::PersonalitySaveOutcome::Result::Saved) std::abort();
            qv::WriteWholeFile(folder.Path(name) + ".kba", *text);
        }
    }

    qv::test::ProgramFolderFixture folder;
    qv::test::MessageCatcher messages;
    std::string first, second;
};

// An open personality editor window, closed again at the end.
struct OpenEditor {
    OpenEditor()
    {
        editor.Open();
        area = FindControl<qv::TextArea>(editor.Window(), QStringLiteral("RichTextBox1"));
        line = FindControl<qv::EntryLine>(editor.Window(), QStringLiteral("Text2"));
        list = FindControl<QListWidget>(editor.Window(), QStringLiteral("List1"));
        WaitUntilIdle();
    }
    ~OpenEditor()
    {
        if (editor.Window()) editor.Window()->close();
        WaitUntilIdle();
    }
    void Load(const QString &name)
    {
        list->findItems(name, Qt::MatchExactly).first()->setSelected(true);
        editor.Command1_Click();
    }
    qv::MemoryEd editor;
    qv::TextArea *area = nullptr;
    qv::EntryLine *line = nullptr;
    QListWidget *list = nullptr;
};

// "Load Personality" into a fresh window, then another personality of the
// same size; the knowledge base editor's load and the bare widget's
// setPlainText of the same general texts.
void BM_LoadPersonality(benchmark::State &state)
{
    Personalities p(static_cast<std::size_t>(state.range(0)) * kMB);
    const QString firstText = Latin1(p.first), secondText = Latin1(p.second);
    auto &c = state.counters;
    for (auto _ : state) {
        const auto ours = [&] {
            OpenEditor open;
            c["load_ms"] = TimeUntilIdle([&] { open.Load(QStringLiteral("First")); });
            c["reload_ms"] = TimeUntilIdle([&] { open.Load(QStringLiteral("Second")); });
            if (open.editor.CurrentPersonality != "Second") std::abort();
        };
        const auto knowledgeBase = [&] {
            qv::KBEd editor;
            editor.Open();
            WaitUntilIdle();
            c["kb_load_ms"] = TimeUntilIdle([&] {
                qv::FileDialog::AnswerNextForTesting(p.folder.Path("First.kba"));
                editor.Command1_Click();
            });
            c["kb_reload_ms"] = TimeUntilIdle([&] {
                qv::FileDialog::AnswerNextForTesting(p.folder.Path("Second.kba"));
                editor.Command1_Click();
            });
            editor.Window()->close();
            WaitUntilIdle();
        };
        const auto bare = [&] {
            BareWindow window(kMemoryEdWindow, kMemoryEdArea);
            c["bare_load_ms"] = TimeUntilIdle([&] { window.Area()->setPlainText(firstText); });
            c["bare_reload_ms"] = TimeUntilIdle([&] { window.Area()->setPlainText(secondText); });
        };
        // Each in turn comes first, and finds the memory the others gave back.
        static int runs = 0;
        const int turn = runs++ % 3;
        for (int i = 0; i < 3; ++i) {
            switch ((turn + i) % 3) {
            case 0:
                ours();
                break;
            case 1:
                knowledgeBase();
                break;
            default:
                bare();
            }
            WaitUntilIdle();
        }
        state.SetIterationTime(c["load_ms"] / 1000);
    }
    c["load_vs_kb"] = c["load_ms"] / c["kb_load_ms"];
    c["reload_vs_kb"] = c["reload_ms"] / c["kb_reload_ms"];
    c["load_vs_bare"] = c["load_ms"] / c["bare_load_ms"];
    c["reload_vs_bare"] = c["reload_ms"] / c["bare_reload_ms"];
}
BENCHMARK(BM_LoadPersonality)->Arg(10)->Arg(50)->Apply(OnceTimedByHand);

// The edits of a user with 50 MB of general text loaded, the first ones right
// after the load, then the entry line, and the first edit after a second load.
void BM_EditsAt50MB(benchmark::State &state)
{
    Personalities p(50 * kMB);
    const QString firstText = Latin1(p.first);
    for (auto _ : state) {
        {
            OpenEditor open;
            open.Load(QStringLiteral("First"));
            WaitUntilIdle();
            TimeEdits(open.area, state.counters, "");
            open.line->setText(QStringLiteral("I love you and you love me."));
            state.counters["entry_key"] =
                TimeUntilIdle([&] { TypeKey(open.line, Qt::Key_Period, QStringLiteral(".")); });
            state.counters["entry_enter"] =
                TimeUntilIdle([&] { ReleaseKey(open.line, Qt::Key_Return); });
            if (!open.editor.Memory().ends_with("I love you and you love me..\r\n\r\n"))
                std::abort();
            open.Load(QStringLiteral("Second"));
            WaitUntilIdle();
            TimeEdits(open.area, state.counters, "reload_");
        }
        {
            BareWindow window(kMemoryEdWindow, kMemoryEdArea);
            window.TimeEditsIn(firstText, state.counters, "bare_");
        }
        WaitUntilIdle();
        state.SetIterationTime(state.counters["backspace_widest"] / 1000);
    }
}
BENCHMARK(BM_EditsAt50MB)->Apply(OnceTimedByHand);

// "Save Personality" after a keystroke, so that the general text is taken
// from the text area; the message box is left out.
void BM_SavePersonality(benchmark::State &state)
{
    Personalities p(static_cast<std::size_t>(state.range(0)) * kMB);
    OpenEditor open;
    open.Load(QStringLiteral("First"));
    WaitUntilIdle();
    for (auto _ : state) {
        TypeKey(open.area, Qt::Key_A, QStringLiteral("a"));
        WaitUntilIdle();
        state.SetIterationTime(TimeUntilIdle([&] { open.editor.Command5_Click(); }) / 1000);
    }
}
BENCHMARK(BM_SavePersonality)->Arg(50)->Apply(OnceTimedByHand);

}  // namespace
