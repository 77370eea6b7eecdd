#include "synthesis/forms/MultiplexerJoinDialog.h"

#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <cstdio>
#include <cstring>
#include <map>

#include "design/Blocks.h"
#include "design/forms/EditNumbers.h"
#include "design/forms/FormFields.h"
#include "design/forms/Helpers.h"
#include "circuit/BranchEdit.h"
#include "design/Netlist.h"
#include "circuit/Sweep.h"
#include "files/DesignFiles.h"
#include "platform/Ui.h"
#include "ui_MultiplexerJoinDialog.h"

namespace corvane {

namespace {

template <size_t N>
std::string FixedText(const char (&text)[N])
{
    return std::string(text, strnlen(text, N));
}

std::string PanelCaption(const QLabel* panel)
{
    char text[128];
    std::snprintf(text, sizeof text, "%s (%s):", panel->text().toStdString().c_str(),
                  FixedText(DimBlock->ImpedanceUnit).c_str());
    return text;
}

std::string ImpedanceText(double ohms)
{
    char text[32];
    std::snprintf(text, sizeof text, "%-6.3g", ohms);
    return text;
}

// The folder of a chosen file, with its final separator, and its name without the
// last extension: what the connection table shows.
std::pair<std::string, std::string> SplitChosenFile(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    return {folder, dot == std::string::npos || dot == 0 ? name : name.substr(0, dot)};
}

// The two port labels at the end of a connection line "name<tab>in , <tab>out"; the
// name may hold blanks. False when the line does not end in two numbers.
bool ScanConnection(const QString& line, int& in, int& out)
{
    static const QRegularExpression ports(QStringLiteral("(-?\\d+)\\s*,\\s*(-?\\d+)\\s*$"));
    const QRegularExpressionMatch match = ports.match(line);
    if (!match.hasMatch())
        return false;
    bool inOk = false;
    bool outOk = false;
    in = match.captured(1).toInt(&inOk);
    out = match.captured(2).toInt(&outOk);
    return inOk && outOk;
}

// Reads one channel file into `channel`; false after the file reader's message.
bool ReadChannel(const std::string& path, CIRCUIT& channel)
{
    if (path.size() >= PathTextSize) {
        // A name beyond the shared buffer would open some other file.
        ShowSystemMessage("NET file does not exist!");
        return false;
    }
    CopyText(FileSetPath, path);
    return NetFileIO(FileRead, channel) == 1;
}

BranchRecord JunctionRecord(double channelFrequency)
{
    BranchRecord junction;
    junction.Kind = BranchKind::MuxJunction;
    junction.Series = 1;
    junction.Value1 = channelFrequency;
    junction.RefFrequency = channelFrequency;
    return junction;
}

} // namespace

bool RunMultiplexJoin(QWidget* owner)
{
    TMultiplexJoin dialog(owner);
    const int result = CurrentUi().RunModal(dialog);
    return result == IdOk && dialog.Joined();
}

TMultiplexJoin::TMultiplexJoin(QWidget* owner) : HatchedDialog(owner), ui_(std::make_unique<::Ui::TMultiplexJoin>())
{
    ui_->setupUi(this);
    lastFileName_.clear();
    ui_->NCirc->setText("2");
    ui_->NPorts->setText("3");
    ui_->Panel3->setText(QString::fromStdString(PanelCaption(ui_->Panel3)));
    ui_->CPZ->setText(QString::fromStdString(ImpedanceText(CircuitBlock->Termination[2].real())));
    ui_->Panel4->setText(QString::fromStdString(PanelCaption(ui_->Panel4)));
    ui_->OPZ->setText(QString::fromStdString(ImpedanceText(CircuitBlock->Termination[1].real())));
    // The counts start from the circuit's own; a text that does not parse keeps them.
    channelCount_ = CircuitBlock->NetworkCount;
    portCount_ = CircuitBlock->PortCount;
    commonPortZ_ = CircuitBlock->Termination[2].real();
    outputPortZ_ = CircuitBlock->Termination[1].real();
    loaded_ = false;

    connect(ui_->LoadButt, &QPushButton::clicked, this, &TMultiplexJoin::load);
    connect(ui_->OKButt, &QPushButton::clicked, this, &TMultiplexJoin::OKButtClick);
    connect(ui_->CancelButt, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui_->CallHelp, &QPushButton::clicked, this, &TMultiplexJoin::CallHelpClick);
}

TMultiplexJoin::~TMultiplexJoin() = default;

bool TMultiplexJoin::ReadCounts()
{
    int32_t channels = channelCount_;
    int32_t ports = portCount_;
    double common = commonPortZ_;
    double output = outputPortZ_;
    FieldReader read;
    read.Count(ui_->NCirc, LabelName(ui_->Panel1), 1, MaxJoinChannels, channels, "Too Many Networks!")
        .Count(ui_->NPorts, LabelName(ui_->Panel2), 2, MaxJoinPorts, ports, "Too Many External Ports!")
        .Number(ui_->CPZ, LabelName(ui_->Panel3), FieldRanges::Impedance, common)
        .Number(ui_->OPZ, LabelName(ui_->Panel4), FieldRanges::Impedance, output);
    if (!read.Ok())
        return false;
    channelCount_ = channels;
    portCount_ = ports;
    commonPortZ_ = common;
    outputPortZ_ = output;
    return true;
}

void TMultiplexJoin::ChooseChannelFiles()
{
    for (int k = 1; k <= channelCount_; ++k) {
        fileNames_[k] = " ";
        char title[48];
        std::snprintf(title, sizeof title, "Select file #%d Multiplex", k);
        const std::string chosen =
            CurrentUi().OpenFileName(title, directory_, "Corvane net files (*.net)|*.net");
        if (chosen.empty()) {
            continue;
        }
        lastFileName_ = chosen;
        directory_ = SplitChosenFile(chosen).first;
        fileNames_[k] = chosen;
    }
}

void TMultiplexJoin::WriteConnectionTable()
{
    QString table;
    for (int k = 1; k <= channelCount_; ++k) {
        table += QString::fromStdString(SplitChosenFile(fileNames_[k]).second) + "\t1 , \t2\n";
    }
    ui_->Memo->setPlainText(table);
}

void TMultiplexJoin::load()
{
    // A refused field loads nothing and keeps what an earlier Load read.
    if (!ReadCounts())
        return;
    ChooseChannelFiles();
    WriteConnectionTable();
    ui_->DirPath->setText(QString::fromStdString("Dir: " + directory_));
    loaded_ = true;
}

bool TMultiplexJoin::JoinChannels(CIRCUIT& joined) const
{
    for (int k = 1; k <= channelCount_; ++k) {
        const auto channel = std::make_unique<CIRCUIT>();
        if (!ReadChannel(fileNames_[k], *channel)) {
            return false;
        }
        if (k == 1) {
            joined = *channel;
            joined.NetworkCount = channelCount_;
            joined.PortCount = portCount_;
            joined.Termination[1] = Complex(outputPortZ_, 0);
            joined.Termination[2] = Complex(commonPortZ_, 0);
            continue;
        }
        // The whole channel or none of it, so a refused join never leaves half a channel.
        if (!RoomForBranches(1 + channel->BranchCount, &joined)) {
            return false;
        }
        InsertBranch(joined.BranchCount, JunctionRecord(channel->RefFrequency), &joined);
        for (int b = 1; b <= channel->BranchCount; ++b) {
            InsertBranch(joined.BranchCount, BranchForJoin(*channel, b), &joined);
        }
    }
    return true;
}

bool TMultiplexJoin::ReadConnectionTable(CIRCUIT& joined) const
{
    const QStringList lines = ui_->Memo->toPlainText().split('\n');
    // Ends at each port label: an external port is one end, every channel end another.
    std::map<int, int> ends;
    for (int p = 1; p <= portCount_; ++p) {
        ++ends[p];
    }
    bool complete = true;
    for (int i = 1; i <= channelCount_; ++i) {
        int in = 0;
        int out = 0;
        const bool scanned = i - 1 < lines.size() && ScanConnection(lines[i - 1], in, out);
        complete = complete && scanned && in >= 1 && out >= 1 && in <= MaxPortLabel && out <= MaxPortLabel && in != out;
        joined.NetworkInPort[i] = in;
        joined.NetworkOutPort[i] = out;
        ++ends[in];
        ++ends[out];
    }
    // A label with one end only leaves a port or a channel end unconnected.
    for (const auto& [label, count] : ends) {
        complete = complete && count >= 2;
    }
    if (!complete) {
        ShowSystemMessage("Error in Connection Data!");
    }
    return complete;
}

void TMultiplexJoin::OKButtClick()
{
    joined_ = false;
    if (!loaded_) {
        ShowSystemMessage("Files Not loaded, Hit load button first");
        return;
    }
    if (channelCount_ < 1 || portCount_ < 2) {
        ShowSystemMessage("Error in Connection Data!");
        return;
    }
    // Built aside and committed whole: a refusal leaves the design's circuit as it was
    // and the dialog open for a correction.
    const auto joined = std::make_unique<CIRCUIT>(*CircuitBlock);
    if (!JoinChannels(*joined) || !ReadConnectionTable(*joined)) {
        return;
    }
    joined->Form = CircuitForm::MultiPort;
    *CircuitBlock = *joined;
    joined_ = true;
    accept();
}

void TMultiplexJoin::CallHelpClick() { OpenHelpPage("\\corv02sy.htm"); }

} // namespace corvane
