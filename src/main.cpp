// Entry function: the application object, the main window and the message loop.

#include <QApplication>
#include <QTimer>
#include <cstring>
#include <iostream>

#include "desktop/forms/MainWindow.h"
#include "platform/QtUi.h"

namespace {

// The start check (--quit-after-start) runs without anyone at the screen: every
// dialog is taken as accepted, every question answered No (so nothing is saved),
// and the boxes are echoed to stderr instead of shown.
class UnattendedUi final : public corvane::Ui {
public:
    explicit UnattendedUi(corvane::Ui& inner) : inner_(inner) {}

    int MessageBox(std::string_view caption, std::string_view text, corvane::MessageButtons buttons) override
    {
        std::cerr << "[" << caption << "] " << text << '\n';
        return buttons == corvane::MessageButtons::Ok ? corvane::IdOk : corvane::IdNo;
    }
    std::optional<std::string> InputBox(std::string_view, std::string_view, std::string_view) override
    {
        return std::nullopt;
    }
    int RunModal(QDialog&) override { return corvane::IdOk; }
    std::string OpenFileName(std::string_view, std::string_view, std::string_view) override { return {}; }
    std::string SaveFileName(std::string_view, std::string_view, std::string_view) override { return {}; }
    void PumpMessages() override { inner_.PumpMessages(); }
    void ShowProgress(std::string_view text) override { inner_.ShowProgress(text); }
    void SetBusy(bool busy) override { inner_.SetBusy(busy); }
    bool OpenUrl(std::string_view) override { return true; }

private:
    corvane::Ui& inner_;
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    corvane::UseCNumericLocale();
    QApplication::setApplicationName("Corvane");
    corvane::QtUi ui;
    UnattendedUi unattended(ui);
    const bool quitAfterStart = argc > 1 && std::strcmp(argv[1], "--quit-after-start") == 0;
    corvane::SetCurrentUi(quitAfterStart ? static_cast<corvane::Ui*>(&unattended) : &ui);

    int status = 0;
    {
        corvane::TMain window;
        ui.SetStatusBar(window.statusBar());
        window.showMaximized();
        window.ShowStartupAbout();
        // An About box closed other than with OK has already ended the program.
        if (window.isVisible()) {
            if (quitAfterStart)
                QTimer::singleShot(0, &window, &QMainWindow::close);
            status = QApplication::exec();
        }
        ui.SetStatusBar(nullptr);
    }
    corvane::SetCurrentUi(nullptr);
    return status;
}
