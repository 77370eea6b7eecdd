// Entry function: the application object, the main window and the message loop.

#include <QApplication>
#include <QTimer>
#include <cstring>

#include "app/Main.h"
#include "platform/QtUi.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    corvane::UseCNumericLocale();
    corvane::QtUi ui;
    corvane::SetCurrentUi(&ui);
    QApplication::setApplicationName("Corvane");

    corvane::TMain window;
    ui.SetStatusBar(window.statusBar());
    window.showMaximized();

    // Test hook: start, then quit as soon as the event loop runs.
    if (argc > 1 && std::strcmp(argv[1], "--quit-after-start") == 0)
        QTimer::singleShot(0, &window, &QMainWindow::close);

    const int status = QApplication::exec();
    ui.SetStatusBar(nullptr);
    return status;
}
