/*
 * Shows a Locations window of five rows, each with a label, picture box, text box and Open button,
 * plus a Save Settings button. Open builds the controls and calls Form_Load, which fills OptOther
 * and Table from the settings file and shows each row. An Open button stores the bare name of a
 * chosen picture in Table. Save copies the text boxes into Table, saves it with OptOther, reports
 * the outcome, and takes back the front text the save used. OptOther and Table are the state the
 * load, the picture choice and the save share.
 */
#include "locations/locs.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <limits>
#include <vector>

#include "locations/location_settings.h"
#include "services/bytes.h"
#include "services/entry_line.h"
#include "services/file_dialog.h"
#include "services/files.h"
#include "services/image_box.h"
#include "services/look.h"
#include "services/message.h"
#include "services/message_texts.h"

namespace qv {

namespace {

constexpr std::string_view kPictureFilter = "Images Files (*.bmp;*.jpg)|*.bmp;*.jpg";

struct RowLayout {
    QRect label;
    QRect image;
    QRect text;
    QRect button;
};

// Element 0 holds the layout of row 1, and element 4 that of row 5.
constexpr RowLayout kRowLayout[kLocationRows] = {
    {Twips(165, 390, 1320, 330), Twips(1605, 90, 1170, 915), Twips(2895, 180, 930, 285),
     Twips(2895, 510, 945, 390)},
    {Twips(165, 1380, 1320, 330), Twips(1605, 1095, 1170, 915), Twips(2895, 1200, 930, 285),
     Twips(2895, 1530, 945, 390)},
    {Twips(165, 2385, 1320, 330), Twips(1635, 2070, 1170, 915), Twips(2910, 2160, 930, 285),
     Twips(2910, 2490, 930, 390)},
    {Twips(165, 3390, 1320, 330), Twips(1650, 3045, 1170, 915), Twips(2925, 3135, 930, 285),
     Twips(2925, 3450, 930, 390)},
    {Twips(165, 4380, 1320, 330), Twips(1665, 4005, 1170, 915), Twips(2925, 4050, 930, 285),
     Twips(2925, 4365, 930, 390)},
};
constexpr QRect kSaveButton = Twips(6120, 4530, 1170, 510);

// Row N's Open button is connected to CommandN_Click through this table, in the loop in Open.
constexpr void (Locs::*kOpenHandlers[kLocationRows])() = {
    &Locs::Command1_Click, &Locs::Command2_Click, &Locs::Command3_Click, &Locs::Command4_Click,
    &Locs::Command5_Click};

// Example: Numbered("Text", 3) gives "Text3".
QString Numbered(const char *name, int row)
{
    return QString::fromLatin1(name) + QString::number(row);
}

}  // namespace

Locs::Locs() = default;

Locs::~Locs() { delete m_window.data(); }

void Locs::Open()
{
    m_window = new EditorWindow(QStringLiteral("Locs"), QStringLiteral("Locations"), {490, 341},
                                QStringLiteral(":/locs.bmp"), OnClose::Discard);
    EditorWindow *window = m_window;

    for (int row = 1; row <= kLocationRows; ++row) {
        const RowLayout &at = kRowLayout[row - 1];
        LocationRow &controls = Row(row);
        controls.label =
            MakeLabel(window, Numbered("Label", row), QStringLiteral("Location %1").arg(row),
                      at.label, LabelBlue, SansSerifFont(12, true));
        controls.image = new ImageBox(window, Numbered("Image", row), at.image);
        // The initial "Text1" is replaced for every row when Form_Load sets the location text.
        controls.text = new QLineEdit(QStringLiteral("Text1"), window);
        controls.text->setObjectName(Numbered("Text", row));
        controls.text->setGeometry(at.text);
        // QLineEdit's default limit of 32767 characters is raised so that a long location text is
        // not cut off.
        controls.text->setMaxLength(std::numeric_limits<int>::max());
        MapUnmappableInput(*controls.text);
        controls.button = MakeButton(window, Numbered("Command", row), QStringLiteral("Open..."),
                                     at.button, ButtonStyle::Standard);
        connect(controls.button, &QPushButton::clicked, this, kOpenHandlers[row - 1]);
    }
    Command6 = MakeButton(window, QStringLiteral("Command6"), QStringLiteral("Save Settings"),
                          kSaveButton, ButtonStyle::Standard);
    connect(Command6, &QPushButton::clicked, this, &Locs::Command6_Click);
    cdl = new FileDialog(window);

    // Focus: the five buttons, the five text boxes, then "Save Settings".
    QWidget *previous = Row(1).button;
    for (int row = 2; row <= kLocationRows; ++row) {
        QWidget::setTabOrder(previous, Row(row).button);
        previous = Row(row).button;
    }
    for (int row = 1; row <= kLocationRows; ++row) {
        QWidget::setTabOrder(previous, Row(row).text);
        previous = Row(row).text;
    }
    QWidget::setTabOrder(previous, Command6);
    Row(1).button->setFocus();

    // Loading runs once the controls exist and before the window is shown.
    Form_Load();
    window->show();
}

void Locs::Form_Load()
{
    if (!m_window) return;
    const std::string folder = GetProgramFolder();
    const std::string settingsName = SettingsFileName(folder);

    // A missing file reads as a file without locations; one that is there but
    // cannot be read is reported, and the rows stay empty.
    SettingsLoad load = LoadLocationSettings(settingsName);
    if (load.result == SettingsLoad::Result::Unreadable)
        ShowReadFailure(m_window, settingsName, load.reason);
    // After an unreadable file these take the empty defaults, so the rows show empty.
    OptOther = std::move(load.settings.OptOther);
    Table = std::move(load.settings.table);

    for (int row = 1; row <= kLocationRows; ++row) {
        LocationRow &controls = Row(row);
        // The box is cleared first, so a row whose picture is missing or fails to load shows none.
        controls.image->clear();
        // A picture that does not load leaves its box empty; the text shows all the same.
        const std::string picture = LocationPicturePath(folder, Entry(row).PictureName);
        if (!picture.empty() && FileExists(picture)) LoadPictureFile(*controls.image, picture);
        controls.text->setText(ToQString(Entry(row).LocationText));
        // The cursor is put back at the start.
        controls.text->setCursorPosition(0);  // show the start of a long text
    }
}

void Locs::Command1_Click() { ChoosePicture(1); }
void Locs::Command2_Click() { ChoosePicture(2); }
void Locs::Command3_Click() { ChoosePicture(3); }
void Locs::Command4_Click() { ChoosePicture(4); }
void Locs::Command5_Click() { ChoosePicture(5); }

void Locs::ChoosePicture(int row)
{
    if (!m_window) return;
    // The dialog starts from the name chosen last in this window, in any row;
    // Cancel leaves that name, so it is taken again (an empty one clears the row).
    cdl->Show(DialogForm::Open, kPictureFilter);
    const std::string fullName = cdl->FileName();
    const std::string bareName = BarePictureName(fullName);
    // Any other name that is never looked up in the Locations folder ("." or
    // "..") names a folder, which does not load as a picture.
    if (const PictureNameCheck check = CheckPictureName(bareName);
        check != PictureNameCheck::Accepted) {
        const char *text = check == PictureNameCheck::HoldsComma ? texts::kCommaInPictureName
                                                                 : texts::kBackslashInPictureName;
        ShowWarning(m_window, QString::fromLatin1(text).arg(FileNameToQString(bareName)));
        return;
    }
    // The picture is shown from the full name wherever it lies, but only the bare name is kept,
    // and the next Form_Load looks it up in the Locations folder.
    const FileStatus loaded = LoadPictureFile(*Row(row).image, fullName);
    if (!loaded) {
        ShowReadFailure(m_window, fullName, loaded.reason);
        return;
    }
    // Table takes the name only after the picture has loaded; nothing is written until Save
    // Settings.
    Entry(row).PictureName = bareName;
}

void Locs::Command6_Click()
{
    if (!m_window) return;
    // The text boxes are copied into Table first, so the save and its comma check see what is
    // typed now.
    for (int row = 1; row <= kLocationRows; ++row)
        Entry(row).LocationText = ToBytes(Row(row).text->text());

    const std::string settingsName = SettingsFileName(GetProgramFolder());
    // OptOther is passed as a copy, so it stays unchanged until the end of this handler.
    SettingsSave save = SaveLocationSettings(settingsName, OptOther, Table);
    using Result = SettingsSave::Result;
    switch (save.result) {
    case Result::CommaInField:
        ShowWarning(m_window, QString::fromLatin1(texts::kCommaInLocation)
                                  .arg(QLatin1String(save.inText ? texts::kLocationText
                                                                 : texts::kPictureName))
                                  .arg(save.row));
        // The returns keep OptOther as it was: on a comma or an unreadable file nothing was
        // written, and save.optOther is empty.
        return;
    case Result::Unreadable:
        ShowSaveStoppedByRead(m_window, settingsName, save.reason);
        return;
    case Result::WriteFailed:
        ShowWriteFailure(m_window, settingsName, save.reason);
        break;
    case Result::Saved:
        if (const std::vector<int> &rows = save.rowsReadBackOtherwise; !rows.empty()) {
            QString named;
            // Row names are joined with ", " and the last one with texts::kAnd. Example: rows 1,
            // 3, 4 give row 1, ", ", row 3, kAnd, row 4.
            for (std::size_t i = 0; i < rows.size(); ++i) {
                if (i > 0)
                    named +=
                        i + 1 == rows.size() ? QLatin1String(texts::kAnd) : QStringLiteral(", ");
                named += QString::fromLatin1(texts::kLocationRow).arg(rows[i]);
            }
            const char *text =
                rows.size() == 1 ? texts::kRowReadsBackOtherwise : texts::kRowsReadBackOtherwise;
            ShowWarning(m_window, QString::fromLatin1(text).arg(named));
        }
        break;
    }
    // After a write, whether it failed or not, OptOther becomes the front text the save used,
    // which may have come from the file rather than from OptOther.
    OptOther = std::move(save.optOther);
}

}  // namespace qv
