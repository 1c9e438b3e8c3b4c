/*
 * Drives the Locations editor window through the main window: its layout and tab order, loading
 * rows from Options.Cfg in a temporary program folder, saving, the messages shown, and picture
 * choices through the file dialog. The fixture builds real pictures inside and outside the
 * Locations folder, and it captures messages so tests can count them and compare their wording.
 * Saves are checked by reading back the exact bytes of the settings file. Shown pixels are
 * compared with Near, since saving a JPEG changes the colours a little. Closing and reopening the
 * window builds a fresh editor that reads the file again.
 */
#include "locations/locs.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "services/file_dialog.h"
#include "services/image_box.h"
#include "services/look.h"
#include "services/message.h"
#include "shell/qvmain.h"
#include "test_support.h"
#include "window_test.h"

namespace qv {
namespace {

// Builds child object names such as "Text3" or "Command5" from a kind and a row number.
QString Name(const char *kind, int row)
{
    return QString::fromLatin1(kind) + QString::number(row);
}

// A window opened through the main window's "Edit Locations", with the program
// folder in a temporary place, messages captured and a few real pictures:
// Locations/red.bmp, Locations/blue.jpg, Locations/green.bmp and a damaged
// Locations/broken.jpg; outside it elsewhere/Beach.JPG (yellow),
// elsewhere/green.bmp (magenta), elsewhere/notes.txt, elsewhere/a,b.bmp and
// elsewhere/a\b.bmp.
class LocsWindow : public test::WindowTest {
protected:
    // Every picture is a solid colour, so any shown pixel identifies which file was loaded.
    void SetUp() override
    {
        test::MakeFolder(folder.Path("Locations"));
        test::MakeFolder(folder.Path("elsewhere"));
        SavePicture("Locations/red.bmp", Qt::red, "BMP");
        SavePicture("Locations/blue.jpg", Qt::blue, "JPG");
        SavePicture("Locations/green.bmp", Qt::green, "BMP");
        SavePicture("Options.bmp", Qt::cyan, "BMP");  // in the program folder itself
        SavePicture("elsewhere/Beach.JPG", Qt::yellow, "JPG");
        SavePicture("elsewhere/green.bmp", Qt::magenta, "BMP");
        // The comma and backslash names are real pictures, used to check that a choice is refused
        // by its name alone.
        SavePicture("elsewhere/a,b.bmp", Qt::black, "BMP");
        SavePicture("elsewhere/a\\b.bmp", Qt::black, "BMP");
        // A file with a picture's extension but no picture's content.
        test::WriteBytes(folder.Path("Locations/broken.jpg"), "not a picture");
        test::WriteBytes(folder.Path("elsewhere/notes.txt"), "plain text");
        // The main window is shown before any test presses its "Edit Locations" button.
        main.show();
    }
    void SavePicture(const char *name, Qt::GlobalColor colour, const char *format)
    {
        QImage picture(30, 20, QImage::Format_RGB888);
        picture.fill(colour);
        ASSERT_TRUE(picture.save(QString::fromStdString(folder.Path(name)), format)) << name;
    }
    void WriteSettings(std::string_view text) { test::WriteBytes(Settings(), text); }
    // The settings file lives in the program folder itself, beside the Locations folder.
    std::string Settings() const { return folder.Path("Options.Cfg"); }
    std::string Elsewhere(const char *name) const { return folder.Path("elsewhere/") + name; }

    void OpenLocations() { Press(&main, "Command1"); }
    // Deleting the window needs the deferred deletes delivered. After that the editor has no
    // window, and the next opening builds a new one that reads the file again.
    void CloseLocations()
    {
        ASSERT_NE(Window(), nullptr);
        Window()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(Window(), nullptr);
    }
    // Gives the open editor, whose Table and OptOther the tests read directly.
    Locs &Editor() { return test::Opened(main.LocsEditor()); }
    EditorWindow *Window() { return test::WindowOf(main.LocsEditor()); }
    void PressOpen(int row) { Press(Window(), Name("Command", row)); }
    // "Command6" is the "Save Settings" button; "Command1" to "Command5" are the rows' "Open..."
    // buttons.
    void PressSave() { Press(Window(), "Command6"); }

    ImageBox *Image(int row) { return Find<ImageBox>(Window(), Name("Image", row)); }
    QLineEdit *Text(int row) { return Find<QLineEdit>(Window(), Name("Text", row)); }
    // The colour of the picture a row shows, or an invalid colour for none.
    QColor Shown(int row)
    {
        // A box with no picture gives a default QColor, which is invalid, so Near is false for it.
        ImageBox *box = Image(row);
        if (!box->HasPicture()) return {};
        // Samples the middle pixel of the shown pixmap, well inside the solid colour.
        return box->pixmap().toImage().pixelColor(box->pixmap().width() / 2,
                                                  box->pixmap().height() / 2);
    }
    void TypeInto(int row, const QString &text)
    {
        // Selecting all first makes the typing replace the row's text rather than add to it.
        Text(row)->selectAll();
        test::TypeText(Text(row), text);
    }
    // The row's stored picture name, taken from the editor's table with rows counted from 1.
    const std::string &Picture(int row)
    {
        return Editor().Table[std::size_t(row - 1)].PictureName;
    }

    QVMain main;
};

// Close enough for a JPEG's solid colour.
bool Near(const QColor &shown, Qt::GlobalColor expected)
{
    // Each channel must be within 39 of the expected colour. An invalid colour never matches.
    const QColor e(expected);
    return shown.isValid() && std::abs(shown.red() - e.red()) < 40 &&
           std::abs(shown.green() - e.green()) < 40 && std::abs(shown.blue() - e.blue()) < 40;
}

// Row 3 names a file missing from Locations, row 4 a damaged file and row 5 nothing, while
// "[Vemi]" and "Volume=3" stand in front of the block.
const std::string kFiveRows =
    "[Vemi]\r\nVolume=3\r\n"
    "Location1=red.bmp,On the beach,\r\n"
    "Location2=blue.jpg,In the hall,\r\n"
    "Location3=missing.bmp,Nowhere,\r\n"
    "Location4=broken.jpg,Damaged,\r\n"
    "Location5=,,\r\n";

TEST_F(LocsWindow, LayoutLooksAndFocusOrder)
{
    OpenLocations();
    EditorWindow *window = Window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Locations"));
    EXPECT_EQ(window->size(), QSize(490, 341));
    // The background picture is a little larger than the window.
    EXPECT_EQ(window->Background().size(), QSize(492, 349));

    // Fixed pixel rectangles for each row's label, picture, text box and button.
    const struct {
        QRect label, image, text, button;
    } rows[] = {
        {{11, 26, 88, 22}, {107, 6, 78, 61}, {193, 12, 62, 19}, {193, 34, 63, 26}},
        {{11, 92, 88, 22}, {107, 73, 78, 61}, {193, 80, 62, 19}, {193, 102, 63, 26}},
        {{11, 159, 88, 22}, {109, 138, 78, 61}, {194, 144, 62, 19}, {194, 166, 62, 26}},
        {{11, 226, 88, 22}, {110, 203, 78, 61}, {195, 209, 62, 19}, {195, 230, 62, 26}},
        {{11, 292, 88, 22}, {111, 267, 78, 61}, {195, 270, 62, 19}, {195, 291, 62, 26}},
    };
    for (int row = 1; row <= 5; ++row) {
        const auto &at = rows[row - 1];
        auto *label = Find<QLabel>(window, Name("Label", row));
        EXPECT_EQ(label->text(), QStringLiteral("Location %1").arg(row));
        EXPECT_EQ(label->geometry(), at.label) << row;
        EXPECT_TRUE(label->font().bold());
        EXPECT_EQ(label->font().pointSize(), 12);
        EXPECT_EQ(label->palette().color(QPalette::Window), LabelBlue);
        EXPECT_TRUE(label->autoFillBackground());
        EXPECT_EQ(label->focusPolicy(), Qt::NoFocus);
        EXPECT_EQ(Image(row)->geometry(), at.image) << row;
        EXPECT_EQ(Image(row)->focusPolicy(), Qt::NoFocus);
        EXPECT_EQ(Text(row)->geometry(), at.text) << row;
        auto *button = Find<QPushButton>(window, Name("Command", row));
        EXPECT_EQ(button->text(), QStringLiteral("Open..."));
        EXPECT_EQ(button->geometry(), at.button) << row;
        EXPECT_NE(button->palette().color(QPalette::Button), ButtonPink);
        EXPECT_FALSE(button->isDefault());
    }
    auto *save = Find<QPushButton>(window, "Command6");
    EXPECT_EQ(save->text(), QStringLiteral("Save Settings"));
    EXPECT_EQ(save->geometry(), QRect(408, 302, 78, 34));
    EXPECT_NE(window->findChild<FileDialog *>(QStringLiteral("cdl")), nullptr);

    // Focus starts on the first "Open..." button.
    EXPECT_EQ(window->focusWidget(), Find<QWidget>(window, "Command1"));
    // Tab moves focus only within the active window, so the window is made active first.
    QApplication::setActiveWindow(window);
    Find<QWidget>(window, "Command1")->setFocus();
    QStringList order;
    // Five "Open..." buttons, five text boxes and the save button make 11 stops.
    for (int i = 0; i < 11; ++i) {
        QWidget *focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        order << focus->objectName();
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    EXPECT_EQ(order.join(QLatin1Char(' ')),
              QStringLiteral("Command1 Command2 Command3 Command4 Command5 "
                             "Text1 Text2 Text3 Text4 Text5 Command6"));
}

TEST_F(LocsWindow, LoadShowsTextsAndOnlyThePicturesFoundInLocations)
{
    WriteSettings(kFiveRows);
    OpenLocations();
    // The streamed message is evaluated only when the assertion fails, so front() is reached only
    // when there is a message.
    ASSERT_TRUE(messages.empty()) << messages.front().text.toStdString();
    EXPECT_EQ(Editor().OptOther, "[Vemi]\r\nVolume=3\r\n");
    const struct {
        const char *text;
        std::optional<Qt::GlobalColor> picture;
    } rows[] = {{"On the beach", Qt::red},
                {"In the hall", Qt::blue},
                {"Nowhere", std::nullopt},
                {"Damaged", std::nullopt},  // a file that is no picture: no picture, no message
                {"", std::nullopt}};        // an empty name: nothing is looked up
    for (int row = 1; row <= 5; ++row) {
        EXPECT_EQ(Text(row)->text(), QString::fromLatin1(rows[row - 1].text)) << row;
        if (rows[row - 1].picture)
            EXPECT_TRUE(Near(Shown(row), *rows[row - 1].picture)) << row;
        else
            EXPECT_FALSE(Shown(row).isValid()) << row;
    }

    // Saving unchanged writes the kept text, the block and the closing line end;
    // the picture names that were not found are written back as they were.
    PressSave();
    EXPECT_TRUE(messages.empty());
    // The kept text, the unchanged block and one more CR LF after it.
    EXPECT_EQ(test::ReadBytes(Settings()), kFiveRows + "\r\n");
}

TEST_F(LocsWindow, PictureNamesThatCouldReachOutsideLocationsAreNeverLookedUp)
{
    // The names reach the parent folder, an absolute path, "..", "." and a plain name. Only the
    // plain name may be looked up.
    const std::string text =
        "Location1=../Options.bmp,Up,\r\nLocation2=" + folder.Path("Locations/red.bmp") +
        ",Absolute,\r\nLocation3=..,Dots,\r\nLocation4=.,Dot,\r\nLocation5=red.bmp,Fine,\r\n";
    WriteSettings(text);
    OpenLocations();
    for (int row = 1; row <= 4; ++row) EXPECT_FALSE(Shown(row).isValid()) << row;
    EXPECT_TRUE(Near(Shown(5), Qt::red));
    EXPECT_EQ(Picture(1), "../Options.bmp");
    PressSave();
    // Names that were never looked up are still written back byte for byte.
    EXPECT_EQ(test::ReadBytes(Settings()), text + "\r\n");
}

TEST_F(LocsWindow, SaveTakesTheTypedTextsAndWritesTheBlock)
{
    // Row 2 has no key, and row 3's text ends at its second comma, so "z" is never read.
    WriteSettings("Location1=red.bmp,Old,\r\nLocation3=x,y,z\r\nTail=1\r\n");
    OpenLocations();
    TypeInto(1, QStringLiteral("Caf\u00e9 terrace"));
    TypeInto(4, QStringLiteral(" spaced "));
    PressSave();
    EXPECT_TRUE(messages.empty());
    // Rows with no key are written with empty fields, and row 3's dropped "z" does not come back.
    // Nothing stands in front of Location1.
    EXPECT_EQ(test::ReadBytes(Settings()),
              "Location1=red.bmp,Caf\xE9 terrace,\r\nLocation2=,,\r\nLocation3=x,y,\r\n"
              "Location4=, spaced ,\r\nLocation5=,,\r\n\r\n");
    // The table holds the typed text in the byte form written to the file, while the text box
    // keeps the typed characters.
    EXPECT_EQ(Editor().Table[0].LocationText, "Caf\xE9 terrace");
    EXPECT_EQ(Text(1)->text(), QStringLiteral("Caf\u00e9 terrace"));  // rows are not refilled
}

TEST_F(LocsWindow, ACharacterOutsideTheCodePageShowsInTheTextBoxAsTheQuestionMarkSaved)
{
    OpenLocations();
    for (int row = 1; row <= 5; ++row) {
        Text(row)->setFocus();
        // Two characters outside the code page, with the row number added so each row's saved text
        // can be told apart.
        QApplication::clipboard()->setText(QStringLiteral("a\u20acb\U0001F600c%1").arg(row));
        Text(row)->paste();
        // The box already shows '?' for each such character, which is the byte that the save
        // writes.
        EXPECT_EQ(Text(row)->text(), QStringLiteral("a?b?c%1").arg(row)) << row;
    }
    PressSave();
    EXPECT_EQ(test::ReadBytes(Settings()),
              "Location1=,a?b?c1,\r\nLocation2=,a?b?c2,\r\nLocation3=,a?b?c3,\r\n"
              "Location4=,a?b?c4,\r\nLocation5=,a?b?c5,\r\n\r\n");
}

// The front text is read from the file at the save, not kept from the opening.
TEST_F(LocsWindow, SaveKeepsWhatStandsInFrontOfTheBlockInTheFileNow)
{
    WriteSettings("Volume=3\r\nLocation1=red.bmp,Beach,\r\n");
    OpenLocations();
    // The character program rewrites its own settings while the window is open.
    WriteSettings("Volume=7\r\nVoice=2\r\nlocation1=other.bmp,Other,\r\n");
    PressSave();
    EXPECT_EQ(test::ReadBytes(Settings()),
              "Volume=7\r\nVoice=2\r\nLocation1=red.bmp,Beach,\r\nLocation2=,,\r\n"
              "Location3=,,\r\nLocation4=,,\r\nLocation5=,,\r\n\r\n");
    EXPECT_EQ(Editor().OptOther, "Volume=7\r\nVoice=2\r\n");

    // Gone by the next save: the text kept last is written, and the file made again.
    std::filesystem::remove(Settings());
    PressSave();
    // "Volume=7\r\n" is 10 bytes, "Voice=2\r\n" 9 and "Location1" 9, which makes 28.
    EXPECT_EQ(test::ReadBytes(Settings()).substr(0, 28), "Volume=7\r\nVoice=2\r\nLocation1");
    EXPECT_TRUE(messages.empty());
}

TEST_F(LocsWindow, SettingsThatCannotBeReadAreReportedAndNeverOverwritten)
{
    // At the save: the file was readable at the opening, and is not any more.
    WriteSettings("Volume=3\r\nLocation1=red.bmp,Beach,\r\n");
    OpenLocations();
    std::filesystem::remove(Settings());
    // A folder in place of the file makes the read fail at the save.
    test::MakeFolder(Settings());  // a folder in place of the file cannot be read
    // A file inside the folder shows afterwards that the folder was left untouched.
    test::WriteBytes(Settings() + "/inside", "kept");
    PressSave();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].text.startsWith(QStringLiteral("Cannot read file ") +
                                            QString::fromStdString(Settings()) +
                                            QStringLiteral(":\n")))
        << messages[0].text.toStdString();
    EXPECT_TRUE(messages[0].text.endsWith(QStringLiteral("Nothing was saved.")));
    EXPECT_TRUE(std::filesystem::is_directory(Settings()));
    EXPECT_EQ(test::ListFolder(Settings()), "inside");

    // At the opening: said once with the name and the reason, before the rows are filled.
    CloseLocations();
    messages.clear();
    QStringList textsAtMessage;
    // The hook runs while the message is shown. It records the boxes' texts at that moment to show
    // that the rows are still unfilled.
    onMessage = [&] {
        for (int row = 1; row <= 5; ++row) textsAtMessage << Text(row)->text();
    };
    OpenLocations();
    onMessage = nullptr;
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, QStringLiteral("Cannot read file %1:\nIs a directory.")
                                    .arg(QString::fromStdString(Settings())));
    EXPECT_EQ(messages[0].title, QStringLiteral("Locations"));
    // Every box still holds its initial text, so the message came before any row was filled.
    EXPECT_EQ(textsAtMessage.join(QLatin1Char(' ')),  // the boxes' initial text
              QStringLiteral("Text1 Text1 Text1 Text1 Text1"));
    for (int row = 1; row <= 5; ++row) {
        EXPECT_EQ(Text(row)->text(), QString()) << row;
        EXPECT_FALSE(Shown(row).isValid()) << row;
    }
    // The file still cannot be read, so this save is refused too and adds a second message.
    PressSave();
    EXPECT_EQ(messages.size(), 2u);
    EXPECT_TRUE(std::filesystem::is_directory(Settings()));
}

TEST_F(LocsWindow, AFailedWriteIsReported)
{
    WriteSettings(kFiveRows);
    OpenLocations();
    // The program folder now lies under a regular file: nothing can be made there.
    test::WriteBytes(folder.Path("plain"), "x");
    // The program folder now lies under a regular file, so Options.Cfg cannot be written there.
    // The message names that new path.
    SetProgramFolderForTesting(folder.Path("plain/"));
    PressSave();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].text.startsWith(
        QStringLiteral("Cannot write file %1:\n")
            .arg(QString::fromStdString(folder.Path("plain/Options.Cfg")))))
        << messages[0].text.toStdString();
    // The settings file in the real folder keeps its bytes.
    EXPECT_EQ(test::ReadBytes(Settings()), kFiveRows);
}

TEST_F(LocsWindow, MissingSettingsShowEmptyRowsAndTheSaveCreatesTheFile)
{
    OpenLocations();
    EXPECT_TRUE(messages.empty());
    for (int row = 1; row <= 5; ++row) {
        EXPECT_EQ(Text(row)->text(), QString()) << row;
        EXPECT_FALSE(Shown(row).isValid()) << row;
    }
    TypeInto(2, QStringLiteral("Hall"));
    PressSave();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(test::ReadBytes(Settings()),
              "Location1=,,\r\nLocation2=,Hall,\r\nLocation3=,,\r\nLocation4=,,\r\n"
              "Location5=,,\r\n\r\n");
}

// Without "Location1=", the whole file stands in front of the block, less any other row's key
// line, and CR LF is added when it is missing.
TEST_F(LocsWindow, SettingsWithoutTheFirstKeyAreKeptWholeInFrontOfTheBlock)
{
    const struct {
        const char *name;
        std::string file;
        std::string front;
    } cases[] = {
        {"NoLineEndAtTheEnd", "[Vemi]\r\nSpeed=2", "[Vemi]\r\nSpeed=2\r\n"},
        {"LineEndAtTheEnd", "[Vemi]\r\nSpeed=2\r\n", "[Vemi]\r\nSpeed=2\r\n"},
        // The line of another row's key is not written again in front.
        {"OtherRowsOnly", "Location3=blue.jpg,Three,", ""},
        {"Empty", "", ""},
    };
    for (const auto &c : cases) {
        WriteSettings(c.file);
        OpenLocations();
        EXPECT_TRUE(messages.empty()) << c.name;
        PressSave();
        const std::string written = test::ReadBytes(Settings());
        EXPECT_EQ(written.substr(0, c.front.size()), c.front) << c.name;
        EXPECT_EQ(written.substr(c.front.size(), 10), "Location1=") << c.name;
        // Closing makes the next case's opening read its own file.
        CloseLocations();
    }
}

TEST_F(LocsWindow, WhatIsSavedIsWhatTheNextOpeningShowsOrTheUserIsToldWhichRowIsNot)
{
    // Rows 2 to 5 without "Location1=": the typed texts come back.
    WriteSettings(
        "Sound=1\r\nLocation2=a.jpg,b,\r\nLocation3=c.jpg,d,\r\nLocation4=e.jpg,f,\r\n"
        "Location5=g.jpg,h,\r\nVoice=2\r\n");
    OpenLocations();
    for (int row = 1; row <= 5; ++row) TypeInto(row, QStringLiteral("NEW%1").arg(row));
    PressSave();
    EXPECT_TRUE(messages.empty());
    // The kept lines come first, then the block with the old picture names and the typed texts.
    EXPECT_EQ(test::ReadBytes(Settings()),
              "Sound=1\r\nVoice=2\r\nLocation1=,NEW1,\r\nLocation2=a.jpg,NEW2,\r\n"
              "Location3=c.jpg,NEW3,\r\nLocation4=e.jpg,NEW4,\r\nLocation5=g.jpg,NEW5,\r\n\r\n");
    CloseLocations();
    OpenLocations();
    for (int row = 1; row <= 5; ++row)
        EXPECT_EQ(Text(row)->text(), QStringLiteral("NEW%1").arg(row)) << row;

    // Keys inside other lines in front of the block, which stay: the user is
    // told which rows the next opening reads from them.
    const std::string front = "Note=see Location3=c.jpg,d,\r\nAlso location5=x,y,\r\n";
    // The file is rewritten before the close, so the reopening reads these keys inside other
    // lines.
    WriteSettings(front + "Location1=,NEW1,\r\n");
    CloseLocations();
    OpenLocations();
    for (int row = 1; row <= 5; ++row) TypeInto(row, QStringLiteral("NEW%1").arg(row));
    PressSave();
    // The save still happens. A single message names both rows, because the next opening reads
    // rows 3 and 5 from the lines in front.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(
        messages[0].text,
        QStringLiteral("The settings were saved, but Location 3 and Location 5 will not read "
                       "back as typed: their keys also stand earlier in the settings file, "
                       "and the next opening reads them from there."));
    EXPECT_EQ(test::ReadBytes(Settings()).substr(0, front.size() + 10), front + "Location1=");

    // Written while the window is open, since the front is read again at each save. With one such
    // row, the message uses the singular wording.
    WriteSettings("Note=see Location3=c.jpg,d,\r\nLocation1=,,\r\n");
    PressSave();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(
        messages[1].text,
        QStringLiteral("The settings were saved, but Location 3 will not read back as typed: "
                       "its key also stands earlier in the settings file, and the next "
                       "opening reads it from there."));
}

// A comma in a typed text refuses the whole save, names the row, and leaves the file as it was.
TEST_F(LocsWindow, ACommaThatCannotBeStoredStopsTheSaveAndNamesTheRow)
{
    WriteSettings(kFiveRows);
    OpenLocations();
    TypeInto(3, QStringLiteral("North, then west"));
    PressSave();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, QStringLiteral("The text of Location 3 holds a comma, which the "
                                               "settings file cannot store.\nNothing was saved."));
    EXPECT_EQ(test::ReadBytes(Settings()), kFiveRows);

    TypeInto(3, QStringLiteral("North then west"));
    PressSave();
    // Once the comma is gone, the save goes through with no new message.
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_NE(test::ReadBytes(Settings()).find("Location3=missing.bmp,North then west,\r\n"),
              std::string::npos);
}

TEST_F(LocsWindow, PictureChoiceTakesTheBareNameAndShowsThePicture)
{
    WriteSettings(kFiveRows);
    OpenLocations();
    // The picture is shown from where it was chosen, but only its bare name is stored for the row.
    FileDialog::AnswerNextForTesting(Elsewhere("Beach.JPG"));
    PressOpen(2);
    EXPECT_TRUE(Near(Shown(2), Qt::yellow));
    EXPECT_EQ(Image(2)->size(), QSize(78, 61));
    EXPECT_EQ(Picture(2), "Beach.JPG");
    EXPECT_EQ(Text(2)->text(), QStringLiteral("In the hall"));
    EXPECT_TRUE(Near(Shown(1), Qt::red));
    EXPECT_EQ(Picture(1), "red.bmp");
    // A choice changes only the window and the table until "Save Settings" is pressed.
    EXPECT_EQ(test::ReadBytes(Settings()), kFiveRows);  // nothing is written yet

    // Cancel after a choice in this window takes that choice again, in any row.
    FileDialog::AnswerNextForTesting(std::nullopt);
    PressOpen(3);
    EXPECT_TRUE(Near(Shown(3), Qt::yellow));
    EXPECT_EQ(Picture(3), "Beach.JPG");
    EXPECT_TRUE(messages.empty());

    PressSave();
    EXPECT_NE(test::ReadBytes(Settings())
                  .find("Location2=Beach.JPG,In the hall,\r\n"
                        "Location3=Beach.JPG,Nowhere,\r\n"),
              std::string::npos);
}

TEST_F(LocsWindow, PictureChoiceThatCannotBeTakenLeavesTheRowAsItWas)
{
    WriteSettings(kFiveRows);
    OpenLocations();
    const struct {
        const char *name;
        std::string chosen;
        QString message;
    } cases[] = {
        {"NotAPicture", Elsewhere("notes.txt"),
         QStringLiteral("Cannot read file %1:\n")
             .arg(QString::fromStdString(Elsewhere("notes.txt")))},
        {"Missing", Elsewhere("gone.bmp"),
         QStringLiteral("Cannot read file %1:\n")
             .arg(QString::fromStdString(Elsewhere("gone.bmp")))},
        {"Comma", Elsewhere("a,b.bmp"),
         QStringLiteral("The picture name a,b.bmp holds a comma, which the settings file cannot "
                        "store.\nChoose a file whose name has no comma.")},
        // A real picture, shown once, but never looked up again by that name.
        {"Backslash", Elsewhere("a\\b.bmp"),
         QStringLiteral("The picture name a\\b.bmp holds a backslash, so the picture could "
                        "never be shown from the Locations folder.\nChoose a file whose name "
                        "has no backslash.")},
        {"Folder", Elsewhere(".."),
         QStringLiteral("Cannot read file %1:\n").arg(QString::fromStdString(Elsewhere("..")))},
    };
    for (const auto &c : cases) {
        // Cleared per case, so each case counts only its own message.
        messages.clear();
        FileDialog::AnswerNextForTesting(c.chosen);
        PressOpen(1);
        ASSERT_EQ(messages.size(), 1u) << c.name;
        EXPECT_TRUE(messages[0].text.startsWith(c.message))
            << c.name << ": " << messages[0].text.toStdString();
        EXPECT_TRUE(Near(Shown(1), Qt::red)) << c.name;
        EXPECT_EQ(Picture(1), "red.bmp") << c.name;
    }
}

// With no earlier choice in this window, Cancel clears the row's picture and name but keeps its
// text.
TEST_F(LocsWindow, CancelAtTheFirstUseClearsTheRow)
{
    WriteSettings(kFiveRows);
    OpenLocations();
    FileDialog::AnswerNextForTesting(std::nullopt);
    PressOpen(1);
    EXPECT_FALSE(Shown(1).isValid());
    EXPECT_EQ(Picture(1), "");
    EXPECT_TRUE(Near(Shown(2), Qt::blue));
    PressSave();
    EXPECT_NE(test::ReadBytes(Settings()).find("\r\nLocation1=,On the beach,\r\n"),
              std::string::npos);
}

TEST_F(LocsWindow, ReopeningReadsTheFileAgainAndTheDialogForgetsItsName)
{
    WriteSettings(kFiveRows);
    OpenLocations();
    FileDialog::AnswerNextForTesting(Elsewhere("Beach.JPG"));
    PressOpen(1);
    TypeInto(1, QStringLiteral("Unsaved"));
    CloseLocations();

    OpenLocations();
    // The reopened window reads the file again, so the unsaved choice and the typed text are gone.
    EXPECT_TRUE(Near(Shown(1), Qt::red));  // the unsaved choice is gone
    EXPECT_EQ(Picture(1), "red.bmp");
    EXPECT_EQ(Text(1)->text(), QStringLiteral("On the beach"));
    FileDialog::AnswerNextForTesting(std::nullopt);
    // Cancel finds no earlier choice, so it clears row 2 just as a first use does.
    PressOpen(2);  // the dialog starts empty again
    EXPECT_FALSE(Shown(2).isValid());
    EXPECT_EQ(Picture(2), "");

    // A saved choice from another folder shows at the next opening only when
    // "Locations" holds a file of that name, and then it shows that file.
    FileDialog::AnswerNextForTesting(Elsewhere("green.bmp"));
    PressOpen(3);
    EXPECT_TRUE(Near(Shown(3), Qt::magenta));
    FileDialog::AnswerNextForTesting(Elsewhere("Beach.JPG"));
    PressOpen(4);
    PressSave();
    CloseLocations();
    OpenLocations();
    // At the reopening, row 3's stored name "green.bmp" is looked up in Locations and shows that
    // folder's green picture.
    EXPECT_TRUE(Near(Shown(3), Qt::green));
    EXPECT_EQ(Picture(4), "Beach.JPG");
    // No "Beach.JPG" stands in Locations, so row 4 shows nothing but keeps its name, and no
    // message is shown.
    EXPECT_FALSE(Shown(4).isValid());
    EXPECT_EQ(Text(4)->text(), QStringLiteral("Damaged"));
    EXPECT_TRUE(messages.empty());
}

}  // namespace
}  // namespace qv
