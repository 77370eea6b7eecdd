#include "platform/QtUi.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QSpacerItem>
#include <QStatusBar>
#include <QStyle>
#include <QUrl>
#include <algorithm>
#include <clocale>
#include <map>
#include <vector>

#include "platform/WholeText.h"

namespace corvane {
namespace {
QString ToQ(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

QMessageBox::StandardButtons ToQtButtons(MessageButtons buttons)
{
    switch (buttons) {
    case MessageButtons::YesNo:
    case MessageButtons::YesNoSafeNo: return QMessageBox::Yes | QMessageBox::No;
    case MessageButtons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MessageButtons::Ok: break;
    }
    return QMessageBox::Ok;
}

int ToButtonCode(int qtButton)
{
    switch (qtButton) {
    case QMessageBox::Ok: return IdOk;
    case QMessageBox::Yes: return IdYes;
    case QMessageBox::No: return IdNo;
    default: return IdCancel;
    }
}
// A box the user answers in the middle of a long command shows the arrow, not the hourglass.
class ArrowWhileAnswering {
public:
    explicit ArrowWhileAnswering(bool busy) : busy_(busy)
    {
        if (busy_)
            QApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    ~ArrowWhileAnswering()
    {
        if (busy_)
            QApplication::restoreOverrideCursor();
    }
    ArrowWhileAnswering(const ArrowWhileAnswering&) = delete;
    ArrowWhileAnswering& operator=(const ArrowWhileAnswering&) = delete;

private:
    bool busy_;
};

// A title bar's icon and its three buttons, and the frame's margins: a box narrower
// than its caption plus these shows the caption cut short.
constexpr int TitleBarFurniture = 4 * 28 + 16;

// The message box sizes itself to its layout's minimum width when shown (its own room
// for the caption leaves out the frame's buttons): a strut across its layout keeps
// the caption whole over a short text.
void KeepCaptionWhole(QMessageBox& box)
{
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    const QMargins margins = grid->contentsMargins();
    const int width = box.fontMetrics().horizontalAdvance(box.windowTitle()) + TitleBarFurniture -
                      margins.left() - margins.right();
    // Over the first row, so that it adds no row and no spacing.
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), 0, 0, 1, grid->columnCount());
}

} // namespace

int QtUi::MessageBox(std::string_view caption, std::string_view text, MessageButtons buttons)
{
    QMessageBox box(QMessageBox::NoIcon, ToQ(caption), ToQ(text), ToQtButtons(buttons), QApplication::activeWindow());
    KeepCaptionWhole(box);
    if (buttons == MessageButtons::YesNo || buttons == MessageButtons::YesNoSafeNo)
        box.setEscapeButton(QMessageBox::No);
    if (buttons == MessageButtons::YesNoSafeNo)
        box.setDefaultButton(QMessageBox::No);
    const ArrowWhileAnswering arrow(busyDepth_ > 0);
    return ToButtonCode(box.exec());
}

std::optional<std::string> QtUi::InputBox(std::string_view caption, std::string_view prompt,
                                          std::string_view defaultText)
{
    QInputDialog box(QApplication::activeWindow());
    box.setInputMode(QInputDialog::TextInput);
    box.setWindowTitle(ToQ(caption));
    box.setLabelText(ToQ(prompt));
    box.setTextValue(ToQ(defaultText));
    // The box sizes itself from the layout it makes when shown: the width goes to the
    // edit that layout spans, inside the layout's margins.
    if (auto* edit = box.findChild<QLineEdit*>()) {
        const int margins = box.style()->pixelMetric(QStyle::PM_LayoutLeftMargin) +
                            box.style()->pixelMetric(QStyle::PM_LayoutRightMargin);
        edit->setMinimumWidth(box.fontMetrics().horizontalAdvance(box.windowTitle()) + TitleBarFurniture - margins);
    }
    KeepTextsWhole(box);
    const ArrowWhileAnswering arrow(busyDepth_ > 0);
    if (box.exec() != QDialog::Accepted)
        return std::nullopt;
    return box.textValue().toStdString();
}

namespace {

// The caption of a field panel: the label that leads the panel's row.
QLabel* LeadingLabel(QFrame* panel)
{
    auto* row = qobject_cast<QHBoxLayout*>(panel->layout());
    if (!row || row->count() < 2)
        return nullptr;
    return qobject_cast<QLabel*>(row->itemAt(0)->widget());
}

// Field panels stacked in one container get captions of one width, so their edits
// line up in a column whatever the captions' lengths.
void AlignFieldPanels(QDialog& dialog)
{
    std::map<QWidget*, std::vector<QLabel*>> captionsByContainer;
    for (QFrame* panel : dialog.findChildren<QFrame*>()) {
        if (!panel->objectName().startsWith(QStringLiteral("Panel")))
            continue;
        if (QLabel* caption = LeadingLabel(panel))
            captionsByContainer[panel->parentWidget()].push_back(caption);
    }
    for (auto& [container, captions] : captionsByContainer) {
        if (captions.size() < 2)
            continue;
        int width = 0;
        for (QLabel* caption : captions)
            width = std::max(width, caption->sizeHint().width());
        for (QLabel* caption : captions)
            caption->setMinimumWidth(width);
    }
}

} // namespace

int QtUi::RunModal(QDialog& dialog)
{
    AlignFieldPanels(dialog);
    KeepTextsWhole(dialog);
    const ArrowWhileAnswering arrow(busyDepth_ > 0);
    // Dialogs with more than two outcomes end with done(n), n >= 3, which passes through.
    const int result = dialog.exec();
    if (result == QDialog::Accepted)
        return IdOk;
    return result == QDialog::Rejected ? IdCancel : result;
}

std::string QtFileFilter(std::string_view filter)
{
    const auto bar = filter.find('|');
    return std::string(filter.substr(0, bar));
}

namespace {

std::string AskFileName(QFileDialog::AcceptMode mode, std::string_view caption, std::string_view folder,
                        std::string_view filter)
{
    QFileDialog dialog(QApplication::activeWindow(), ToQ(caption), ToQ(folder), ToQ(QtFileFilter(filter)));
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // Choosing a name deletes, renames and creates nothing (Qt's own dialog would
    // otherwise delete a selected folder with all it holds); the program asks its own
    // overwrite question.
    dialog.setOption(QFileDialog::ReadOnly);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst().toStdString();
}

} // namespace

std::string QtUi::OpenFileName(std::string_view caption, std::string_view folder, std::string_view filter)
{
    return AskFileName(QFileDialog::AcceptOpen, caption, folder, filter);
}

std::string QtUi::SaveFileName(std::string_view caption, std::string_view folder, std::string_view filter)
{
    return AskFileName(QFileDialog::AcceptSave, caption, folder, filter);
}


void QtUi::PumpMessages() { QApplication::processEvents(); }

void QtUi::ShowProgress(std::string_view text)
{
    if (statusBar_) {
        statusBar_->showMessage(ToQ(text));
        // Painted now: a loop that pumps no messages (a tuner under a modal Calc) still shows it.
        statusBar_->repaint();
    }
}

void QtUi::SetBusy(bool busy)
{
    if (busy) {
        if (busyDepth_++ == 0)
            QApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (busyDepth_ > 0 && --busyDepth_ == 0) {
        QApplication::restoreOverrideCursor();
    }
}

bool QtUi::OpenUrl(std::string_view url) { return QDesktopServices::openUrl(QUrl(ToQ(url))); }

void UseCNumericLocale()
{
    std::setlocale(LC_NUMERIC, "C");
    QLocale::setDefault(QLocale::c());
}

} // namespace corvane
