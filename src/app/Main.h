#pragma once
// The main window: an MDI frame that owns the design state and every command.

#include <QMainWindow>
#include <cstdint>
#include <string>

class QMdiArea;

namespace corvane {

class TMain : public QMainWindow {
    Q_OBJECT

public:
    explicit TMain(QWidget* parent = nullptr);
    ~TMain() override;

    QMdiArea* MdiArea() const { return mdiArea_; }

    int32_t AboutResult = 1;     // 1 OK, 2 cancelled: result of the last About box
    std::string CurrentFileName; // last name chosen in the open, save or export dialogs

private:
    static void ClearWindowPointers();
    // Colour set of the working folder; defaults until the colour set is read.
    void LoadStartupColours();
    // The saved default design of the working folder, else the built-in one.
    void LoadStartupDesign();
    static void ResetStrayMarker();

    QMdiArea* mdiArea_;
};

} // namespace corvane
