#include "platform/Printer.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include "platform/Ui.h"

namespace corvane {

bool HasDefaultPrinter() { return !QPrinterInfo::defaultPrinter().isNull(); }

std::filesystem::path NextPdfPath(const std::filesystem::path& folder)
{
    for (int n = 1;; ++n) {
        auto candidate = folder / ("corvane-print-" + std::to_string(n) + ".pdf");
        if (!std::filesystem::exists(candidate))
            return candidate;
    }
}

PrintJob::PrintJob(PageOrientation orientation, std::string_view documentName, const std::filesystem::path& pdfFolder)
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        pdfPath_ = std::filesystem::absolute(NextPdfPath(pdfFolder));
        printer_->setOutputFormat(QPrinter::PdfFormat);
        printer_->setOutputFileName(QString::fromStdString(pdfPath_.string()));
    } else {
        printer_ = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    }
    printer_->setDocName(QString::fromUtf8(documentName.data(), static_cast<qsizetype>(documentName.size())));
    printer_->setPageOrientation(orientation == PageOrientation::Landscape ? QPageLayout::Landscape
                                                                           : QPageLayout::Portrait);
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(printer_.get())) {
        finished_ = true;
        ShowSystemMessage(PrintsToPdf() ? "Could not write " + pdfPath_.string() : std::string("Could not open the printer"));
    }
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
    finished_ = true;
    painter_->end();
    if (PrintsToPdf())
        ShowSystemMessage("No printer is installed. The page was saved as " + pdfPath_.string());
}

} // namespace corvane
