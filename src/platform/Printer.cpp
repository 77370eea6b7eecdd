/*
 * Runs one print job from dialog to finished document. The constructor presets a QPrinter, lets
 * RunPrintDialog change it, and only then starts the painter, since the choice of device must be
 * settled before painting begins. A non-empty pdfPath_ marks a job that writes a PDF, and
 * finished_ marks one with nothing left to close. Both a cancelled dialog and a failed start set
 * finished_, so the later Finish from the destructor stays silent.
 */
#include "platform/Printer.h"

#include <QApplication>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include "platform/Ui.h"

namespace corvane {

bool HasDefaultPrinter() { return !QPrinterInfo::defaultPrinter().isNull(); }

// Only picks a name and creates nothing: until a file is written there, a second call returns the
// same path. With numbers 1 and 3 taken it returns 2, as gaps are filled first.
std::filesystem::path NextPdfPath(const std::filesystem::path& folder)
{
    for (int n = 1;; ++n) {
        auto candidate = folder / ("corvane-print-" + std::to_string(n) + ".pdf");
        if (!std::filesystem::exists(candidate))
            return candidate;
    }
}

namespace {

QString NextPdfName(const std::filesystem::path& folder)
{
    return QString::fromStdString(std::filesystem::absolute(NextPdfPath(folder)).string());
}

} // namespace

PrintJob::PrintJob(PageOrientation orientation, std::string_view documentName, const std::filesystem::path& pdfFolder)
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    noPrinter_ = info.isNull();
    if (noPrinter_) {
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer_->setOutputFormat(QPrinter::PdfFormat);
        printer_->setOutputFileName(NextPdfName(pdfFolder));
    } else {
        printer_ = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    }
    printer_->setDocName(QString::fromUtf8(documentName.data(), static_cast<qsizetype>(documentName.size())));
    printer_->setPageOrientation(orientation == PageOrientation::Landscape ? QPageLayout::Landscape
                                                                           : QPageLayout::Portrait);
    painter_ = std::make_unique<QPainter>();
    if (!RunPrintDialog(pdfFolder)) {
        cancelled_ = true;
        finished_ = true;
        return;
    }
    if (!painter_->begin(printer_.get())) {
        finished_ = true;
        ShowSystemMessage(PrintsToPdf() ? "Could not write " + pdfPath_.string() : std::string("Could not open the printer"));
    }
}

// The dialog may choose another printer, or a file in place of a printer.
bool PrintJob::RunPrintDialog(const std::filesystem::path& pdfFolder)
{
    QPrintDialog dialog(printer_.get(), QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("PrintDialog1"));
    if (CurrentUi().RunModal(dialog) != IdOk)
        return false;
    // The path is taken from the printer after the dialog, not from the preset, because the user
    // may have switched between paper and file.
    pdfPath_.clear();
    if (printer_->outputFormat() == QPrinter::PdfFormat) {
        if (printer_->outputFileName().isEmpty())
            printer_->setOutputFileName(NextPdfName(pdfFolder));
        pdfPath_ = printer_->outputFileName().toStdString();
    }
    return true;
}

PrintJob::~PrintJob() { Finish(); }

bool PrintJob::IsActive() const { return !finished_ && painter_->isActive(); }

QPainter& PrintJob::Painter() { return *painter_; }

QPrinter& PrintJob::Printer() { return *printer_; }

bool PrintJob::NewPage() { return IsActive() && printer_->newPage(); }

void PrintJob::Finish()
{
    if (finished_)
        return;
    // Set first, so that a destructor running after an explicit Finish neither ends the painter
    // nor shows the message again.
    finished_ = true;
    // Ending the painter completes the document, so it has to come before the message that says it
    // was saved.
    painter_->end();
    if (PrintsToPdf())
        ShowSystemMessage((noPrinter_ ? "No printer is installed. The page was saved as " : "The page was saved as ") +
                          pdfPath_.string());
}

} // namespace corvane
