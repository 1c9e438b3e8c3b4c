// The personality editor at 10 MB and 50 MB general texts: a keystroke in the
// text area, a key released in the entry line, Enter in the entry line, loading
// a personality into the window and saving it. The window is real (offscreen).

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "personality/memoryed.h"
#include "personality/personality_files.h"
#include "services/editor_window.h"
#include "services/entry_line.h"
#include "services/files.h"
#include "services/look.h"
#include "services/message.h"
#include "services/text_area.h"

namespace {

constexpr std::size_t kMB = 1u << 20;

// Ordinary lines of text with CR LF line breaks, `size` bytes in all.
std::string GeneralText(std::size_t size)
{
    static const std::string kLine =
        "I like long walks by the sea, and I tell everyone about my friends.\r\n";
    std::string text;
    text.reserve(size + kLine.size());
    while (text.size() < size) text += kLine;
    text.resize(size);
    return text;
}

// A program folder holding one personality "Big" whose general text has the
// given size, and an editor window with it loaded.
class Fixture {
public:
    explicit Fixture(std::size_t size)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "qvbench.XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        m_folder = pattern + qv::kFolderSeparator;
        qv::SetProgramFolderForTesting(m_folder);
        const qv::PersonalitySaveOutcome saved = qv::SavePersonalityFiles(
            m_folder, "Big", {GeneralText(size), "\r\n#Who are you?&Sam.%", "cat\r\n", "dog\r\n"});
        if (saved.result != qv::PersonalitySaveOutcome::Result::Saved) std::abort();
        qv::SetMessageSinkForTesting([](const QString &, const QString &) {});
        editor.Open();
        List()->item(0)->setSelected(true);
        editor.Command1_Click();
        if (editor.CurrentPersonality != "Big") std::abort();
    }
    ~Fixture()
    {
        qv::SetMessageSinkForTesting(nullptr);
        qv::SetProgramFolderForTesting({});
        std::error_code ec;
        std::filesystem::remove_all(m_folder, ec);
    }

    QListWidget *List() { return editor.Window()->findChild<QListWidget *>("List1"); }
    qv::TextArea *Area() { return editor.Window()->findChild<qv::TextArea *>("RichTextBox1"); }
    qv::EntryLine *Entry() { return editor.Window()->findChild<qv::EntryLine *>("Text2"); }

    qv::MemoryEd editor;

private:
    std::string m_folder;
};

// Each keystroke timed on its own as well: the median, the slowest and how
// many took more than 1 ms show whether the mean hides rare long stalls.
class KeystrokeTimes {
public:
    template <class Fn>
    void Time(Fn keystroke)
    {
        const auto start = std::chrono::steady_clock::now();
        keystroke();
        m_micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count());
    }
    void Report(benchmark::State &state)
    {
        if (m_micros.empty()) return;
        std::sort(m_micros.begin(), m_micros.end());
        state.counters["median_us"] = m_micros[m_micros.size() / 2];
        state.counters["max_us"] = m_micros.back();
        state.counters["over_1ms"] = static_cast<double>(
            m_micros.end() - std::upper_bound(m_micros.begin(), m_micros.end(), 1000.0));
    }

private:
    std::vector<double> m_micros;
};

void TypeKey(QWidget *widget, Qt::Key key, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &release);
}

// The caret where Enter in the entry line leaves it: after the last character.
// Lines of 64 characters are typed, each ended with Enter.
void BM_KeystrokeInTextArea(benchmark::State &state)
{
    Fixture f(static_cast<std::size_t>(state.range(0)) * kMB);
    qv::MoveCaretToEnd(*f.Area());
    const std::size_t before = f.editor.Memory().size();
    std::size_t typed = 0;
    KeystrokeTimes times;
    for (auto _ : state) {
        times.Time([&] {
            if (++typed % 65 == 0)
                TypeKey(f.Area(), Qt::Key_Return, QStringLiteral("\r"));
            else
                TypeKey(f.Area(), Qt::Key_A, QStringLiteral("a"));
        });
    }
    times.Report(state);
    const std::string &after = f.editor.Memory();
    if (after.size() != before + typed + typed / 65 || after.back() == '-')
        state.SkipWithError("the typing did not reach the general text");
}

// The caret where a load leaves it: at the start of the first line.
void BM_KeystrokeInTextAreaFirstLine(benchmark::State &state)
{
    Fixture f(static_cast<std::size_t>(state.range(0)) * kMB);
    const std::size_t before = f.editor.Memory().size();
    KeystrokeTimes times;
    for (auto _ : state) times.Time([&] { TypeKey(f.Area(), Qt::Key_A, QStringLiteral("a")); });
    times.Report(state);
    const std::string &after = f.editor.Memory();
    if (after.size() != before + state.iterations() || after.front() != 'a')
        state.SkipWithError("the typing did not reach the general text");
}

// Only what the editor adds to a keystroke: the text area's change handler.
void BM_TextAreaChangeHandler(benchmark::State &state)
{
    Fixture f(static_cast<std::size_t>(state.range(0)) * kMB);
    for (auto _ : state) f.editor.RichTextBox1_Change();
}

void BM_KeyReleasedInEntryLine(benchmark::State &state)
{
    Fixture f(static_cast<std::size_t>(state.range(0)) * kMB);
    std::size_t typed = 0;
    for (auto _ : state) {
        if (++typed % 64 == 0) {  // keep the entry line a line long
            state.PauseTiming();
            f.Entry()->SetText("");
            state.ResumeTiming();
        }
        TypeKey(f.Entry(), Qt::Key_A, QStringLiteral("a"));
    }
}

void BM_EnterInEntryLine(benchmark::State &state)
{
    Fixture f(static_cast<std::size_t>(state.range(0)) * kMB);
    for (auto _ : state) {
        state.PauseTiming();
        f.Entry()->SetText("I love you and you love me.");
        state.ResumeTiming();
        TypeKey(f.Entry(), Qt::Key_Return, QStringLiteral("\r"));
    }
    if (!f.editor.Memory().ends_with("I love you and you love me.\r\n\r\n"))
        state.SkipWithError("the line was not appended");
}

void BM_LoadPersonality(benchmark::State &state)
{
    Fixture f(static_cast<std::size_t>(state.range(0)) * kMB);
    for (auto _ : state) f.editor.Command1_Click();
}

void BM_SavePersonality(benchmark::State &state)
{
    Fixture f(static_cast<std::size_t>(state.range(0)) * kMB);
    for (auto _ : state) {
        // A keystroke first, so that the save takes the general text from the area.
        state.PauseTiming();
        TypeKey(f.Area(), Qt::Key_A, QStringLiteral("a"));
        state.ResumeTiming();
        f.editor.Command5_Click();
    }
}

BENCHMARK(BM_KeystrokeInTextArea)->Arg(10)->Arg(50)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeystrokeInTextAreaFirstLine)
    ->Arg(10)
    ->Arg(50)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(200);
BENCHMARK(BM_TextAreaChangeHandler)->Arg(50)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeyReleasedInEntryLine)->Arg(10)->Arg(50)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EnterInEntryLine)->Arg(10)->Arg(50)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadPersonality)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SavePersonality)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
