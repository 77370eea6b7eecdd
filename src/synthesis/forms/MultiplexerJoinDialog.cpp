#include "synthesis/forms/MultiplexerJoinDialog.h"

#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "design/Blocks.h"
#include "design/forms/EditNumbers.h"
#include "design/forms/FormFields.h"
#include "design/forms/Helpers.h"
#include "circuit/BranchEdit.h"
#include "design/Netlist.h"
#include "design/TextFormat.h"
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

std::string ConnectionDataFault(const std::string& rule) { return "Error in Connection Data! " + rule; }

// The first rule the table (input and output port of each channel, in order) breaks, or
// "": ports are labels 1..MaxPortLabel, a channel joins two different ones, every
// external port meets a channel end, and every internal label two of them.
std::string BrokenConnectionRule(const std::vector<std::pair<int, int>>& table, int externalPorts)
{
    std::map<int, int> ends;
    for (size_t i = 0; i < table.size(); ++i) {
        const auto [in, out] = table[i];
        const int line = static_cast<int>(i) + 1;
        if (in < 1 || out < 1 || in > MaxPortLabel || out > MaxPortLabel)
            return FormatText("Line %d: port numbers run from 1 to %d", line, MaxPortLabel);
        if (in == out)
            return FormatText("Line %d: a channel's input and output ports must differ", line);
        ++ends[in];
        ++ends[out];
    }
    for (int p = 1; p <= externalPorts; ++p) {
        if (ends[p] == 0)
            return FormatText("External port %d is joined to no channel", p);
    }
    for (const auto& [label, count] : ends) {
        if (label > externalPorts && count < 2)
            return FormatText("Internal port %d joins only one channel end", label);
    }
    return {};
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

// A table OK accepts whenever the channels can reach every port: each channel from the
// common port 1 to the next external port, round again when there are more channels.
void TMultiplexJoin::WriteConnectionTable()
{
    QString table;
    for (int k = 1; k <= channelCount_; ++k) {
        const int out = 2 + (k - 1) % std::max(portCount_ - 1, 1);
        table += QString::fromStdString(SplitChosenFile(fileNames_[k]).second) + QString("\t1 , \t%1\n").arg(out);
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
    // The whole folder is in the tip: a long one is cut at the panel's edge rather than
    // widening the dialog.
    const QString dirText = QString::fromStdString("Dir: " + directory_);
    ui_->DirPath->setText(dirText);
    ui_->DirPath->setToolTip(dirText);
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
    std::vector<std::pair<int, int>> table;
    for (int i = 1; i <= channelCount_; ++i) {
        int in = 0;
        int out = 0;
        if (i - 1 >= lines.size() || !ScanConnection(lines[i - 1], in, out)) {
            ShowSystemMessage(ConnectionDataFault(FormatText("Line %d must end in two port numbers: input , output", i)));
            return false;
        }
        table.emplace_back(in, out);
    }
    if (const std::string rule = BrokenConnectionRule(table, portCount_); !rule.empty()) {
        ShowSystemMessage(ConnectionDataFault(rule));
        return false;
    }
    for (int i = 1; i <= channelCount_; ++i) {
        joined.NetworkInPort[i] = table[static_cast<size_t>(i - 1)].first;
        joined.NetworkOutPort[i] = table[static_cast<size_t>(i - 1)].second;
    }
    return true;
}

void TMultiplexJoin::OKButtClick()
{
    joined_ = false;
    if (!loaded_) {
        ShowSystemMessage("Files Not loaded, Hit load button first");
        return;
    }
    if (channelCount_ < 1 || portCount_ < 2) {
        ShowSystemMessage(ConnectionDataFault(
            FormatText("a multiplexer joins 1 to %d circuits at 2 to %d ports", MaxJoinChannels, MaxJoinPorts)));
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
