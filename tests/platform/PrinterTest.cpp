/*
 * Runs PrintJob where no printer is installed, so that its output can be examined as a PDF in the
 * work folder. The fixture answers the print dialog that the constructor opens: a test sets the
 * choices and the answer first, then creates the job. Finishing a job, by Finish or by its
 * destructor, completes the file and reports its path in a message, which is why several tests put
 * the job in an inner block and look at the file after it. Cancelled and failed jobs stay inactive
 * and refuse new pages.
 */
#include <QPainter>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <functional>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

#include "platform/Printer.h"
#include "support/DesignState.h"

namespace corvane {
namespace {

using testing::DesignStateTest;

// Without an installed printer (the offscreen test platform has none) every job
// becomes a PDF in the working folder. On a machine with a printer these tests
// would print for real, so they step aside there.
class PdfFallback : public DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        // A skip in SetUp also keeps the test body from running, so no job is ever created on such
        // a machine.
        if (HasDefaultPrinter())
            GTEST_SKIP() << "a default printer is installed";
        // The handler reads chooseInDialog_ and dialogAnswer_ when the dialog opens, not now, so a
        // test can still set them after SetUp. With no choice set, the dialog is accepted with its
        // presets.
        ui.OnDialog("PrintDialog1", [this](QDialog& dialog) {
            auto* printDialog = qobject_cast<QPrintDialog*>(&dialog);
            EXPECT_NE(printDialog, nullptr);
            if (printDialog != nullptr && chooseInDialog_)
                chooseInDialog_(*printDialog->printer());
            return dialogAnswer_;
        });
    }

    // What the user does in the print dialog: changes to its printer, then OK or Cancel.
    std::function<void(QPrinter&)> chooseInDialog_;
    int dialogAnswer_ = IdOk;
};

std::string FirstBytes(const std::filesystem::path& path, size_t n)
{
    std::ifstream in(path, std::ios::binary);
    std::string bytes(n, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(n));
    // Cut to what was really read: a missing or short file gives a shorter string, and the
    // comparison fails instead of seeing padding.
    bytes.resize(static_cast<size_t>(in.gcount()));
    return bytes;
}

TEST_F(PdfFallback, LandscapeJobWritesAPdfAndNamesIt)
{
    std::filesystem::path pdf;
    {
        // The block ends the job; the destructor completes the PDF, and only then can its first
        // bytes and the message be checked.
        PrintJob job(PageOrientation::Landscape, "Analysis plot");
        ASSERT_TRUE(job.IsActive());
        ASSERT_TRUE(job.PrintsToPdf());
        pdf = job.PdfPath();
        EXPECT_EQ(pdf.parent_path(), std::filesystem::current_path());
        const QRect page = job.Painter().viewport();
        EXPECT_GT(page.width(), page.height());
        job.Painter().drawLine(0, 0, page.width(), page.height());
        EXPECT_TRUE(job.NewPage());
        job.Painter().drawText(100, 100, "second page");
        EXPECT_TRUE(ui.Messages().empty()); // the message comes when the file is complete
    }
    EXPECT_EQ(FirstBytes(pdf, 5), "%PDF-");
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages()[0].caption, "System Message");
    EXPECT_NE(ui.LastMessage().find(pdf.string()), std::string::npos) << ui.LastMessage();
}

TEST_F(PdfFallback, PortraitJobIsTallerThanWideAndDoesNotOverwrite)
{
    {
        // Destroyed at once, which leaves corvane-print-1.pdf behind. The next job finds that name
        // taken and moves on to number 2.
        PrintJob first(PageOrientation::Portrait);
    }
    PrintJob second(PageOrientation::Portrait);
    ASSERT_TRUE(second.IsActive());
    const QRect page = second.Painter().viewport();
    EXPECT_GT(page.height(), page.width());
    EXPECT_EQ(second.PdfPath().filename(), "corvane-print-2.pdf");
    second.Finish();
    EXPECT_FALSE(second.IsActive());
    EXPECT_TRUE(std::filesystem::exists(WorkFile("corvane-print-1.pdf")));
    // One message from each job: the first came from its destructor, the second from Finish while
    // the job still exists.
    EXPECT_EQ(ui.Messages().size(), 2u);
}

TEST_F(PdfFallback, DialogComesFirstPresetToTheJobAndItsPdf)
{
    QPageLayout::Orientation shownOrientation = QPageLayout::Portrait;
    QString shownFile;
    QString shownTitle;
    // Runs inside the PrintJob constructor, so the captured values are ready as soon as the job
    // exists. They show what the user would see before changing anything.
    chooseInDialog_ = [&](QPrinter& printer) {
        shownOrientation = printer.pageLayout().orientation();
        shownFile = printer.outputFileName();
        shownTitle = printer.docName();
        EXPECT_EQ(printer.outputFormat(), QPrinter::PdfFormat);
    };
    PrintJob job(PageOrientation::Landscape, "Smith Chart(Ohm)");
    EXPECT_EQ(ui.ShownDialogs(), std::vector<std::string>{"PrintDialog1"});
    EXPECT_EQ(shownOrientation, QPageLayout::Landscape);
    EXPECT_EQ(shownTitle, "Smith Chart(Ohm)");
    EXPECT_EQ(std::filesystem::path(shownFile.toStdString()), WorkFile("corvane-print-1.pdf"));
    EXPECT_TRUE(job.IsActive());
}

TEST_F(PdfFallback, CancelledDialogPrintsNothingAndSaysNothing)
{
    dialogAnswer_ = IdCancel;
    {
        PrintJob job(PageOrientation::Portrait, "K & Q Values");
        EXPECT_FALSE(job.IsActive());
        EXPECT_TRUE(job.Cancelled());
        // A page cannot be started on a cancelled job; the call returns false and the job stays
        // silent, as the checks after the block confirm.
        EXPECT_FALSE(job.NewPage());
    }
    EXPECT_FALSE(std::filesystem::exists(WorkFile("corvane-print-1.pdf")));
    EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(PdfFallback, FileChosenInTheDialogIsTheOneWrittenAndNamed)
{
    const std::filesystem::path chosen = WorkFile("listing.pdf");
    // Plays a user who types another file name. The job must take its path from the printer after
    // the dialog closes, not from the name it proposed.
    chooseInDialog_ = [&](QPrinter& printer) { printer.setOutputFileName(QString::fromStdString(chosen.string())); };
    {
        PrintJob job(PageOrientation::Portrait);
        ASSERT_TRUE(job.IsActive());
        EXPECT_EQ(job.PdfPath(), chosen);
        job.Painter().drawText(100, 100, "page");
    }
    EXPECT_EQ(FirstBytes(chosen, 5), "%PDF-");
    // The proposed default must not be left behind as a second file.
    EXPECT_FALSE(std::filesystem::exists(WorkFile("corvane-print-1.pdf")));
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_NE(ui.LastMessage().find(chosen.string()), std::string::npos) << ui.LastMessage();
}

TEST_F(PdfFallback, UnwritableFolderIsReportedAndNothingIsDrawn)
{
    // The third argument names the folder for the PDF. Its parents do not exist either, and the
    // failure is already reported when the constructor returns.
    PrintJob job(PageOrientation::Portrait, "Corvane", WorkDir() / "no" / "such" / "folder");
    EXPECT_FALSE(job.IsActive());
    EXPECT_FALSE(job.NewPage());
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_NE(ui.LastMessage().find("Could not write"), std::string::npos) << ui.LastMessage();
    job.Finish();
    EXPECT_EQ(ui.Messages().size(), 1u); // no second message for the failed job
}

} // namespace
} // namespace corvane
