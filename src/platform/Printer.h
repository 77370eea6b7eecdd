#pragma once
// Printing without a print dialog: the desktop's default printer, or, where no printer
// is installed, a PDF file in the working folder and a message naming it.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

class QPainter;
class QPrinter;

namespace corvane {

enum class PageOrientation { Portrait, Landscape };

// One print job for the lifetime of the object: a painter on the page, new pages on
// request, and the document sent (or the PDF closed and named) when it ends.
class PrintJob {
public:
    explicit PrintJob(PageOrientation orientation, std::string_view documentName = "Corvane",
                      const std::filesystem::path& pdfFolder = std::filesystem::current_path());
    ~PrintJob();
    PrintJob(const PrintJob&) = delete;
    PrintJob& operator=(const PrintJob&) = delete;

    // False when the printer or the file could not be opened; then nothing is drawn.
    bool IsActive() const;
    QPainter& Painter();
    QPrinter& Printer();
    bool NewPage();
    // Ends the job now instead of at destruction.
    void Finish();

    bool PrintsToPdf() const { return !pdfPath_.empty(); }
    const std::filesystem::path& PdfPath() const { return pdfPath_; }

private:
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<QPainter> painter_;
    std::filesystem::path pdfPath_;
    bool finished_ = false;
};

// True when the desktop has a default printer.
bool HasDefaultPrinter();

// First "corvane-print-N.pdf" not yet in `folder`.
std::filesystem::path NextPdfPath(const std::filesystem::path& folder);

} // namespace corvane
