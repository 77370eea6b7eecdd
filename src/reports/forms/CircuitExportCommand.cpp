/*
 * Asks for a file name, shows the circuit netlist in a listing window and writes it to disk. The
 * base name is swapped before the listing opens, because the listing's builder reads that global
 * while the window is being constructed.
 */
#include "reports/forms/CircuitExportCommand.h"

#include <QMdiArea>
#include <filesystem>

#include "design/Blocks.h"
#include "design/forms/Helpers.h"
#include "platform/MdiChild.h"
#include "platform/Ui.h"
#include "reports/CircuitExport.h"
#include "reports/forms/TextReportWindow.h"

namespace corvane {
namespace {

constexpr const char* CktFilter = "Touchstone files (*.ckt)|*.ckt";

// DesignBaseName names the file while the export runs, and is given back after it.
class BaseNameScope {
public:
    explicit BaseNameScope(const std::string& path) : kept_(DesignBaseName) { CopyText(DesignBaseName, path); }
    ~BaseNameScope() { CopyText(DesignBaseName, kept_); }
    BaseNameScope(const BaseNameScope&) = delete;
    BaseNameScope& operator=(const BaseNameScope&) = delete;

private:
    std::string kept_;
};

void OpenConversionListing(QMdiArea& area)
{
    // The TTabOut constructor reads ReportKind and loads its page at once, so the kind must be set
    // first.
    ReportKind = ReportConversion;
    auto* listing = new TTabOut();
    ShowMdiChild(area, listing);
    ConvertListing = listing;
}

} // namespace

bool RunCircuitExport(std::string& currentFileName, QMdiArea& area)
{
    std::string path = CurrentUi().SaveFileName("Touchstone Circuit File", "", CktFilter);
    if (path.empty())
        return false;
    // The extension is added before the existence check, so typing "filter" asks about filter.ckt,
    // the name that is really written.
    if (std::filesystem::path(path).extension().empty())
        path += ".ckt";
    std::error_code ignored;
    if (std::filesystem::exists(path, ignored) && AskYesNo("File already exists, Overwrite?") != IdYes)
        return false;
    currentFileName = path;
    // The old base name comes back on either return below, also after a failed write.
    const BaseNameScope named(path);
    const std::vector<std::string> lines = CktNetlistLines(path);
    OpenConversionListing(area);
    if (!WriteCktFile(path, lines)) {
        ShowSystemMessage("Can Not Open file!");
        return false;
    }
    return true;
}

} // namespace corvane
