// The knowledge base editor at large sizes: splitting a text into facts, and
// the window's import, load, Enter and save, each timed with the events that
// follow it processed.

#include <QApplication>
#include <QKeyEvent>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "knowledge/kbase.h"
#include "knowledge/kbed.h"
#include "services/entry_line.h"
#include "services/file_dialog.h"
#include "services/files.h"
#include "services/look.h"
#include "services/text_area.h"

namespace {

constexpr std::size_t kMB = 1u << 20;

// Sentences of 8 to 24 words (about 100 bytes each) separated by a space, with
// a line break after every fifth one, up to `size` bytes.
std::string Prose(std::size_t size, const char *separator = " ")
{
    static const char *const words[] = {"the", "cat",   "purrs",  "on",    "a",     "warm",
                                        "mat", "while", "dogs",   "bark",  "at",    "every",
                                        "car", "that",  "passes", "their", "house", "slowly"};
    std::mt19937 random(11);
    std::string text;
    text.reserve(size + 256);
    int sentence = 0;
    while (text.size() < size) {
        const int count = 8 + static_cast<int>(random() % 17);
        for (int i = 0; i < count; ++i) {
            if (i > 0) text += ' ';
            text += words[random() % std::size(words)];
        }
        text += '.';
        text += (++sentence % 5 == 0) ? "\r\n" : separator;
    }
    text.resize(size);
    return text;
}

// A program folder of its own for the benchmarks, removed at the end.
class ScratchFolder {
public:
    ScratchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "qvbench.XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        m_folder = pattern + qv::kFolderSeparator;
        qv::SetProgramFolderForTesting(m_folder);
    }
    ~ScratchFolder()
    {
        qv::SetProgramFolderForTesting({});
        std::filesystem::remove_all(m_folder);
    }
    std::string Path(const char *name) const { return m_folder + name; }

private:
    std::string m_folder;
};

// An open knowledge base editor window.
struct OpenEditor {
    OpenEditor()
    {
        editor.Open();
        area = editor.Window()->findChild<qv::TextArea *>(QStringLiteral("RichTextBox1"));
        line = editor.Window()->findChild<qv::EntryLine *>(QStringLiteral("Text2"));
        QCoreApplication::processEvents();
    }
    qv::KBEd editor;
    qv::TextArea *area = nullptr;
    qv::EntryLine *line = nullptr;
};

void BM_GetFactsText(benchmark::State &state)
{
    const std::string text = Prose(static_cast<std::size_t>(state.range(0)) * kMB);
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

// "Read From Text File": read the file, split it, show the facts.
void BM_ImportTextFile(benchmark::State &state)
{
    ScratchFolder folder;
    const std::string text = Prose(static_cast<std::size_t>(state.range(0)) * kMB);
    qv::WriteWholeFile(folder.Path("story.txt"), text);
    OpenEditor open;
    for (auto _ : state) {
        qv::FileDialog::AnswerNextForTesting(folder.Path("story.txt"));
        open.editor.Command3_Click();
        QCoreApplication::processEvents();
    }
    state.counters["facts"] =
        static_cast<double>(std::count(text.begin(), text.end(), '.'));
}
BENCHMARK(BM_ImportTextFile)->Arg(1)->Arg(2)->Arg(5)->Arg(10)->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// "Load KBase...": read the file and show it whole.
void BM_LoadKBase(benchmark::State &state)
{
    ScratchFolder folder;
    qv::WriteWholeFile(folder.Path("big.kba"),
                       Prose(static_cast<std::size_t>(state.range(0)) * kMB, "\r\n\r\n"));
    OpenEditor open;
    for (auto _ : state) {
        qv::FileDialog::AnswerNextForTesting(folder.Path("big.kba"));
        open.editor.Command1_Click();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_LoadKBase)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();

// Qt's own replacement of the whole text, for comparison with the load.
void BM_SetPlainTextAlone(benchmark::State &state)
{
    const QString text = QString::fromLatin1(
        Prose(static_cast<std::size_t>(state.range(0)) * kMB, "\r\n\r\n").c_str());
    OpenEditor open;
    for (auto _ : state) {
        open.area->setPlainText(text);
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_SetPlainTextAlone)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();

// Enter in the entry line while the text area holds a large knowledge base.
void BM_EnterAtSize(benchmark::State &state)
{
    OpenEditor open;
    open.area->SetText(Prose(static_cast<std::size_t>(state.range(0)) * kMB, "\r\n\r\n"));
    QCoreApplication::processEvents();
    for (auto _ : state) {
        open.line->setText(QStringLiteral("Cats purr on a warm mat."));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(open.line, &release);
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_EnterAtSize)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();

// "Save KBase...": read the text area and write the file.
void BM_SaveKBase(benchmark::State &state)
{
    ScratchFolder folder;
    OpenEditor open;
    open.area->SetText(Prose(static_cast<std::size_t>(state.range(0)) * kMB, "\r\n\r\n"));
    QCoreApplication::processEvents();
    for (auto _ : state) {
        qv::FileDialog::AnswerNextForTesting(folder.Path("big.kba"));
        open.editor.Command2_Click();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_SaveKBase)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
