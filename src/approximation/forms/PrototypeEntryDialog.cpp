#include "approximation/forms/PrototypeEntryDialog.h"

#include <QPainter>
#include <QPushButton>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "design/Blocks.h"
#include "design/forms/Helpers.h"
#include "design/TextFormat.h"
#include "approximation/ProtoChoice.h"
#include "platform/Ui.h"
#include "ui_PrototypeEntryDialog.h"

namespace corvane {

namespace {

// List codes of TransferType while the dialog is made.
constexpr int FoldFlagList = 0;
constexpr int DiameterList = -1;

// Highest entry of each list that fits its SPECDAT array.
constexpr int LastGIndex = static_cast<int>(sizeof(SPECDAT::GValue) / sizeof(double)) - 1;
constexpr int LastKQIndex = static_cast<int>(sizeof(SPECDAT::KQValue) / sizeof(double)) - 1;
constexpr int LastDiameter = static_cast<int>(sizeof(SPECDAT::SteppedLineValues) / sizeof(double)) - 1;
constexpr int LastFoldLine = static_cast<int>(sizeof(SPECDAT::FoldFlags)) - 1;

// A memo line is read as at most 255 characters; the label before the first blank is
// skipped as one word of at most 79 ("%79s").
constexpr size_t LineLimit = 255;

const char* CaptionOf(int code)
{
    switch (code) {
    case DiameterList: return "Rod Diameters";
    case HighZImpedanceList: return "Hi Z Impedances";
    case FoldFlagList: return "Folded Lines";
    default: return "Input Prototype Values";
    }
}

// Number of line table entries shown and read: i = 1 .. while i <= the stored count.
int DiameterCount(const SPECDAT& spec)
{
    int count = 0;
    while (count < LastDiameter && static_cast<double>(count + 1) <= spec.SteppedLineValues[0]) {
        ++count;
    }
    return count;
}

std::string KQLine(int i, int n, double k)
{
    if (i == 0) {
        return FormatText("Q(0)= %-6.3f", k);
    }
    if (i == n) {
        return FormatText("Q(n)= %-6.3f", k);
    }
    return FormatText("K%d%d= %-6.3f", i, i + 1, k);
}

std::vector<std::string> MemoLines(int code, const SPECDAT& spec, const DIMSET& dims, std::string& heading)
{
    std::vector<std::string> lines;
    const int n = spec.Order;
    switch (code) {
    case TransferUserG:
        heading = "Input Prototype G Values";
        for (int i = 0; i <= std::min(n + 1, LastGIndex); ++i) {
            lines.push_back(FormatText("G%d= %-6.3f, %-6.3f", i, spec.GValue[i], spec.GValueZero[i]));
        }
        break;
    case TransferUserKQ:
        heading = "Input Prototype KQ Values";
        for (int i = 0; i <= std::min(n, LastKQIndex); ++i) {
            lines.push_back(KQLine(i, n, spec.KQValue[i]));
        }
        break;
    case DiameterList:
        heading = FormatText("Input Hi Z Diameters In %s", FieldText(dims.LengthUnit).c_str());
        for (int i = 1; i <= DiameterCount(spec); ++i) {
            lines.push_back(FormatText("Dia[%d]= %-6.3f", i, spec.SteppedLineValues[i]));
        }
        break;
    case HighZImpedanceList:
        heading = FormatText("Input Hi Z Impedances In %s", FieldText(dims.ImpedanceUnit).c_str());
        for (int i = 1; i <= DiameterCount(spec); ++i) {
            lines.push_back(FormatText("Z[%d]= %-6.3f", i, spec.SteppedLineValues[i] / dims.ImpedanceFactor));
        }
        break;
    case FoldFlagList:
        heading = "Input Which Lines To Fold";
        for (int i = 1; i <= std::min(n, LastFoldLine); ++i) {
            lines.push_back(FormatText("Line#%d= %c", i, spec.FoldFlags[i]));
        }
        break;
    default:
        heading = "TypeInput";
        break;
    }
    return lines;
}

// Parses one memo line into its target; a line that does not parse keeps the value.
void ReadLine(int code, int index, const char* line, SPECDAT& spec, const DIMSET& dims)
{
    char label[80];
    double typed = 0.0;
    switch (code) {
    case TransferUserG:
        std::sscanf(line, "%79s%lf,%lf", label, &spec.GValue[index], &spec.GValueZero[index]);
        break;
    case TransferUserKQ:
        std::sscanf(line, "%79s%lf", label, &spec.KQValue[index]);
        break;
    case DiameterList:
        std::sscanf(line, "%79s%lf", label, &spec.SteppedLineValues[index + 1]);
        break;
    case HighZImpedanceList:
        if (std::sscanf(line, "%79s%lf", label, &typed) == 2) {
            spec.SteppedLineValues[index + 1] = typed * dims.ImpedanceFactor;
        }
        break;
    case FoldFlagList:
        std::sscanf(line, "%79s %c", label, &spec.FoldFlags[index + 1]);
        break;
    default:
        break;
    }
}

// Memo line indices the list reads back, -1 for none.
int LastReadIndex(int code, const SPECDAT& spec)
{
    switch (code) {
    case TransferUserG: return std::min(spec.Order + 1, LastGIndex);
    case TransferUserKQ: return std::min(spec.Order, LastKQIndex);
    case DiameterList:
    case HighZImpedanceList: return DiameterCount(spec) - 1;
    case FoldFlagList: return std::min(spec.Order, LastFoldLine) - 1;
    default: return -1;
    }
}

} // namespace

int RunProtoInputDialog()
{
    TProtoInput dialog(nullptr);
    return CurrentUi().RunModal(dialog);
}

TProtoInput::TProtoInput(QWidget* owner)
    : HatchedDialog(owner), ui_(std::make_unique<::Ui::TProtoInput>()), code_(SpecBlock->TransferType)
{
    ui_->setupUi(this);
    setWindowTitle(QString::fromLatin1(CaptionOf(code_)));
    connect(ui_->Calc, &QPushButton::clicked, this, &TProtoInput::CalcClick);
    connect(ui_->Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui_->CallHelp, &QPushButton::clicked, this, &TProtoInput::CallHelpClick);
    FormCreate();
}

TProtoInput::~TProtoInput() = default;

void TProtoInput::FormCreate()
{
    std::string heading;
    const std::vector<std::string> lines = MemoLines(code_, *SpecBlock, *DimBlock, heading);
    ui_->TypeInput->setText(QString::fromStdString(heading));
    QString text;
    for (const std::string& line : lines) {
        text += QString::fromStdString(line) + QLatin1Char('\n');
    }
    ui_->Memo1->setPlainText(text);
}

void TProtoInput::CalcClick()
{
    const QStringList memo = ui_->Memo1->toPlainText().split(QLatin1Char('\n'));
    const int last = std::min(LastReadIndex(code_, *SpecBlock), static_cast<int>(memo.size()) - 1);
    for (int i = 0; i <= last; ++i) {
        std::string line = memo[i].toStdString().substr(0, LineLimit);
        ReadLine(code_, i, line.c_str(), *SpecBlock, *DimBlock);
    }
    accept();
}

void TProtoInput::CallHelpClick() { OpenHelpPage("\\corv0ju7.htm"); }

} // namespace corvane
