#pragma once
// Printing through the platform's print dialog (form name "PrintDialog1"), preset to the
// desktop's default printer, or, where no printer is installed, to a PDF file in the
// working folder; a page saved as a PDF ends with a message naming the file.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

class QPainter;
class QPrinter;

namespace corvane {

enum class PageOrientation { Portrait, Landscape };

// One print job for the lifetime of the object: the print dialog first, then a painter
// on the page, new pages on request, and the document sent (or the PDF closed and
// named) when it ends. A cancelled dialog leaves the job inactive and says nothing.
class PrintJob {
public:
    explicit PrintJob(PageOrientation orientation, std::string_view documentName = "Corvane",
                      const std::filesystem::path& pdfFolder = std::filesystem::current_path());
    ~PrintJob();
    PrintJob(const PrintJob&) = delete;
    PrintJob& operator=(const PrintJob&) = delete;

    // False when the dialog was cancelled or the printer or the file could not be
    // opened; then nothing is drawn.
    bool IsActive() const;
    QPainter& Painter();
    QPrinter& Printer();
    bool NewPage();
    // Ends the job now instead of at destruction.
    void Finish();

    bool PrintsToPdf() const { return !pdfPath_.empty(); }
    const std::filesystem::path& PdfPath() const { return pdfPath_; }
    bool Cancelled() const { return cancelled_; }

private:
    bool RunPrintDialog(const std::filesystem::path& pdfFolder);

    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<QPainter> painter_;
    std::filesystem::path pdfPath_;
    bool finished_ = false;
    bool cancelled_ = false;
    bool noPrinter_ = false;
};

// True when the desktop has a default printer.
bool HasDefaultPrinter();

// First "corvane-print-N.pdf" not yet in `folder`.
std::filesystem::path NextPdfPath(const std::filesystem::path& folder);

} // namespace corvane
