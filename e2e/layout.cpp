// Prints where every control of the four windows stands, for the end-to-end
// run, which clicks and looks at controls by their names. The windows are
// made by the program's own code, offscreen, from an empty program folder.
//
// One line per window and per named control, tab-separated:
//   caption  name  left  top  width  height
// in pixels of the window's client area; the window itself has the name "-".

#include <QApplication>
#include <QTemporaryDir>
#include <QWidget>

#include <cstdio>

#include "knowledge/kbed.h"
#include "locations/locs.h"
#include "personality/memoryed.h"
#include "services/bytes.h"
#include "services/files.h"
#include "services/look.h"
#include "shell/qvmain.h"

namespace {

void PrintLine(const QString &caption, const QString &name, const QRect &place)
{
    std::printf("%s\t%s\t%d\t%d\t%d\t%d\n", qPrintable(caption), qPrintable(name), place.x(),
                place.y(), place.width(), place.height());
}

void PrintWindow(const QWidget *window)
{
    const QString caption = window->windowTitle();
    PrintLine(caption, QStringLiteral("-"), QRect(QPoint(0, 0), window->size()));
    for (const QWidget *control : window->findChildren<QWidget *>()) {
        const QString name = control->objectName();
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_"))) continue;
        PrintLine(caption, name, QRect(control->mapTo(window, QPoint(0, 0)), control->size()));
    }
}

}  // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qv::ApplyCommonLook();
    const QTemporaryDir folder;
    if (!folder.isValid()) return 1;
    qv::SetProgramFolderForTesting(qv::FileNameToBytes(folder.path()));

    qv::QVMain main;
    main.show();
    main.Command1_Click();
    main.Command2_Click();
    main.Command3_Click();
    for (const QWidget *window :
         {static_cast<QWidget *>(&main), static_cast<QWidget *>(main.LocsEditor()->Window()),
          static_cast<QWidget *>(main.KBEditor()->Window()),
          static_cast<QWidget *>(main.MemoryEditor()->Window())})
        PrintWindow(window);
    return 0;
}
