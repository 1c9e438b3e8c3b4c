/*
 * Builds the benchmark texts, drives Qt windows until idle and times a user's edits. RealisticText
 * and ProseInLines turn a seeded mt19937 into CR LF lines of words, cut to the exact byte count
 * asked for. WaitUntilIdle pumps events until three quiet passes in a row. TimeEdits places the
 * caret, waits until idle, then times one TypeKey and the idle that follows it, so only the
 * keystroke's work is measured.
 */
#include "bench_support.h"

#include <unistd.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextLayout>
#include <algorithm>
#include <cctype>
#include <fstream>
#include <random>

namespace qv::bench {

namespace {

const char *const kWords[] = {
    "the",    "cat",   "purrs",   "on",     "a",       "warm",   "mat",    "while",   "dogs",
    "bark",   "at",    "every",   "car",    "that",    "passes", "their",  "house",   "slowly",
    "I",      "like",  "long",    "walks",  "by",      "sea",    "and",    "tell",    "everyone",
    "about",  "my",    "friends", "Sam",    "is",      "kind",   "never",  "forgets", "birthdays",
    "rain",   "falls", "softly",  "garden", "morning", "bread",  "tastes", "better",  "with",
    "butter", "we",    "walked",  "home",   "after",   "dark",   "quiet",  "river",   "under",
};

// Each call advances `random`, so one seed always gives the same sequence of words.
std::string RandomWord(std::mt19937 &random) { return kWords[random() % std::size(kWords)]; }

}  // namespace

std::string RealisticText(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::string text;
    text.reserve(size + 256);
    std::string line;
    while (text.size() < size) {
        // 40 plus 0 to 80 gives lengths from 40 to 120.
        const std::size_t length = 40 + random() % 81;
        line.clear();
        while (line.size() < length) {
            if (!line.empty()) line += ' ';
            line += RandomWord(random);
        }
        // The cut may split a word; if it leaves a trailing blank, that blank becomes a full stop,
        // so no line ends in a space before its CR LF.
        line.resize(length);
        if (line.back() == ' ') line.back() = '.';
        text += line;
        text += "\r\n";
    }
    // The last line, CR LF included, may be cut short; a size of 0 gives an empty text.
    text.resize(size);
    return text;
}

std::string ProseInLines(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::string text;
    text.reserve(size + 256);
    std::size_t lineStart = 0;
    std::size_t lineLength = 40 + random() % 81;
    // 5 plus 0 to 25 gives sentences of 5 to 30 words.
    int wordsLeft = 5 + static_cast<int>(random() % 26);
    bool sentenceStart = true;
    while (text.size() < size) {
        std::string word = RandomWord(random);
        if (sentenceStart) word[0] = static_cast<char>(std::toupper(word[0]));
        // The word that brings the counter to zero takes the full stop, and the next word is
        // capitalised.
        sentenceStart = --wordsLeft == 0;
        if (sentenceStart) {
            word += '.';
            wordsLeft = 5 + static_cast<int>(random() % 26);
        }
        const bool lineEmpty = text.size() == lineStart;
        // Breaks before a word that, with its space, would pass the limit. For example, a
        // 38-character line, the word "birthdays." and a limit of 45 give 38 + 1 + 10 = 49, so a
        // new line starts. A line's first word is never moved.
        if (!lineEmpty && text.size() - lineStart + 1 + word.size() > lineLength) {
            text += "\r\n";
            lineStart = text.size();
            lineLength = 40 + random() % 81;
        } else if (!lineEmpty) {
            text += ' ';
        }
        text += word;
    }
    text.resize(size);
    return text;
}

void WaitUntilIdle()
{
    QAbstractEventDispatcher *const dispatcher = QAbstractEventDispatcher::instance();
    // Any call that processes an event resets the count, so the loop ends only after three empty
    // passes in a row.
    for (int quiet = 0; quiet < 3;) {
        QCoreApplication::sendPostedEvents();
        // Deferred deletes are not delivered by a plain sendPostedEvents outside an event loop, so
        // they are asked for by type.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        quiet = dispatcher->processEvents(QEventLoop::AllEvents) ? 0 : quiet + 1;
    }
}

double MillisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

double ResidentMegabytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    // The second field of statm is resident pages; if the file cannot be read, the result is 0.
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) /
           static_cast<double>(kMB);
}

BareWindow::BareWindow(QSize windowSize, QRect areaGeometry)
    : m_area(new QPlainTextEdit(&m_window))
{
    m_window.resize(windowSize);
    m_area->setGeometry(areaGeometry);
    m_window.show();
    // Waiting here keeps the first show and paint out of later timings.
    WaitUntilIdle();
}

void BareWindow::TimeEditsIn(const QString &text, benchmark::UserCounters &counters,
                             const std::string &prefix)
{
    m_area->setPlainText(text);
    // Lets the load's layout and painting finish before any edit is timed.
    WaitUntilIdle();
    TimeEdits(m_area, counters, prefix);
}

QString Latin1(const std::string &bytes)
{
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

void TypeKey(QWidget *widget, Qt::Key key, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &release);
}

void ReleaseKey(QWidget *widget, Qt::Key key)
{
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

int PutCaretInWidestVisibleLine(QPlainTextEdit *area, double where)
{
    QTextBlock widestBlock;
    QTextLine widestLine;
    // The blocks under the viewport's top and bottom pixel rows bound the search.
    const QTextBlock top = area->cursorForPosition(QPoint(0, 0)).block();
    const QTextBlock bottom =
        area->cursorForPosition(QPoint(0, area->viewport()->height() - 1)).block();
    for (QTextBlock block = top; block.isValid(); block = block.next()) {
        QTextLayout *layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            if (!widestLine.isValid() || line.naturalTextWidth() > widestLine.naturalTextWidth()) {
                widestBlock = block;
                widestLine = line;
            }
        }
        if (block == bottom) break;
    }
    // Returns -1 when no laid-out line is in view.
    if (!widestLine.isValid()) return -1;
    QTextCursor cursor(widestBlock);
    // The offset is truncated: 0.5 on an 81-character line gives 40, and 1 gives the position
    // after its last character.
    const int inLine = static_cast<int>(where * widestLine.textLength());
    cursor.setPosition(widestBlock.position() + widestLine.textStart() + inLine);
    area->setTextCursor(cursor);
    return widestBlock.blockNumber();
}

double Median(std::vector<double> values)
{
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    // For an even count this takes the upper middle: {1, 2, 3, 4} gives 3.
    return values[values.size() / 2];
}

}  // namespace qv::bench

namespace qv::bench {

void TimeEdits(QPlainTextEdit *area, benchmark::UserCounters &counters, const std::string &prefix)
{
    // Caret placement and its repaint finish before the clock starts.
    const auto edit = [&](const char *name, auto placeCaret, Qt::Key key, const QString &text) {
        placeCaret();
        WaitUntilIdle();
        counters[prefix + name] = TimeUntilIdle([&] { TypeKey(area, key, text); });
    };
    const auto widest = [&](double where) {
        return [=] { PutCaretInWidestVisibleLine(area, where); };
    };
    const auto at = [&](int position) {
        return [=] {
            QTextCursor cursor(area->document());
            cursor.setPosition(position);
            area->setTextCursor(cursor);
        };
    };
    // The order matters: the first edits are the first after a load, and the last one finds the
    // text changed by those before it.
    edit("backspace_widest", widest(1), Qt::Key_Backspace, {});
    edit("delete_widest", widest(0.5), Qt::Key_Delete, {});
    edit("enter_widest", widest(0.5), Qt::Key_Return, QStringLiteral("\r"));
    edit("key_start", at(0), Qt::Key_A, QStringLiteral("a"));
    // characterCount includes the final paragraph separator, so this is the middle give or take
    // one.
    edit("key_middle", at(area->document()->characterCount() / 2), Qt::Key_A, QStringLiteral("a"));
    edit("backspace_middle_widest", widest(1), Qt::Key_Backspace, {});
}

}  // namespace qv::bench
