#include <QApplication>

#include "services/look.h"
#include "shell/qvmain.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    qv::ApplyCommonLook();
    qv::QVMain mainWindow;
    mainWindow.show();
    return app.exec();
}
