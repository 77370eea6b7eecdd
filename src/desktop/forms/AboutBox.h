#pragma once
// The About box: picture, slogan, the maker's lines, the release number and a link
// to the license page. The box shown at start ends the program when closed other than
// with OK; the one of the Help menu just closes.

#include <QDialog>
#include <QString>
#include <memory>

namespace Ui {
class TAboutBox;
}

namespace corvane {

inline constexpr double ReleaseNumber = 1.013;

// "Release Version %5g" of the release number.
QString ReleaseCaption();

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* owner = nullptr);
    ~TAboutBox() override;

public slots:
    void LicenseClick();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::unique_ptr<::Ui::TAboutBox> ui_;
};

} // namespace corvane
