#pragma once

// What the benchmarks that drive windows share: texts shaped like the ones
// users keep, waiting until a window is idle, and a bare QPlainTextEdit to
// compare with. The program folder of their own and the messages caught
// instead of shown come from the tests' support (test_support.h,
// widget_support.h).

#include <benchmark/benchmark.h>

#include <QPlainTextEdit>
#include <QString>
#include <QWidget>
#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace qv::bench {

inline constexpr std::size_t kMB = std::size_t{1} << 20;

// Lines of 40 to 120 printable characters made of words, each ended by CR LF,
// `size` bytes in all. Different seeds give different texts.
std::string RealisticText(std::size_t size, unsigned seed = 1);

// Sentences of 5 to 30 words, each ended by a full stop, broken into lines of
// 40 to 120 characters (CR LF) wherever a line is full: prose as a text file
// holds it, for the import of facts.
std::string ProseInLines(std::size_t size, unsigned seed = 1);

// Lets the application process its events (painting, Qt's layout, posted and
// deferred work) until none is left.
void WaitUntilIdle();

// Milliseconds since `start`.
double MillisecondsSince(std::chrono::steady_clock::time_point start);

// Times `action` followed by WaitUntilIdle, in milliseconds.
template <class Action>
double TimeUntilIdle(Action action)
{
    const auto start = std::chrono::steady_clock::now();
    action();
    WaitUntilIdle();
    return MillisecondsSince(start);
}

// Runs `first` and `second`, and in the next repetition `second` first: the
// one that comes second finds the memory that the other gave back. `turn`
// counts the repetitions of one benchmark.
template <class First, class Second>
void TakeTurns(int &turn, First first, Second second)
{
    if (turn++ % 2 == 0) {
        first();
        second();
    } else {
        second();
        first();
    }
}

// The resident memory of the process in megabytes.
double ResidentMegabytes();

// A window of the given size holding a QPlainTextEdit as Qt makes it, at the
// given place: what the editors' text areas are measured against.
class BareWindow {
public:
    BareWindow(QSize windowSize, QRect areaGeometry);
    QPlainTextEdit *Area() { return m_area; }
    // Gives the area `text` and, once the window is idle, times the edits of
    // a user in it (TimeEdits).
    void TimeEditsIn(const QString &text, benchmark::UserCounters &counters,
                     const std::string &prefix);

private:
    QWidget m_window;
    QPlainTextEdit *m_area;
};

// The geometries of the two editors' windows and text areas, in pixels.
inline const QSize kKBEdWindow{531, 418};
inline const QRect kKBEdArea{12, 15, 396, 356};
inline const QSize kMemoryEdWindow{555, 435};
inline const QRect kMemoryEdArea{15, 67, 362, 288};

// `bytes` as QString::fromLatin1 makes them: how the bare widget gets its text.
QString Latin1(const std::string &bytes);

// Sends a key press and release carrying `text` to `widget`.
void TypeKey(QWidget *widget, Qt::Key key, const QString &text = {});
// Sends only the release of `key` to `widget`: what the entry lines act on.
void ReleaseKey(QWidget *widget, Qt::Key key);

// Puts the caret into the widest line among the blocks now in view, at
// `where` (0 the start of that line, 1 its end); returns its block number.
int PutCaretInWidestVisibleLine(QPlainTextEdit *area, double where);

// How the benchmarks of window actions run: once, timed by the benchmark
// itself (SetIterationTime), in milliseconds. For BENCHMARK(...)->Apply().
inline void OnceTimedByHand(benchmark::internal::Benchmark *b)
{
    b->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
}

// Median of `values`.
double Median(std::vector<double> values);

}  // namespace qv::bench

namespace qv::bench {

// The edits a user makes in a large text, each timed with the painting that
// follows it, in the order given: the first ones are the first edits after a
// load. Names the time of each in `counters` with `prefix` before the name.
void TimeEdits(QPlainTextEdit *area, benchmark::UserCounters &counters, const std::string &prefix);

}  // namespace qv::bench
