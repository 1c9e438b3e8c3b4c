#include <QApplication>

#include "services/files.h"
#include "services/look.h"
#include "shell/qvmain.h"

int main(int argc, char *argv[])
{
    // The program reads no command line: Qt is given the program's name alone,
    // so that options such as -stylesheet or -qwindowtitle have no effect.
    static char fallbackName[] = "quorvane";
    char *programName = argc > 0 && argv[0] ? argv[0] : fallbackName;
    char *arguments[] = {programName, nullptr};
    int argumentCount = 1;
    // A file-size limit makes a save fail with its message, and every window
    // keeps its edits.
    qv::IgnoreFileSizeSignal();
    QApplication app(argumentCount, arguments);
    qv::ApplyCommonLook();
    qv::QVMain mainWindow;
    mainWindow.show();
    return app.exec();
}
