// Sets or reads the text of the X clipboard, for the end-to-end run, which
// pastes through the real clipboard and reads back what a window copied:
//
//   qv_clipboard set TEXT   owns the clipboard with TEXT (UTF-8); prints
//                           "ready" once it does, and ends when another
//                           program takes the clipboard, or after two minutes
//   qv_clipboard get        prints the clipboard's text as UTF-8
//
// Always on the X server of DISPLAY, whatever QT_QPA_PLATFORM says.

#include <QApplication>
#include <QClipboard>
#include <QTimer>

#include <cstdio>
#include <cstring>

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (argc == 2 && std::strcmp(argv[1], "get") == 0) {
        std::fputs(clipboard->text().toUtf8().constData(), stdout);
        return 0;
    }
    if (argc != 3 || std::strcmp(argv[1], "set") != 0) {
        std::fputs("usage: qv_clipboard set TEXT | qv_clipboard get\n", stderr);
        return 2;
    }
    clipboard->setText(QString::fromUtf8(argv[2]));
    QObject::connect(clipboard, &QClipboard::changed, &app, [&](QClipboard::Mode mode) {
        if (mode == QClipboard::Clipboard && !clipboard->ownsClipboard()) app.quit();
    });
    QTimer::singleShot(0, &app, [&] {
        if (!clipboard->ownsClipboard()) {
            app.exit(1);
            return;
        }
        std::puts("ready");
        std::fflush(stdout);
    });
    QTimer::singleShot(120000, &app, &QApplication::quit);
    return app.exec();
}
