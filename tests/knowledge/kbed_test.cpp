/*
 * Drives an open knowledge base editor window through its controls, using the shared window
 * fixture. Each test checks the text area, the entry line, the saved or read files, the messages
 * shown and the editor's kept imported text. Controls are found by object name. The file dialog is
 * answered through `PressWithAnswer`. The test folder also serves as the program folder that saves
 * land in. A second fixture opens the editor from the main window, so that closing and reopening
 * it can be checked.
 */
#include "knowledge/kbed.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "services/busy_cursor.h"
#include "services/entry_line.h"
#include "services/file_dialog.h"
#include "services/look.h"
#include "services/message.h"
#include "services/text_area.h"
#include "shell/qvmain.h"
#include "test_support.h"
#include "window_test.h"

namespace qv {
namespace {

using namespace std::string_literals;
using test::Facts;
using test::FileSizeLimit;
using test::ListFolder;
using test::ReadBytes;
using test::WriteBytes;

// Expected both as the window title and as the title of every error message.
constexpr const char *kCaption = "Knowledge Base Editor";

// Drives the controls of an open knowledge base editor window.
class KBEdWindowTest : public test::WindowTest {
protected:
    // Must run after the window exists and again whenever it is reopened, since a reopened editor
    // is a new widget and the old pointers would dangle.
    void Bind(KBEd &editor)
    {
        window = editor.Window();
        ASSERT_NE(window, nullptr);
        area = Find<TextArea>(window, "RichTextBox1");
        line = Find<EntryLine>(window, "Text2");
    }

    // Presses a button that opens no dialog, such as "Command4".
    void Click(const char *button) { Press(window, button); }
    // The buttons that show the file dialog, which answers `answer` (nullopt: Cancel).
    void Load(std::optional<std::string> answer) { PressWithAnswer(window, "Command1", answer); }
    void Save(std::optional<std::string> answer) { PressWithAnswer(window, "Command2", answer); }
    void Import(std::optional<std::string> answer) { PressWithAnswer(window, "Command3", answer); }

    // Types the text into the entry line, then sends one key. Return is the default key, which
    // commits the entry as a fact.
    void Enter(const QString &typed, Qt::Key key = Qt::Key_Return,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        test::TypeText(line, typed);
        QTest::keyClick(line, key, modifiers);
    }

    bool CaretAtStart() const { return area->textCursor().position() == 0; }
    // `characterCount` includes the document's closing paragraph separator, so the last caret
    // position is one less than the count.
    bool CaretAtEnd() const
    {
        return area->textCursor().position() == area->document()->characterCount() - 1 &&
               !area->textCursor().hasSelection();
    }

    // Null until `Bind` runs.
    QWidget *window = nullptr;
    TextArea *area = nullptr;
    EntryLine *line = nullptr;
};

class KBEdTest : public KBEdWindowTest {
protected:
    // `Open` has to come first, because `Bind` asserts that the window exists.
    void SetUp() override
    {
        editor.Open();
        Bind(editor);
    }

    // `folder` is the per-test folder, and the save tests below show that it is also the program
    // folder.
    std::string Path(std::string_view name) const { return folder.Path(name); }

    KBEd editor;
};

TEST_F(KBEdTest, OpensEmptyWithEveryControlInPlace)
{
    EXPECT_EQ(window->windowTitle(), QString::fromLatin1(kCaption));
    EXPECT_EQ(window->size(), QSize(531, 418));
    EXPECT_EQ(editor.Window()->Background().size(), QSize(531, 444));
    EXPECT_EQ(area->Text(), "");
    EXPECT_EQ(line->Text(), "");
    EXPECT_EQ(area->geometry(), QRect(12, 15, 396, 356));
    EXPECT_EQ(line->geometry(), QRect(11, 379, 397, 22));
    EXPECT_EQ(area->palette().color(QPalette::Base), FieldPink);
    EXPECT_EQ(line->palette().color(QPalette::Base), FieldPink);
    // "cdl" is the file dialog that Load, Save and Import share; it remembers the last name it
    // returned.
    EXPECT_NE(window->findChild<FileDialog *>(QStringLiteral("cdl")), nullptr);

    const struct {
        const char *name;
        const char *caption;
        QRect geometry;
    } buttons[] = {{"Command4", "New KBase...", {432, 24, 81, 18}},
                   {"Command1", "Load KBase...", {432, 42, 81, 18}},
                   {"Command2", "Save KBase...", {432, 60, 81, 19}},
                   {"Command3", "Read From Text File", {432, 79, 81, 29}}};
    for (const auto &b : buttons) {
        auto *button = Find<QPushButton>(window, b.name);
        EXPECT_EQ(button->text(), QString::fromLatin1(b.caption)) << b.name;
        EXPECT_EQ(button->geometry(), b.geometry) << b.name;
        EXPECT_EQ(button->palette().color(QPalette::Button), ButtonPink) << b.name;
        // No button may be a default button, so Return typed in the entry line reaches the line
        // instead of pressing one.
        EXPECT_FALSE(button->isDefault() || button->autoDefault()) << b.name;
    }

    // The entry line has the focus; the focus order runs through the controls
    // that take it from the keyboard.
    EXPECT_EQ(window->focusWidget(), line);
    // Walks the whole focus chain once from the entry line back to it. Only widgets that take Tab
    // focus are recorded.
    QStringList order;
    QWidget *w = line;
    do {
        if (w->focusPolicy() & Qt::TabFocus) order << w->objectName();
        w = w->nextInFocusChain();
    } while (w != line);
    EXPECT_EQ(order.join(QLatin1Char(' ')).toStdString(),
              "Text2 Command1 Command2 Command3 RichTextBox1 Command4");
    // Focus moves from key clicks only take effect in the active window.
    QApplication::setActiveWindow(window);
    line->setFocus();
    QTest::keyClick(line, Qt::Key_Tab);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->objectName().toStdString(), "Command1");
    // Tab types a tab in the text area; Ctrl+Tab and Ctrl+Shift+Tab walk on and back.
    area->setFocus();
    QTest::keyClick(area, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget()->objectName().toStdString(), "Command4");
    area->setFocus();
    QTest::keyClick(area, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget()->objectName().toStdString(), "Command3");
    area->setFocus();
    QTest::keyClick(area, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), area);
    EXPECT_EQ(area->Text(), "\t");
}

// Each case starts from its own text, so all the cases can share one window.
TEST_F(KBEdTest, EnterAppendsTheEntryAsAFactAndClearsTheLine)
{
    const struct {
        const char *name;
        std::string before;
        QString typed;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::string after;
    } cases[] = {
        {"first fact", "", "Cats purr.", Qt::Key_Return, Qt::NoModifier, Facts({"Cats purr."})},
        {"second fact", Facts({"Cats purr."}), "Dogs bark.", Qt::Key_Return, Qt::NoModifier,
         Facts({"Cats purr.", "Dogs bark."})},
        {"empty entry", "x", "", Qt::Key_Return, Qt::NoModifier, "x\r\n\r\n"},
        {"spaces kept", "", "  spaced  ", Qt::Key_Return, Qt::NoModifier, Facts({"  spaced  "})},
        {"no final line break", "abc", "Cats purr.", Qt::Key_Return, Qt::NoModifier,
         "abcCats purr.\r\n\r\n"},
        {"shift", "", "a", Qt::Key_Return, Qt::ShiftModifier, Facts({"a"})},
        {"ctrl", "", "b", Qt::Key_Return, Qt::ControlModifier, Facts({"b"})},
        {"number pad", "", "c", Qt::Key_Enter, Qt::KeypadModifier, Facts({"c"})},
        {"bytes above 127", "", QString::fromLatin1("Caf\xE9 \xA0\xFF."), Qt::Key_Return,
         Qt::NoModifier, Facts({"Caf\xE9 \xA0\xFF."})},
    };
    // Every variant of Return or Enter must commit: plain, Shift, Ctrl, or the number pad's Enter.
    for (const auto &c : cases) {
        area->SetText(c.before);
        Enter(c.typed, c.key, c.modifiers);
        EXPECT_EQ(area->Text(), c.after) << c.name;
        EXPECT_EQ(line->Text(), "") << c.name;
        EXPECT_TRUE(CaretAtEnd()) << c.name;
    }

    // Any other key leaves both as they are.
    area->SetText("kept");
    // None of these keys commits the entry, even when the line is empty.
    for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Space, Qt::Key_F5, Qt::Key_Backspace})
        QTest::keyClick(line, key);
    Enter(QStringLiteral("typed"), Qt::Key_Left);
    EXPECT_EQ(area->Text(), "kept");
    EXPECT_EQ(line->Text(), "typed");
    EXPECT_TRUE(messages.empty());
}

// Import stores the raw file, and New clears only the visible facts.
TEST_F(KBEdTest, NewKBaseEmptiesOnlyTheTextArea)
{
    WriteBytes(Path("story.txt"), "One. Two.");
    Import(Path("story.txt"));
    test::TypeText(line, QStringLiteral("pending"));
    Click("Command4");
    EXPECT_EQ(area->Text(), "");
    EXPECT_EQ(line->Text(), "pending");
    EXPECT_EQ(editor.ImportedText(), "One. Two.");
    // The dialog still names the imported file.
    Load(std::nullopt);
    EXPECT_EQ(area->Text(), "One. Two.");
}

TEST_F(KBEdTest, LoadShowsAnyFileWholeAndUnchanged)
{
    // Every byte value, with CR LF in place of the lone CR and LF: a text area
    // shows a lone CR or LF as a line break.
    std::string binary;
    for (char c : test::AllBytes())
        binary += (c == '\r' || c == '\n') ? "\r\n"s : std::string(1, c);
    test::MakeFolder(Path("elsewhere"));

    const struct {
        const char *name;
        std::string file;
        std::string shown;
    } cases[] = {
        {"facts with line breaks", "A.\r\n\r\n\r\n", "A.\r\n\r\n\r\n"},
        {"binary", binary, binary},
        {"every byte value", test::AllBytes(), binary},
        {"empty", "", ""},
    };
    for (const auto &c : cases) {
        // Loading from outside the program folder works; only saving is redirected.
        const std::string name = Path("elsewhere/") + c.name + ".kba";
        WriteBytes(name, c.file);
        area->SetText("before");
        Load(name);
        EXPECT_EQ(area->Text(), c.shown) << c.name;
        EXPECT_TRUE(CaretAtStart()) << c.name;
    }
    // Loading never sets the imported text.
    EXPECT_EQ(editor.ImportedText(), "");
    EXPECT_TRUE(messages.empty());
}

// Each save adds CR LF to the end. For example, "A." with three CR LF pairs is written and read
// back with four.
TEST_F(KBEdTest, SaveThenLoadAddsOneLineBreak)
{
    WriteBytes(Path("a.kba"), "A.\r\n\r\n\r\n");
    Load(Path("a.kba"));
    Save(Path("a.kba"));
    EXPECT_EQ(ReadBytes(Path("a.kba")), "A.\r\n\r\n\r\n\r\n");
    Load(Path("a.kba"));
    EXPECT_EQ(area->Text(), "A.\r\n\r\n\r\n\r\n");
    EXPECT_TRUE(messages.empty());
}

// The chosen folder is ignored: the file takes the dialog's title and is written into the program
// folder. An existing file is replaced.
TEST_F(KBEdTest, SaveWritesIntoTheProgramFolderUnderTheTitle)
{
    test::MakeFolder(Path("other"));
    WriteBytes(Path("old.kba"), std::string(1000, 'o'));
    const struct {
        const char *name;
        std::string text;
        std::string answer;
        std::string written;  // in the program folder
    } cases[] = {
        {"another folder chosen", Facts({"Cats purr."}), Path("other/facts.kba"), "facts.kba"},
        {"no extension added", "x", Path("facts"), "facts"},
        {"replaced without question", "new", Path("old.kba"), "old.kba"},
        {"empty text", "", Path("empty.kba"), "empty.kba"},
    };
    for (const auto &c : cases) {
        area->SetText(c.text);
        Save(c.answer);
        // The bytes written are the text plus one CR LF, even when the text is empty.
        EXPECT_EQ(ReadBytes(Path(c.written)), c.text + "\r\n") << c.name;
        EXPECT_EQ(area->Text(), c.text) << c.name;
    }
    EXPECT_EQ(ListFolder(folder.Folder()), "empty.kba facts facts.kba old.kba other");
    // The chosen folder stays empty, which confirms that the redirect happened.
    EXPECT_EQ(ListFolder(Path("other")), "");
    EXPECT_TRUE(messages.empty());
}

// After a Cancel the dialog no longer names "a.kba", so a following Load with Cancel has nothing
// to read.
TEST_F(KBEdTest, CancelledSaveWritesNothingAndForgetsTheName)
{
    WriteBytes(Path("a.kba"), "loaded");
    Load(Path("a.kba"));
    area->SetText("edited");
    Save(std::nullopt);
    EXPECT_EQ(ListFolder(folder.Folder()), "a.kba");
    EXPECT_EQ(ReadBytes(Path("a.kba")), "loaded");
    Load(std::nullopt);  // no name to load again
    EXPECT_EQ(area->Text(), "edited");
    EXPECT_TRUE(messages.empty());
}

TEST_F(KBEdTest, CancelledLoadAtTheFirstDialogChangesNothing)
{
    area->SetText("kept");
    Load(std::nullopt);
    EXPECT_EQ(area->Text(), "kept");
    EXPECT_TRUE(messages.empty());
}

// The area shows the split facts, while `ImportedText` keeps the whole file.
TEST_F(KBEdTest, ImportReplacesTheTextWithTheFactsOfTheFile)
{
    WriteBytes(Path("story.txt"), "One. Two. Three");
    area->SetText("old");
    Import(Path("story.txt"));
    EXPECT_EQ(area->Text(), Facts({"One.", "Two."}));
    EXPECT_TRUE(CaretAtStart());
    EXPECT_EQ(editor.ImportedText(), "One. Two. Three");

    // Cancel reads the file that the dialog still names again.
    WriteBytes(Path("story.txt"), "Pi is 3.14. Next.");
    // The file is read again, so the new content is what gets split: "Pi is 3.14. Next." becomes
    // three facts.
    Import(std::nullopt);
    EXPECT_EQ(area->Text(), Facts({"Pi is 3.", "14.", "Next."}));
    EXPECT_EQ(editor.ImportedText(), "Pi is 3.14. Next.");

    // Load with Cancel shows the same file whole, not split.
    Load(std::nullopt);
    EXPECT_EQ(area->Text(), "Pi is 3.14. Next.");

    // Neither an empty file nor text with no full stop yields a fact. The area empties, but the
    // raw text is still kept.
    for (const std::string &noFacts : {""s, "no full stop\r\n"s}) {
        WriteBytes(Path("plain.txt"), noFacts);
        area->SetText("old");
        Import(Path("plain.txt"));
        EXPECT_EQ(area->Text(), "");
        EXPECT_EQ(editor.ImportedText(), noFacts);
    }
    EXPECT_TRUE(messages.empty());
}

// With no file named yet, Cancel splits the empty imported text and so clears the area.
TEST_F(KBEdTest, CancelledImportAtTheFirstDialogOfTheRunLeavesTheTextEmpty)
{
    area->SetText("old");
    Import(std::nullopt);
    EXPECT_EQ(area->Text(), "");
    EXPECT_EQ(editor.ImportedText(), "");
    EXPECT_TRUE(messages.empty());
}

TEST_F(KBEdTest, AFileThatCannotBeReadChangesNothing)
{
    WriteBytes(Path("good.txt"), "Kept. Text.");
    Import(Path("good.txt"));
    // A folder with a `.kba` name cannot be read as a file.
    test::MakeFolder(Path("folder.kba"));
    test::MakeFolder(Path("elsewhere"));

    const struct {
        const char *name;
        std::function<void()> act;
        std::string failedName;
    } cases[] = {
        {"load of a missing file", [&] { Load(Path("missing.kba")); }, Path("missing.kba")},
        {"load of a folder", [&] { Load(Path("folder.kba")); }, Path("folder.kba")},
        {"import of a missing file", [&] { Import(Path("missing.txt")); }, Path("missing.txt")},
        {"import of a folder", [&] { Import(Path("folder.kba")); }, Path("folder.kba")},
        {"load again after a save elsewhere",
         [&] {
             // The save lands in the program folder, but the dialog keeps the path in "elsewhere".
             // Reading that path again fails with its name in the message.
             Save(Path("elsewhere/x.kba"));
             Load(std::nullopt);
         },
         Path("elsewhere/x.kba")},
        {"import again after a save elsewhere",
         [&] {
             Save(Path("elsewhere/y.kba"));
             Import(std::nullopt);
         },
         Path("elsewhere/y.kba")},
    };
    for (const auto &c : cases) {
        area->SetText("edited");
        messages.clear();
        c.act();
        EXPECT_EQ(area->Text(), "edited") << c.name;
        EXPECT_EQ(editor.ImportedText(), "Kept. Text.") << c.name;
        // A failed read shows exactly one message and leaves both the area and the imported text
        // as they were.
        ASSERT_EQ(messages.size(), 1u) << c.name;
        const QString prefix =
            QStringLiteral("Cannot read file %1:\n").arg(QString::fromStdString(c.failedName));
        EXPECT_TRUE(messages[0].text.startsWith(prefix))
            << c.name << ": " << messages[0].text.toStdString();
        // The message must carry a reason after the prefix, not just the file name.
        EXPECT_GT(messages[0].text.size(), prefix.size() + 1) << c.name << ": no reason";
        EXPECT_EQ(messages[0].title, QString::fromLatin1(kCaption)) << c.name;
    }
    // None of the saves in the table wrote into the chosen folder.
    EXPECT_EQ(ListFolder(Path("elsewhere")), "");
}

// The shape of the cursor that the program sets over all its windows, if any.
std::optional<Qt::CursorShape> OverrideShape()
{
    // `overrideCursor` is null when no override cursor is set.
    const QCursor *cursor = QGuiApplication::overrideCursor();
    return cursor ? std::optional(cursor->shape()) : std::nullopt;
}

TEST_F(KBEdTest, LoadImportAndSaveShowTheWaitCursorWhileTheyWork)
{
    WriteBytes(Path("a.kba"), "A.\r\n\r\n");
    WriteBytes(Path("story.txt"), "One. Two.");
    std::vector<std::optional<Qt::CursorShape>> atChange;
    // Records the cursor shape at each change of the text, to prove that the change happens while
    // the wait cursor is shown.
    QObject::connect(area, &TextArea::Changed, window,
                     [&] { atChange.push_back(OverrideShape()); });
    std::vector<std::optional<Qt::CursorShape>> atMessage;
    onMessage = [&] { atMessage.push_back(OverrideShape()); };
    const std::optional<Qt::CursorShape> wait = Qt::WaitCursor;

    Load(Path("a.kba"));
    EXPECT_EQ(area->Text(), "A.\r\n\r\n");
    EXPECT_EQ(atChange, std::vector{wait});
    EXPECT_EQ(OverrideShape(), std::nullopt);

    atChange.clear();
    Import(Path("story.txt"));
    EXPECT_EQ(area->Text(), Facts({"One.", "Two."}));
    // Import may change the text more than once, and every change must fall inside the wait.
    EXPECT_EQ(atChange, std::vector(atChange.size(), wait));
    EXPECT_FALSE(atChange.empty());
    EXPECT_EQ(OverrideShape(), std::nullopt);

    // A save changes no text, so the busy counter is the only sign that the wait cursor was used.
    std::size_t begun = BusyCursor::BegunForTesting();
    Save(Path("b.kba"));
    EXPECT_EQ(ReadBytes(Path("b.kba")), Facts({"One.", "Two."}) + "\r\n");
    EXPECT_EQ(BusyCursor::BegunForTesting(), begun + 1);
    EXPECT_EQ(OverrideShape(), std::nullopt);

    // Failures: the cursor is back before the message shows.
    test::MakeFolder(Path("folder.kba"));
    // Each failure must still count one wait, but the cursor must be restored before the message
    // appears.
    for (const auto &act : std::vector<std::function<void()>>{[&] { Load(Path("missing.kba")); },
                                                              [&] { Import(Path("missing.txt")); },
                                                              [&] { Save(Path("folder.kba")); }}) {
        begun = BusyCursor::BegunForTesting();
        atMessage.clear();
        act();
        EXPECT_EQ(BusyCursor::BegunForTesting(), begun + 1);
        EXPECT_EQ(atMessage, std::vector<std::optional<Qt::CursorShape>>{std::nullopt});
        EXPECT_EQ(OverrideShape(), std::nullopt);
    }
    EXPECT_EQ(area->Text(), Facts({"One.", "Two."}));
}

// A failed save must leave any existing file intact, leave no stray file behind and keep the text.
TEST_F(KBEdTest, ASaveThatCannotBeWrittenKeepsTheOldFile)
{
    test::MakeFolder(Path("folder.kba"));
    WriteBytes(Path("old.kba"), "old content");
    // 300 characters is longer than common file systems allow in one name.
    const std::string longName(300, 'n');
    const std::string big(100000, 'y');

    const struct {
        const char *name;
        std::string answer;
        std::function<void()> save;
    } cases[] = {
        {"a folder in place of the file", Path("folder.kba"), [&] { Save(Path("folder.kba")); }},
        {"a name the file system refuses", Path(longName), [&] { Save(Path(longName)); }},
        {"a write that fails midway", Path("old.kba"),
         [&] {
             // The size limit lasts only for this scope. The 100000-byte text exceeds the
             // 4096-byte limit, so the write fails partway.
             FileSizeLimit limit(4096);
             Save(Path("old.kba"));
         }},
    };
    area->SetText(big);
    for (const auto &c : cases) {
        messages.clear();
        c.save();
        ASSERT_EQ(messages.size(), 1u) << c.name;
        const QString prefix =
            QStringLiteral("Cannot write file %1:\n").arg(QString::fromStdString(c.answer));
        EXPECT_TRUE(messages[0].text.startsWith(prefix))
            << c.name << ": " << messages[0].text.toStdString();
        EXPECT_EQ(messages[0].title, QString::fromLatin1(kCaption)) << c.name;
        EXPECT_EQ(area->Text(), big) << c.name;
    }
    EXPECT_EQ(ReadBytes(Path("old.kba")), "old content");
    // Only the two files made above remain, so no partial file was left.
    EXPECT_EQ(ListFolder(folder.Folder()), "folder.kba old.kba");
    EXPECT_EQ(ListFolder(Path("folder.kba")), "");
}

// The editor opened from the main window, closed and opened again.
class KBEdReopenTest : public KBEdWindowTest {
protected:
    void SetUp() override { main.show(); }
    void PressEditKnowledgeBase()
    {
        Press(&main, "Command3");
        ASSERT_NE(main.KBEditor(), nullptr);
        Bind(*main.KBEditor());
    }

    QVMain main;
};

TEST_F(KBEdReopenTest, ReopeningEmptiesTheControlsAndKeepsTheImportedText)
{
    WriteBytes(folder.Path("story.txt"), "One. Two. Three");
    PressEditKnowledgeBase();
    Import(folder.Path("story.txt"));
    Enter(QStringLiteral("Typed."));
    test::TypeText(line, QStringLiteral("unfinished"));
    ASSERT_EQ(area->Text(), Facts({"One.", "Two.", "Typed."}));

    window->close();
    // Runs the deleteLater calls that close queued, so that the editor's window pointer is reset
    // before the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(main.KBEditor()->Window(), nullptr);
    // The file is removed, so later results can only come from the text the editor kept, not from
    // a new read.
    ASSERT_EQ(std::remove(folder.Path("story.txt").c_str()), 0);

    // The reopened window starts empty with focus on the entry line, yet the editor object keeps
    // the imported text.
    PressEditKnowledgeBase();
    EXPECT_EQ(area->Text(), "");
    EXPECT_EQ(line->Text(), "");
    EXPECT_EQ(window->focusWidget(), line);
    EXPECT_EQ(main.KBEditor()->ImportedText(), "One. Two. Three");

    // The dialog has forgotten the file: Load with Cancel does nothing.
    Enter(QStringLiteral("Typed again."));
    Load(std::nullopt);
    EXPECT_EQ(area->Text(), Facts({"Typed again."}));

    // New, then Read From Text File with Cancel: the facts of the kept text.
    Click("Command4");
    EXPECT_EQ(area->Text(), "");
    Import(std::nullopt);
    // Cancel has no file name to reread, so the kept "One. Two. Three" is split again. The tail is
    // dropped.
    EXPECT_EQ(area->Text(), Facts({"One.", "Two."}));
    EXPECT_TRUE(messages.empty());
}

}  // namespace
}  // namespace qv
