#include "approximation/forms/PrototypeEntryDialog.h"

#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "design/Blocks.h"
#include "design/forms/EditNumbers.h"
#include "design/forms/Helpers.h"
#include "design/TextFormat.h"
#include "prototype/ProtoChoice.h"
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
// skipped.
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

// g-values, K and Q values are element values of the normalised prototype: above 0.
// The ceiling leaves room for the ideal far end (IdealEndGValue).
constexpr FieldRange PrototypeValue{0.0, 1e9, false, true};
// A second value of 0 marks a g-value without a transmission zero.
constexpr FieldRange SecondValue{0.0, 1e9};

// The name of memo line `index`, as the dialog wrote its label.
QString LineName(int code, int index, int order)
{
    switch (code) {
    case TransferUserG: return QString("G%1").arg(index);
    case TransferUserKQ:
        if (index == 0)
            return "Q(0)";
        return index == order ? QString("Q(n)") : QString("K%1%2").arg(index).arg(index + 1);
    case DiameterList: return QString("Dia[%1]").arg(index + 1);
    default: return QString("Z[%1]").arg(index + 1);
    }
}

// What follows the label, the first word of the line.
std::string_view ValueText(std::string_view line)
{
    const size_t label = line.find_first_not_of(" \t");
    if (label == std::string_view::npos)
        return {};
    const size_t blank = line.find_first_of(" \t", label);
    return blank == std::string_view::npos ? std::string_view() : line.substr(blank);
}

// Selects the value part of memo line `index` for the correction.
void SelectLineValue(QPlainTextEdit& memo, int index)
{
    const QTextBlock block = memo.document()->findBlockByNumber(index);
    QTextCursor cursor(memo.document());
    if (block.isValid()) {
        const std::string line = block.text().toStdString();
        const size_t valueAt = line.size() - ValueText(line).size();
        cursor.setPosition(block.position() + static_cast<int>(valueAt));
        cursor.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
    } else {
        cursor.movePosition(QTextCursor::End);
    }
    memo.setTextCursor(cursor);
    memo.setFocus();
}

// Reads one memo line into its target in `spec`; false after the message that names the
// line. A line of g-values takes its second value only where a comma follows the first
// number at once.
bool ReadLine(int code, int index, std::string_view line, SPECDAT& spec, const DIMSET& dims)
{
    const QString name = LineName(code, index, spec.Order);
    auto refuse = [&](const QString& field, const FieldRange& range, double toBase) {
        ShowSystemMessage(RangeMessage(field, range, toBase));
        return false;
    };
    auto read = [](std::string_view text, const FieldRange& range, double toBase, double& value) {
        double typed = 0.0;
        if (!ParseNumber(text, typed) || !std::isfinite(typed * toBase) || !range.Contains(typed * toBase))
            return false;
        value = typed * toBase;
        return true;
    };
    const std::string_view text = ValueText(line);
    switch (code) {
    case TransferUserG: {
        const size_t start = std::min(text.find_first_not_of(" \t"), text.size());
        const size_t end = std::min(text.find_first_of(" \t,", start), text.size());
        if (!read(text.substr(0, end), PrototypeValue, 1.0, spec.GValue[index]))
            return refuse(name, PrototypeValue, 1.0);
        if (end < text.size() && text[end] == ',' &&
            !read(text.substr(end + 1), SecondValue, 1.0, spec.GValueZero[index]))
            return refuse(name + " second value", SecondValue, 1.0);
        return true;
    }
    case TransferUserKQ:
        return read(text, PrototypeValue, 1.0, spec.KQValue[index]) || refuse(name, PrototypeValue, 1.0);
    case DiameterList:
        return read(text, FieldRanges::Length, 1.0, spec.SteppedLineValues[index + 1]) ||
               refuse(name, FieldRanges::Length, 1.0);
    case HighZImpedanceList:
        return read(text, FieldRanges::Impedance, dims.ImpedanceFactor, spec.SteppedLineValues[index + 1]) ||
               refuse(name, FieldRanges::Impedance, dims.ImpedanceFactor);
    case FoldFlagList: {
        // A flag, not a number: the first character after the label's blanks.
        const size_t flag = text.find_first_not_of(" \t");
        if (flag != std::string_view::npos)
            spec.FoldFlags[index + 1] = text[flag];
        return true;
    }
    default:
        return true;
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
    // Read into a copy: a refused line leaves every value as it was and the dialog open.
    const auto entered = std::make_unique<SPECDAT>(*SpecBlock);
    const QStringList memo = ui_->Memo1->toPlainText().split(QLatin1Char('\n'));
    const int last = LastReadIndex(code_, *SpecBlock);
    for (int i = 0; i <= last; ++i) {
        const std::string line = i < memo.size() ? memo[i].toStdString().substr(0, LineLimit) : std::string();
        if (!ReadLine(code_, i, line, *entered, *DimBlock)) {
            SelectLineValue(*ui_->Memo1, i);
            return;
        }
    }
    *SpecBlock = *entered;
    accept();
}

void TProtoInput::CallHelpClick() { OpenHelpPage("\\corv0ju7.htm"); }

} // namespace corvane
