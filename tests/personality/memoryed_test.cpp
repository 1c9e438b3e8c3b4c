/*
 * Exercises the personality editor the way a user reaches it: the fixture opens it with the main
 * window's button, finds its controls by object name and drives them with simulated clicks and
 * keystrokes. Tests write .mem/.qas pairs into the program folder, load one through the list and
 * the load button, then check the kept texts (Memory, QandAFile, MatchWords, WontSayData), the
 * text area, the marker label and the recorded messages. Expected file bytes are built with the
 * same layout and encoding a save uses, so files compare byte for byte. TearDown closes any editor
 * still open before the base fixture tears down.
 */
#include "personality/memoryed.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <source_location>
#include <string>
#include <vector>

#include "personality/personality_files.h"
#include "personality/substitution.h"
#include "services/busy_cursor.h"
#include "services/entry_line.h"
#include "services/file_dialog.h"
#include "services/files.h"
#include "services/look.h"
#include "services/message.h"
#include "services/text_area.h"
#include "shell/qvmain.h"
#include "test_support.h"
#include "window_test.h"

namespace qv {
namespace {

using test::Repeat;

// Appended once to the end of every file, and repeated to build the line breaks that loads add to
// the texts.
const std::string kCrLf = "\r\n";

// A memory file as a save writes it: the three texts laid out by MemoryLayout and encoded with the
// line-break code in use, followed by one plain CR LF that is not encoded.
std::string MemoryFileBytes(const std::string &general, const std::string &matchWords,
                            const std::string &wontSay)
{
    return EncodePersonalityText(MemoryLayout(general, matchWords, wontSay), LineBreakCode::Used) +
           kCrLf;
}

// The question file is encoded without the line-break code, so its CR LF pairs stay as they are;
// the trailing CR LF is the file's own line end.
std::string QuestionFileBytes(const std::string &questions)
{
    return EncodePersonalityText(questions, LineBreakCode::NotUsed) + kCrLf;
}

// The editor as the user reaches it: through the main window's button.
class MemoryEdWindow : public test::WindowTest {
protected:
    // Each test starts with the main window shown; the editor exists only once OpenEditor has
    // pressed the button.
    void SetUp() override { main.show(); }
    void TearDown() override
    {
        // Closing first takes the editor away before the base teardown runs; CloseEditor checks
        // that the window is really gone.
        if (Window()) CloseEditor();
        WindowTest::TearDown();
    }

    void OpenEditor()
    {
        // ASSERT in a void helper ends only this helper, not the calling test, so a test that goes
        // on after a failed open fails at its next use of Window().
        Press(&main, "Command2");
        ASSERT_NE(Window(), nullptr);
    }
    void CloseEditor()
    {
        Window()->close();
        // Delivering posted deferred deletions at once destroys a window whose close schedules its
        // deletion, so Window() can be checked for null straight away.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(Window(), nullptr);
    }

    // Both go through main.MemoryEditor(); Window() gives null once the editor has closed, which
    // CloseEditor relies on.
    MemoryEd &Editor() { return test::Opened(main.MemoryEditor()); }
    QWidget *Window() { return test::WindowOf(main.MemoryEditor()); }
    // The default source_location captures the caller's position, so a failed lookup reports the
    // test line that asked for the control rather than this helper.
    template <class T>
    T *Control(const char *name, std::source_location at = std::source_location::current())
    {
        return Find<T>(Window(), name, at);
    }
    // The text area, the entry line and the marker label are the controls most tests touch; the
    // list and the buttons are found by name where they are used.
    TextArea *Area() { return Control<TextArea>("RichTextBox1"); }
    EntryLine *Entry() { return Control<EntryLine>("Text2"); }
    QLabel *Marker() { return Control<QLabel>("Label3"); }

    void Click(const char *name, std::source_location at = std::source_location::current())
    {
        Press(Window(), name, at);
    }
    // Clicks the centre of the item's rectangle inside the list's viewport, so the selection goes
    // through the list's own mouse handling; exactly one item must carry the text, otherwise the
    // helper stops and names the entry.
    void Select(const QString &entry)
    {
        auto *list = Control<QListWidget>("List1");
        const auto found = list->findItems(entry, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << entry.toStdString();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(found.first()).center());
        ASSERT_TRUE(found.first()->isSelected());
    }
    // Command1 is the "Load Personality" button; it loads whatever entry is selected at that
    // moment.
    void Load(const QString &entry)
    {
        Select(entry);
        Click("Command1");
    }
    // Types the line into the entry line and releases Enter.
    void EnterLine(const QString &line, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        test::TypeText(Entry(), line);
        // keyClick sends the press and the release of Enter, with the given modifiers held, to the
        // entry line.
        QTest::keyClick(Entry(), Qt::Key_Return, modifiers);
    }
    // The entries in the order the list shows them.
    QStringList Listed()
    {
        QStringList entries;
        auto *list = Control<QListWidget>("List1");
        for (int i = 0; i < list->count(); ++i) entries << list->item(i)->text();
        return entries;
    }
    // The pair most tests load: a general text of two lines, one match word and one wont-say line,
    // and a question file holding one question and its answer, opened with CR LF just as the
    // editor opens each new question.
    void WriteSam()
    {
        test::WriteBytes(folder.Path("Sam.mem"),
                         MemoryFileBytes("Hi\r\nthere", "cat\r\n", "dog\r\n"));
        test::WriteBytes(folder.Path("Sam.qas"), QuestionFileBytes("\r\n#Who?&Sam%"));
    }

    QVMain main;
};

TEST_F(MemoryEdWindow, LayoutColoursFontsAndFocusAtOpening)
{
    OpenEditor();
    EXPECT_EQ(Window()->windowTitle(), QStringLiteral("Personality Editor"));
    EXPECT_EQ(Window()->size(), QSize(555, 435));
    EXPECT_EQ(static_cast<EditorWindow *>(Window())->Background().size(), QSize(557, 436));

    // One row per control as the editor builds it: name, class, caption, geometry, colour and
    // whether it is enabled; Command3 and Command4 start disabled.
    const struct {
        const char *name;
        const char *className;
        const char *caption;  // nullptr: no caption
        QRect geometry;
        const QColor *colour;
        bool enabled;
    } controls[] = {
        {"Command1", "QPushButton", "Load Personality", {414, 192, 97, 18}, &ButtonPink, true},
        {"List1", "QListWidget", nullptr, {393, 8, 135, 173}, &FieldPink, true},
        {"Option1", "QRadioButton", "General", {20, 26, 67, 13}, &ButtonPink, true},
        {"Option2", "QRadioButton", "Question/Answer", {96, 26, 122, 14}, &ButtonPink, true},
        {"Command3", "QPushButton", "Save Mem As...", {414, 227, 97, 18}, &ButtonPink, false},
        {"Command4", "QPushButton", "Save Q/A As...", {414, 246, 97, 18}, &ButtonPink, false},
        {"Label3", "QLabel", "?", {386, 376, 16, 24}, &FieldPink, true},
        {"Text2", "qv::EntryLine", nullptr, {13, 376, 364, 24}, &FieldPink, true},
        {"Command5", "QPushButton", "Save Personality", {414, 210, 97, 18}, &ButtonPink, true},
        {"RichTextBox1", "qv::TextArea", nullptr, {15, 67, 362, 288}, &FieldPink, true},
        {"Check1",
         "QCheckBox",
         "Use 2nd  Person (You,Your)",
         {14, 409, 189, 21},
         &ButtonPink,
         true},
    };
    // Each check names the control, so a failing row can be told apart from the others.
    for (const auto &c : controls) {
        QWidget *w = Control<QWidget>(c.name);
        EXPECT_STREQ(w->metaObject()->className(), c.className) << c.name;
        EXPECT_EQ(w->geometry(), c.geometry) << c.name;
        EXPECT_EQ(w->isEnabled(), c.enabled) << c.name;
        // The colour is read from the role the widget paints with: push buttons use Button, labels
        // and the other buttons (radio and check) use Window, and the list, entry line and text
        // area use Base; QPushButton is tested first because it is also a QAbstractButton.
        const QPalette::ColorRole role =
            qobject_cast<QPushButton *>(w)                                      ? QPalette::Button
            : (qobject_cast<QLabel *>(w) || qobject_cast<QAbstractButton *>(w)) ? QPalette::Window
                                                                                : QPalette::Base;
        EXPECT_EQ(w->palette().color(role), *c.colour) << c.name;
        if (c.caption) {
            // Every row with a caption is a label or a button, so one of the two casts applies.
            const QString text = qobject_cast<QLabel *>(w)
                                     ? qobject_cast<QLabel *>(w)->text()
                                     : qobject_cast<QAbstractButton *>(w)->text();
            EXPECT_EQ(text, QString::fromLatin1(c.caption)) << c.name;
        }
        // Neither flag is set on any push button; in a dialog either one would let Enter press
        // that button.
        if (auto *button = qobject_cast<QPushButton *>(w)) {
            EXPECT_FALSE(button->isDefault()) << c.name;
            EXPECT_FALSE(button->autoDefault()) << c.name;
        }
    }
    // The file dialog is a child of the window, found by its object name "cdl".
    EXPECT_NE(Window()->findChild<FileDialog *>(QStringLiteral("cdl")), nullptr);

    // The marker: large, centred, hidden once the window has loaded.
    EXPECT_EQ(Marker()->font().pointSize(), 18);
    EXPECT_FALSE(Marker()->font().bold());
    EXPECT_EQ(Marker()->alignment(), Qt::AlignCenter);
    EXPECT_TRUE(Marker()->isHidden());

    // Initial state.
    EXPECT_TRUE(Control<QRadioButton>("Option1")->isChecked());
    EXPECT_FALSE(Control<QRadioButton>("Option2")->isChecked());
    EXPECT_FALSE(Control<QCheckBox>("Check1")->isChecked());
    EXPECT_TRUE(Control<QListWidget>("List1")->selectedItems().isEmpty());
    EXPECT_EQ(Area()->Text(), "");
    EXPECT_EQ(Entry()->Text(), "");

    // Focus: Command1 first, then the order of the table without the disabled
    // buttons and the marker.
    EXPECT_EQ(Window()->focusWidget(), Control<QWidget>("Command1"));
    // Walks the whole focus chain once around, from Command1 back to it, keeping only enabled
    // widgets that take tab focus and sit in the editor's window; the window check drops any
    // widget of another window that shares the chain.
    QStringList order;
    QWidget *w = Control<QWidget>("Command1");
    do {
        if (w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && w->window() == Window())
            order << w->objectName();
        w = w->nextInFocusChain();
    } while (w != Control<QWidget>("Command1"));
    EXPECT_EQ(order, QStringList({"Command1", "List1", "Option1", "Option2", "Text2", "Command5",
                                  "RichTextBox1", "Check1"}));
}

// Names the pattern catches, and those it does not, are mixed with a folder whose name also
// matches.
TEST_F(MemoryEdWindow, ListsTheMemoryFilesWithTheirLastFourCharactersCut)
{
    for (const char *name : {"Sam.mem", "Sam.qas", "Joe.MEM", "readme.txt", "notes.mem.bak",
                             ".mem", "old.memo", "Annmem"})
        test::WriteBytes(folder.Path(name), "");
    test::MakeFolder(folder.Path("Dir.mem"));
    OpenEditor();
    QStringList expected;  // in the order the file system gives
    // Expected entries come from the same listing call, so their order matches the list; each name
    // loses four characters: "notes.mem.bak" (13) gives "notes.mem", "old.memo" gives "old." and
    // ".mem" gives "".
    for (const std::string &name : ListFiles(folder.Folder(), "*.mem*"))
        expected << QString::fromStdString(name.substr(0, name.size() - 4));
    EXPECT_EQ(Listed(), expected);
    // The sorted set shows that Joe.MEM matches whatever its letter case, while the folder
    // Dir.mem, Annmem, readme.txt and Sam.qas are not listed.
    QStringList sorted = expected;
    sorted.sort();
    EXPECT_EQ(sorted, QStringList({"", "Joe", "Sam", "notes.mem", "old."}));
}

TEST_F(MemoryEdWindow, LoadShowsTheGeneralTextAndSaveWritesThePair)
{
    WriteSam();
    OpenEditor();
    // Loading reads both files, cuts the two sections out of the memory text and shows the general
    // text, since General is the selected mode.
    Load(QStringLiteral("Sam"));
    EXPECT_EQ(Editor().CurrentPersonality, "Sam");
    EXPECT_EQ(Editor().MatchWords, "cat\r\n");
    EXPECT_EQ(Editor().WontSayData, "dog\r\n");
    // The general text gains seven CR LF: the layout's line breaks around the cut sections stay
    // behind.
    EXPECT_EQ(Editor().Memory(), "Hi\r\nthere" + Repeat(kCrLf, 7));
    // The question text gains the file's closing CR LF.
    EXPECT_EQ(Editor().QandAFile(), "\r\n#Who?&Sam%\r\n");
    EXPECT_EQ(Area()->Text(), Editor().Memory());
    EXPECT_TRUE(messages.empty());

    // Switching to Question/Answer shows the kept question text in the same area.
    Click("Option2");
    EXPECT_EQ(Area()->Text(), "\r\n#Who?&Sam%\r\n");

    // Command5 saves the texts as kept, so the memory file now holds the longer general text, and
    // each further load and save would add the same line breaks again.
    Click("Command5");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], (test::Message{QStringLiteral("Personality Saved"),
                                          QStringLiteral("Personality Saved")}));
    EXPECT_EQ(test::ReadBytes(folder.Path("Sam.mem")),
              MemoryFileBytes("Hi\r\nthere" + Repeat(kCrLf, 7), "cat\r\n", "dog\r\n"));
    EXPECT_EQ(test::ReadBytes(folder.Path("Sam.qas")), QuestionFileBytes("\r\n#Who?&Sam%\r\n"));
    EXPECT_EQ(Editor().Memory(), "Hi\r\nthere" + Repeat(kCrLf, 7));  // a save changes nothing
}

// Check1 turns on the swap of first and second person; in Question/Answer mode the marker shows
// "?" while a question is awaited and "!" while its answer is awaited, with quest at 0 or 1 to
// match.
TEST_F(MemoryEdWindow, WorkedExampleOfQuestionsAndAnswers)
{
    OpenEditor();
    Click("Check1");
    ASSERT_TRUE(Control<QCheckBox>("Check1")->isChecked());
    Click("Option2");
    ASSERT_TRUE(Control<QRadioButton>("Option2")->isChecked());
    EXPECT_EQ(Area()->Text(), "");
    EXPECT_EQ(Editor().quest, 0);
    EXPECT_FALSE(Marker()->isHidden());
    EXPECT_EQ(Marker()->text(), QStringLiteral("?"));

    // Each row gives the typed line, the text kept in InText after the swap, the whole question
    // text afterwards, quest and the marker.
    const struct {
        const char *typed;
        std::string inText, text;
        int quest;
        const char *marker;
    } steps[] = {
        {"What is your name?", "What is my name?", "\r\n#What is my name?&", 1, "!"},
        {"Sam.", "Sam.", "\r\n#What is my name?&Sam.%", 0, "?"},
        {"Are you happy?", "Am I happy?", "\r\n#What is my name?&Sam.%\r\n#Am I happy?&", 1, "!"},
    };
    for (const auto &s : steps) {
        EnterLine(QString::fromLatin1(s.typed));
        EXPECT_EQ(Editor().InText, s.inText) << s.typed;
        EXPECT_EQ(Area()->Text(), s.text) << s.typed;
        EXPECT_EQ(Editor().QandAFile(), s.text) << s.typed;
        EXPECT_EQ(Editor().quest, s.quest) << s.typed;
        EXPECT_EQ(Marker()->text(), QString::fromLatin1(s.marker)) << s.typed;
        EXPECT_EQ(Entry()->Text(), "") << s.typed;
        // characterCount counts the document's closing paragraph separator, so count minus one is
        // the position after the last character.
        EXPECT_EQ(Area()->textCursor().position(), Area()->document()->characterCount() - 1)
            << s.typed << ": the caret after the last character";
    }
    // An answer is never swapped, whatever the check box shows.
    EnterLine(QStringLiteral("I love you."));
    EXPECT_EQ(Editor().InText, "I love you.");
    EXPECT_EQ(Editor().QandAFile(), "\r\n#What is my name?&Sam.%\r\n#Am I happy?&I love you.%");
    // Question/Answer entries never touch the general text.
    EXPECT_EQ(Editor().Memory(), "");
}

// Rows set the swap state and the modifiers held with Enter; each line is appended to the general
// text followed by two CR LF.
TEST_F(MemoryEdWindow, GeneralLinesWithAndWithoutSwapAndModifiers)
{
    OpenEditor();
    const struct {
        const char *typed;
        bool swap;
        Qt::KeyboardModifiers modifiers;
        std::string appended;
    } lines[] = {
        {"I love you.", false, Qt::NoModifier, "I love you.\r\n\r\n"},
        {"I love you.", true, Qt::NoModifier, "You love me.\r\n\r\n"},
        {"You are my friend.", true, Qt::ShiftModifier, "I am your friend.\r\n\r\n"},
        {"#&%", false, Qt::ControlModifier, "#&%\r\n\r\n"},
        {"", true, Qt::NoModifier, "\r\n\r\n"},
    };
    std::string expected;
    for (const auto &l : lines) {
        // A click flips the check box, so it is clicked only when its state differs from the
        // row's.
        if (Control<QCheckBox>("Check1")->isChecked() != l.swap) Click("Check1");
        EnterLine(QString::fromLatin1(l.typed), l.modifiers);
        expected += l.appended;
        EXPECT_EQ(Area()->Text(), expected) << l.typed;
        EXPECT_EQ(Editor().Memory(), expected) << l.typed;
        EXPECT_EQ(Entry()->Text(), "") << l.typed;
    }
    // General lines leave the question text empty and the marker hidden.
    EXPECT_EQ(Editor().QandAFile(), "");
    EXPECT_TRUE(Marker()->isHidden());

    // A line continues a last line that has no line break.
    Click("Check1");
    test::TypeText(Area(), QStringLiteral("tail"));
    EnterLine(QStringLiteral("more"));
    EXPECT_EQ(Editor().Memory(), expected + "tailmore\r\n\r\n");
}

// A radio button that is already checked runs nothing when clicked again; switching modes shows
// each mode's own kept text.
TEST_F(MemoryEdWindow, SwitchesKeepEachModesTextAndRunOnlyWhenTheSelectionMoves)
{
    OpenEditor();
    test::TypeText(Area(), QStringLiteral("general"));
    // In General mode a keystroke in the area reaches Memory at once.
    EXPECT_EQ(Editor().Memory(), "general");
    Click("Option1");  // already selected: nothing runs
    EXPECT_EQ(Area()->Text(), "general");

    Click("Option2");
    EXPECT_EQ(Area()->Text(), "");
    EnterLine(QStringLiteral("Question"));
    EXPECT_EQ(Editor().quest, 1);
    Click("Option2");  // already selected: quest and marker stay
    EXPECT_EQ(Editor().quest, 1);
    EXPECT_EQ(Marker()->text(), QStringLiteral("!"));
    // The area holds "\r\n#Question&", so "x" lands after the "&" where the answer goes.
    test::TypeText(Area(), QStringLiteral("x"));  // a keystroke reaches QandAFile at once
    EXPECT_EQ(Editor().QandAFile(), "\r\n#Question&x");
    EXPECT_EQ(Editor().Memory(), "general");

    // Three round trips show that each move to Question/Answer shows the kept text unchanged and
    // resets quest to 0 with marker "?", so from the second pass on General finds quest at 0.
    for (int i = 0; i < 3; ++i) {
        Click("Option1");
        EXPECT_EQ(Area()->Text(), "general");
        EXPECT_TRUE(Marker()->isHidden());
        EXPECT_EQ(Editor().quest, i == 0 ? 1 : 0);  // the switch to General leaves it
        Click("Option2");
        EXPECT_EQ(Area()->Text(), "\r\n#Question&x");
        EXPECT_EQ(Editor().quest, 0);  // the pending question stays, a new one follows
        EXPECT_EQ(Marker()->text(), QStringLiteral("?"));
        EXPECT_FALSE(Marker()->isHidden());
    }
    EXPECT_EQ(Editor().Memory(), "general");
    EXPECT_EQ(Editor().QandAFile(), "\r\n#Question&x");

    // A key other than Enter in the entry line only copies the area's text.
    QTest::keyClick(Entry(), Qt::Key_A);
    // The area already equals QandAFile, so the copy leaves it as it was; the "a" goes to the
    // entry line only.
    EXPECT_EQ(Editor().QandAFile(), "\r\n#Question&x");
    EXPECT_EQ(Entry()->Text(), "a");
}

TEST_F(MemoryEdWindow, KeptTextsEqualTheTextAreaWhateverItsLineBreaks)
{
    // Lone CR and LF show as line breaks and read back as CR LF: the kept text
    // takes the area's text as an immediate copy would.
    test::WriteBytes(folder.Path("Odd.mem"), "a\nb\rc\r\r\nd");
    test::WriteBytes(folder.Path("Odd.qas"), "q\nr");
    OpenEditor();
    Load(QStringLiteral("Odd"));
    EXPECT_EQ(Area()->Text(), "a\r\nb\r\nc\r\n\r\nd");
    EXPECT_EQ(Editor().Memory(), Area()->Text());
    Click("Option2");
    // The question file's lone LF reads back as CR LF in the same way.
    EXPECT_EQ(Editor().QandAFile(), "q\r\nr");
    EXPECT_EQ(Editor().Memory(), "a\r\nb\r\nc\r\n\r\nd");
}

TEST_F(MemoryEdWindow, ReopeningShowsTheKeptGeneralTextSoSaveWritesWhatIsShown)
{
    WriteSam();
    OpenEditor();
    Load(QStringLiteral("Sam"));
    Click("Option2");
    // Leaves a question waiting (quest 1) before returning to General.
    EnterLine(QStringLiteral("Pending?"));
    Click("Option1");
    // Typed at the end: followed, not yet taken, when the window closes.
    QTest::keyClick(Area(), Qt::Key_End, Qt::ControlModifier);
    test::TypeText(Area(), QStringLiteral("!"));
    // The general text as loaded, plus the "!" typed at its end.
    const std::string general = "Hi\r\nthere" + Repeat(kCrLf, 7) + "!";
    CloseEditor();

    // The reopened editor starts in General with the marker hidden and the list read again, but
    // shows the kept texts of the earlier opening, the pending question included.
    OpenEditor();
    EXPECT_TRUE(Control<QRadioButton>("Option1")->isChecked());
    EXPECT_TRUE(Marker()->isHidden());
    EXPECT_EQ(Listed(), QStringList({"Sam"}));
    EXPECT_EQ(Area()->Text(), general);
    EXPECT_EQ(Editor().Memory(), general);
    // The loaded question text keeps its closing CR LF, and the pending question follows it.
    EXPECT_EQ(Editor().QandAFile(), "\r\n#Who?&Sam%\r\n\r\n#Pending?&");
    EXPECT_EQ(Editor().quest, 1);

    QTest::keyClick(Entry(), Qt::Key_X);  // a key release keeps the general text
    EXPECT_EQ(Editor().Memory(), general);
    Click("Command5");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, QStringLiteral("Personality Saved"));
    // What is saved is what the area showed, "!" included.
    EXPECT_EQ(test::ReadBytes(folder.Path("Sam.mem")),
              MemoryFileBytes(general, "cat\r\n", "dog\r\n"));

    // A personality loaded while a question waits: the next line answers it.
    Click("Option2");
    EnterLine(QStringLiteral("Again?"));
    // Loading replaces the question text with the file as just saved, plus the CR LF each load
    // adds, dropping "Again?"; quest stays 1, so the next line is taken as an answer.
    Load(QStringLiteral("Sam"));
    EXPECT_EQ(Area()->Text(), "\r\n#Who?&Sam%\r\n\r\n#Pending?&\r\n");
    EnterLine(QStringLiteral("Yes"));
    // "Yes" is appended as an answer, followed by "%".
    EXPECT_EQ(Editor().QandAFile(), "\r\n#Who?&Sam%\r\n\r\n#Pending?&\r\nYes%");
}

// With no personality loaded, Command5 shows a message and writes no file.
TEST_F(MemoryEdWindow, SavingWithoutAPersonalityWritesNothing)
{
    WriteSam();
    OpenEditor();
    test::TypeText(Area(), QStringLiteral("text"));
    Click("Command5");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].text.contains(QStringLiteral("No personality is loaded")));
    EXPECT_NE(messages[0].text, QStringLiteral("Personality Saved"));

    // A load with no entry selected empties the kept texts, reads nothing and
    // leaves the area as it was, also what was typed into it just before; the
    // general text takes the area's text again at its next change. Saving
    // then writes nothing either.
    Load(QStringLiteral("Sam"));
    test::TypeText(Area(), QStringLiteral("x"));
    // Clearing the selection makes the next click on Command1 a load with no entry selected.
    Control<QListWidget>("List1")->clearSelection();
    Click("Command1");
    EXPECT_EQ(Editor().CurrentPersonality, "");
    EXPECT_EQ(Editor().Memory(), "");
    EXPECT_EQ(Editor().MatchWords, "");
    // The "x" typed after the earlier load went in at the caret, before the loaded text, and stays
    // in the area.
    EXPECT_EQ(Area()->Text(), "xHi\r\nthere" + Repeat(kCrLf, 7));
    test::TypeText(Area(), QStringLiteral("y"));
    EXPECT_EQ(Editor().Memory(), "xyHi\r\nthere" + Repeat(kCrLf, 7));
    Click("Command5");
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_TRUE(messages[1].text.contains(QStringLiteral("No personality is loaded")));
    // Only the two files WriteSam made are in the folder, and their bytes are unchanged.
    EXPECT_EQ(test::ListFolder(folder.Folder()), "Sam.mem Sam.qas");
    EXPECT_EQ(test::ReadBytes(folder.Path("Sam.mem")),
              MemoryFileBytes("Hi\r\nthere", "cat\r\n", "dog\r\n"));
}

TEST_F(MemoryEdWindow, FailedLoadChangesNothingAndNamesTheFile)
{
    WriteSam();
    // Gone.mem is listed when the editor opens and removed afterwards, so its entry remains while
    // the file does not.
    test::WriteBytes(folder.Path("Gone.mem"), "");
    // The entry "notes.mem" makes the load read "notes.mem.mem", a file that does not exist.
    test::WriteBytes(folder.Path("notes.mem.bak"), "");
    test::WriteBytes(folder.Path("Lone.mem"), MemoryFileBytes("lone", "", ""));
    test::WriteBytes(folder.Path("Bad.mem"), "");
    OpenEditor();
    // Bad.mem can be read, but its question file is a folder.
    test::MakeFolder(folder.Path("Bad.qas"));
    std::filesystem::remove(folder.Path("Gone.mem"));
    Load(QStringLiteral("Sam"));
    // The "+" makes the area differ from the file, so the checks show that a failed load neither
    // rereads nor resets anything.
    test::TypeText(Area(), QStringLiteral("+"));
    const std::string shown = Area()->Text();

    const struct {
        const char *entry;
        const char *file;
    } failures[] = {{"Gone", "Gone.mem"}, {"notes.mem", "notes.mem.mem"}, {"Bad", "Bad.qas"}};
    for (const auto &f : failures) {
        messages.clear();
        Load(QString::fromLatin1(f.entry));
        ASSERT_EQ(messages.size(), 1u) << f.entry;
        EXPECT_TRUE(
            messages[0].text.startsWith(QStringLiteral("Cannot read file %1:\n")
                                            .arg(QString::fromStdString(folder.Path(f.file)))))
            << messages[0].text.toStdString();
        EXPECT_EQ(Editor().CurrentPersonality, "Sam") << f.entry;
        EXPECT_EQ(Editor().Memory(), shown) << f.entry;
        EXPECT_EQ(Editor().QandAFile(), "\r\n#Who?&Sam%\r\n") << f.entry;
        EXPECT_EQ(Editor().MatchWords, "cat\r\n") << f.entry;
        EXPECT_EQ(Area()->Text(), shown) << f.entry;
    }

    // Without its question/answer file a personality loads with no questions,
    // and the next save creates the file.
    messages.clear();
    Load(QStringLiteral("Lone"));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(Editor().QandAFile(), "");
    Click("Command5");
    // The empty question text is written as just the file's closing CR LF.
    EXPECT_EQ(test::ReadBytes(folder.Path("Lone.qas")), kCrLf);
}

// With a folder standing where Sam.mem goes, the save fails on that file.
TEST_F(MemoryEdWindow, FailedSaveNamesTheFileAndKeepsTheOldPair)
{
    WriteSam();
    OpenEditor();
    Load(QStringLiteral("Sam"));
    const std::string oldQuestions = test::ReadBytes(folder.Path("Sam.qas"));
    std::filesystem::remove(folder.Path("Sam.mem"));
    test::MakeFolder(folder.Path("Sam.mem"));
    Click("Command5");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(
        messages[0].text.startsWith(QStringLiteral("Cannot write file %1:\n")
                                        .arg(QString::fromStdString(folder.Path("Sam.mem")))))
        << messages[0].text.toStdString();
    // The question file keeps its old bytes, and no other file is left in the folder.
    EXPECT_EQ(test::ReadBytes(folder.Path("Sam.qas")), oldQuestions);
    EXPECT_EQ(test::ListFolder(folder.Folder()), "Sam.mem Sam.qas");
}

// The shape of the cursor that the program sets over all its windows, if any.
std::optional<Qt::CursorShape> OverrideShape()
{
    const QCursor *cursor = QGuiApplication::overrideCursor();
    return cursor ? std::optional(cursor->shape()) : std::nullopt;
}

// The load shows the wait cursor while the area changes, and the cursor is restored before any
// message appears.
TEST_F(MemoryEdWindow, LoadAndSaveShowTheWaitCursorWhileTheyWork)
{
    WriteSam();
    test::WriteBytes(folder.Path("Bad.mem"), "");
    OpenEditor();
    test::MakeFolder(folder.Path("Bad.qas"));
    std::vector<std::optional<Qt::CursorShape>> atChange;
    // Records the override cursor at each change of the area's text.
    QObject::connect(Area(), &TextArea::Changed, Window(),
                     [&] { atChange.push_back(OverrideShape()); });
    std::vector<std::optional<Qt::CursorShape>> atMessage;
    // Records the override cursor at the moment each message is shown.
    onMessage = [&] { atMessage.push_back(OverrideShape()); };

    Load(QStringLiteral("Sam"));
    EXPECT_EQ(Area()->Text(), "Hi\r\nthere" + Repeat(kCrLf, 7));
    EXPECT_EQ(atChange, std::vector<std::optional<Qt::CursorShape>>{Qt::WaitCursor});
    EXPECT_EQ(OverrideShape(), std::nullopt);

    // The cursor is back before the message shows, after a save and after a
    // failed load.
    for (const auto &act : std::vector<std::function<void()>>{
             [&] { Click("Command5"); }, [&] { Load(QStringLiteral("Bad")); }}) {
        const std::size_t begun = BusyCursor::BegunForTesting();
        messages.clear();
        atMessage.clear();
        act();
        EXPECT_EQ(BusyCursor::BegunForTesting(), begun + 1);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(atMessage, std::vector<std::optional<Qt::CursorShape>>{std::nullopt});
        EXPECT_EQ(OverrideShape(), std::nullopt);
    }
    // After the loop messages[0] holds the failed load's message.
    EXPECT_EQ(messages[0].text.left(17), QStringLiteral("Cannot read file "));
    // The save in the loop wrote the question text as loaded, closing CR LF included.
    EXPECT_EQ(test::ReadBytes(folder.Path("Sam.qas")), QuestionFileBytes("\r\n#Who?&Sam%\r\n"));
}

TEST_F(MemoryEdWindow, ACodeBytePastedIntoATextIsNamedAndNothingIsSaved)
{
    WriteSam();
    OpenEditor();
    Load(QStringLiteral("Sam"));
    Click("Option2");
    QTest::keyClick(Area(), Qt::Key_End, Qt::ControlModifier);
    // The question text was 14 characters long ("\r\n", "#Who?&Sam%", "\r\n"), so after "\r\nab"
    // the byte with code 3 is the 19th character, on the fourth line.
    Area()->insertPlainText(QStringLiteral("\r\nab") + QChar(0x03));  // as a paste does
    Click("Command5");
    ASSERT_EQ(messages.size(), 1u);
    const QString &text = messages[0].text;
    EXPECT_TRUE(text.contains(QStringLiteral("the question/answer text"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("code 3"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("position 19 (line 4)"))) << text.toStdString();
    // Refusing the byte writes neither file.
    EXPECT_EQ(test::ReadBytes(folder.Path("Sam.qas")), QuestionFileBytes("\r\n#Who?&Sam%"));
    EXPECT_EQ(test::ReadBytes(folder.Path("Sam.mem")),
              MemoryFileBytes("Hi\r\nthere", "cat\r\n", "dog\r\n"));
}

TEST_F(MemoryEdWindow, AQuestionFileHoldingTheLineBreakCodeIsSavedBackAsItWasLoaded)
{
    WriteSam();
    // The question file carries the byte that the memory file uses for line breaks.
    const std::string questionFile = QuestionFileBytes("\r\n#Who?\x12&Sam%");
    test::WriteBytes(folder.Path("Sam.qas"), questionFile);
    OpenEditor();
    Load(QStringLiteral("Sam"));
    Click("Option2");  // the text goes through the text area and back
    Click("Command5");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, QStringLiteral("Personality Saved"));
    // Saved back byte for byte, followed by the line end that each save adds.
    EXPECT_EQ(test::ReadBytes(folder.Path("Sam.qas")), questionFile + kCrLf);
}

TEST_F(MemoryEdWindow, ExportButtonsAreDisabledAndBoundToPlainExports)
{
    WriteSam();
    OpenEditor();
    Load(QStringLiteral("Sam"));
    // The next file dialog will answer with this path without showing.
    FileDialog::AnswerNextForTesting(std::string("/elsewhere/plain.mem"));
    // A disabled button ignores the click, so the queued answer is still pending.
    Click("Command3");  // disabled: nothing happens
    EXPECT_EQ(FileDialog::PendingTestAnswers(), 1u);

    // Calling the slot directly runs the export even though the button is disabled; the layout is
    // written plain, not encoded, and only the answer's file name is used, so the file lands in
    // the program folder.
    Editor().Command3_Click();
    EXPECT_EQ(test::ReadBytes(folder.Path("plain.mem")),
              MemoryLayout("Hi\r\nthere" + Repeat(kCrLf, 7), "cat\r\n", "dog\r\n") + kCrLf);
    FileDialog::AnswerNextForTesting(std::string("/elsewhere/plain.qas"));
    Editor().Command4_Click();
    EXPECT_EQ(test::ReadBytes(folder.Path("plain.qas")), "\r\n#Who?&Sam%\r\n" + kCrLf);
    // A cancelled dialog writes nothing and shows no message.
    FileDialog::AnswerNextForTesting(std::nullopt);
    Editor().Command4_Click();
    EXPECT_EQ(test::ListFolder(folder.Folder()), "Sam.mem Sam.qas plain.mem plain.qas");
    EXPECT_TRUE(messages.empty());
}

}  // namespace
}  // namespace qv
