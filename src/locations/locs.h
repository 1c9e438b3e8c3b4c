#pragma once

// The Locations window: five rows of a label, a picture, a text box and an
// "Open..." button, and "Save Settings". The five locations and the text in
// front of them in "Options.Cfg" are kept beside the window for the whole run.

#include <QObject>
#include <QPointer>

#include <array>
#include <string>

#include "locations/location_block.h"
#include "services/editor_window.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace qv {

class FileDialog;
class ImageBox;

class Locs : public QObject {
    Q_OBJECT
public:
    Locs();
    ~Locs() override;

    // The open window, or nullptr while it is closed.
    EditorWindow *Window() const { return m_window; }
    // Makes the window and its controls, runs the load step and shows it.
    void Open();

    // Reads "Options.Cfg" into OptOther and Table and shows the rows.
    void Form_Load();
    // The "Open..." buttons: picture choice for rows 1 to 5.
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    // "Save Settings".
    void Command6_Click();

    // Kept for the whole run, across closing and reopening the window.
    std::string OptOther;  // what stands in front of "Location1=" in the settings file
    LocationTable Table;   // rows 1 to 5

private:
    // The four controls of one row, numbered as the row.
    struct LocationRow {
        QPointer<QLabel> label;
        QPointer<ImageBox> image;
        QPointer<QLineEdit> text;
        QPointer<QPushButton> button;
    };

    void ChoosePicture(int row);
    LocationEntry &Entry(int row) { return Table[static_cast<std::size_t>(row - 1)]; }
    LocationRow &Row(int row) { return m_rows[static_cast<std::size_t>(row - 1)]; }

    QPointer<EditorWindow> m_window;
    std::array<LocationRow, kLocationRows> m_rows;
    QPointer<QPushButton> Command6;
    QPointer<FileDialog> cdl;
};

}  // namespace qv
