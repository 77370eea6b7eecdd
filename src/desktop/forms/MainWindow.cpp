/*
 * Builds the application's main window and routes its commands to dialogs, design files and child
 * windows. Commands are made first, then placed in menus and tool bar, then bound to handlers; a
 * command is enabled when it is both bound and allowed by the current design state. The handlers
 * share the global design blocks and the global child window pointers, so the blocks must be
 * allocated before a handler runs and freed after the children are gone. A changed circuit passes
 * through ClearAnalysis, which invalidates old results, and design dialogs work under a
 * BlockSnapshot that undoes a refused change.
 */
#include "desktop/forms/MainWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeySequence>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <memory>
#include <tuple>

#include "design/BlockSnapshot.h"
#include "design/Blocks.h"
#include "design/ColorSet.h"
#include "files/ColorSetFile.h"
#include "design/DefaultDesign.h"
#include "design/DesignTypes.h"
#include "design/forms/Helpers.h"
#include "design/MakerSettings.h"
#include "desktop/forms/AboutBox.h"
#include "desktop/forms/ColorSetDialog.h"
#include "desktop/forms/DisplayUnitsDialog.h"
#include "desktop/forms/SendMailDialog.h"
#include "approximation/forms/AllpassChoiceDialog.h"
#include "approximation/forms/AutoSelectDialog.h"
#include "resonators/forms/CoaxResonatorDialog.h"
#include "approximation/forms/AttenuatorSpecDialog.h"
#include "approximation/forms/EqualiserDialog.h"
#include "approximation/forms/BandpassChoiceDialog.h"
#include "approximation/forms/BandpassSpecDialog.h"
#include "approximation/forms/CavityDesignDialog.h"
#include "approximation/forms/BandstopChoiceDialog.h"
#include "approximation/forms/BandstopSpecDialog.h"
#include "approximation/forms/DirectSynthesisSpecDialog.h"
#include "approximation/forms/HighpassChoiceDialog.h"
#include "approximation/forms/LowHighpassSpecDialog.h"
#include "approximation/forms/LowpassChoiceDialog.h"
#include "approximation/forms/NarrowbandSpecDialog.h"
#include "circuit/BranchEdit.h"
#include "circuit/Sweep.h"
#include "circuit/forms/SweepSetupDialog.h"
#include "circuit/forms/TouchstoneReaderDialog.h"
#include "files/DesignFiles.h"
#include "outline/OutlineDispatch.h"
#include "outline/forms/OutlineWindow.h"
#include "outline/forms/PackageSelectDialog.h"
#include "platform/MdiChild.h"
#include "platform/MessageCount.h"
#include "power/forms/PowerAnalysisDialog.h"
#include "power/forms/PowerPlotWindow.h"
#include "power/forms/PulseAnalysisDialog.h"
#include "power/forms/PulseViewWindow.h"
#include "reports/ReportNotice.h"
#include "reports/SweepTableReport.h"
#include "reports/forms/CircuitExportCommand.h"
#include "reports/forms/TextReportWindow.h"
#include "resonators/forms/CapacitorInductorCalculator.h"
#include "resonators/forms/CoupledLineCalculator.h"
#include "resonators/forms/TransmissionLineCalculator.h"
#include "resonators/forms/PuckResonatorDialog.h"
#include "resonators/forms/TemDimensionsDialog.h"
#include "resonators/forms/UnloadedQCalculator.h"
#include "synthesis/forms/MultiplexerJoinDialog.h"
#include "views/forms/AnalysisPlotWindow.h"
#include "views/forms/GridDialog.h"
#include "views/forms/MarkerDialog.h"
#include "views/forms/SchematicWindow.h"
#include "views/forms/TraceDialog.h"

namespace corvane {
namespace {

constexpr const char* SpcFilter = "Corvane Spec files (*.spc)|*.spc";
constexpr const char* NetFilter = "Corvane net files (*.net)|*.net";
constexpr const char* InvalidAnalysisText = "Current Analysis not Valid, Resweep Circuit";
constexpr const char* PlainCaption = "Corvane";

constexpr int32_t ResonatorDesignFirst = 35;
constexpr int32_t ResonatorDesignLast = 36;

// Types 35 and 36 are single resonators, not filters. Callers use this to keep schematic, join and
// package steps away from them.
bool IsResonatorDesign()
{
    return SpecBlock->DesignType == ResonatorDesignFirst || SpecBlock->DesignType == ResonatorDesignLast;
}

void PlainMessage(std::string_view text) { CurrentUi().MessageBox(PlainCaption, text, MessageButtons::Ok); }

// A listing shows what the blocks hold now: its page is built again for its kind.
void RebuildListing(QWidget* listing, int32_t kind)
{
    // Callers pass the global listing pointer as it is; null means that the listing is not open
    // and there is nothing to refresh.
    if (listing == nullptr)
        return;
    // Must be set before LoadReport, because the page is built for whatever kind ReportKind holds
    // at that moment.
    ReportKind = kind;
    static_cast<TTabOut*>(listing)->LoadReport();
    listing->update();
}

// The windows of the later subsystems. Each returns the new window, or null while
// that window does not exist in this build.
QWidget* CreateMechOutline() { return NewMechOutline(); }
// The package dialog of a filter outline, offering SMA: true when a package was stored.
bool RunPackageSelect(QWidget* owner) { return RunPackageSelectDialog(owner, 0); }
// Prints a plot, schematic, outline, pulse or power view with its own printing.
void PrintViewWindow(QWidget* view)
{
    // Plots are recognised by their class, the pulse views and the outline by comparing with the
    // global pointers. Whatever matches none of these goes to the schematic printer, so a new kind
    // of view needs its own branch before the last one.
    if (auto* plot = qobject_cast<TPlot*>(view))
        plot->PrintPlot();
    else if (auto* powerPlot = qobject_cast<TPwrPlot*>(view))
        powerPlot->PrintPlot();
    else if (view == PulseTrainView || view == PulseSpectrumView)
        PrintPulseView(view);
    else if (view == MechOutline)
        PrintMechOutline(view);
    else
        PrintSchematicWindow(view);
}

// The tool-bar picture of a command: its short name on a small tile.
QIcon TileIcon(const QString& text)
{
    QPixmap tile(24, 24);
    tile.fill(Qt::transparent);
    QPainter canvas(&tile);
    canvas.setRenderHint(QPainter::Antialiasing);
    canvas.setPen(QColor(40, 60, 110));
    canvas.setBrush(QColor(210, 222, 245));
    // The half-pixel inset puts the one-pixel outline on pixel centres, so it stays inside the 24
    // by 24 tile and is drawn sharp.
    canvas.drawRoundedRect(QRectF(0.5, 0.5, 23, 23), 4, 4);
    QFont font("Liberation Sans");
    // Three letters need the smaller font to fit the tile: "Mod" is drawn at 8 pixels, "BP" at 11.
    font.setPixelSize(text.size() > 2 ? 8 : 11);
    font.setBold(true);
    canvas.setFont(font);
    canvas.drawText(QRect(0, 0, 24, 24), Qt::AlignCenter, text);
    return QIcon(tile);
}

// Adds the extension only when the name has none: "lowpass" becomes "lowpass.spc". Anything after
// a last dot counts as an extension, so "lp1.2" is returned unchanged.
std::string WithDefaultExtension(const std::string& path, const char* extension)
{
    return std::filesystem::path(path).extension().empty() ? path + extension : path;
}

} // namespace

// ---------------------------------------------------------------- start-up

TMain::TMain(QWidget* parent) : QMainWindow(parent), mdiArea_(new QMdiArea(this))
{
    setObjectName("Main");
    setWindowTitle("Corvane Release - Bexlor Engineering, Inc.");
    QFont font("Liberation Sans"); // metric twin of Arial
    setFont(font);
    setCentralWidget(mdiArea_);
    statusBar()->setObjectName("StatusBar");
    setWindowState(Qt::WindowMaximized);
    // The commands must exist before the menus, the tool bar and the bindings, since these three
    // use the action pointers that CreateCommands fills.
    CreateCommands();
    CreateMenus();
    CreateToolBar();
    BindHandlers();

    CurrentFileName.clear();
    AboutResult = 1;
    // From here on the global blocks can be used. The lines below write to AnaBlock and
    // PowerBlock, and loading a design fills the blocks, so the allocation has to come first.
    AllocateDesignBlocks();
    AnaBlock->AnalysisValid = 0;
    PowerBlock->PowerValid = 0;
    ClearWindowPointers();
    // Start from everything switched off. EnableLoadedCommands only switches commands on, so
    // whatever the loaded design does not support must already be off here.
    for (QAction* command : {ReturnLossAtten1, PhaseDelay1, ViewSmithChart1, ViewAnaTabular, Pulse, Sparam, Power,
                             ViewKQData, ViewTEMSpc, ViewCircuit, RoundRod, RecBar, Stripline, Microstrip})
        Allow(command, false);
    // The working folder at start-up is remembered as the folder in which the open and save
    // dialogs begin.
    CopyText(HomeDir, std::filesystem::current_path().string());
    LoadColorSet();
    RegisterSweepTableReport();
    RegisterShellReports();
    RegisterPowerReports();
    // Hands the grid and trace dialogs over as callbacks, so the sweep set-up can start them
    // without this window. The lambdas drop whatever the dialogs return.
    SetSweepSetupCommands({[](QWidget* owner) { RunGridSetup(owner); },
                           [](QWidget* owner) { RunTraceDefinition(owner); }});
    // The order matters: the design is loaded first, because the next two calls read the loaded
    // blocks, one to decide which commands make sense and the other to compare the marker with the
    // sweep limits.
    LoadStartupDesign();
    EnableLoadedCommands();
    ResetStrayMarker();
    CopyText(SpecBlock->PartNumber, " ");
}

// Covers a window that is destroyed without a completed Shutdown. When Shutdown has run, shutDown_
// is set and the blocks are already freed, so they must not be freed a second time.
TMain::~TMain()
{
    if (!shutDown_) {
        // Children go first: none of them may outlive the blocks it shows.
        CloseAllChildren();
        FreeDesignBlocks();
    }
}

// Creates a command that belongs to this window, in a disabled state. Two properties carry its
// state: "allowed" is the wish of the design state, "bound" tells that a handler is connected.
// Bind and Allow combine them later. Hint and shortcut may be null and are then skipped.
QAction* TMain::MakeCommand(const char* name, const char* caption, const char* hint, const char* shortcut)
{
    auto* command = new QAction(QString::fromUtf8(caption), this);
    command->setObjectName(name);
    if (hint) {
        // "Short|Long": the short text is the tool tip, the long one goes to the status bar.
        const QString text = QString::fromUtf8(hint);
        // With "Exit|Exit application" the bar is at index 4: the tool tip becomes "Exit" and the
        // status text "Exit application". A hint without a bar serves as both.
        const qsizetype bar = text.indexOf('|');
        command->setToolTip(bar < 0 ? text : text.left(bar));
        command->setStatusTip(bar < 0 ? text : text.mid(bar + 1));
    }
    if (shortcut)
        command->setShortcut(QKeySequence(QString::fromLatin1(shortcut)));
    command->setProperty("allowed", true);
    command->setProperty("bound", false);
    command->setEnabled(false);
    addAction(command); // shortcuts work whether or not a menu shows the command
    return command;
}

// Fills the command pointers that the rest of the class uses. The object names are the same as the
// member names, so a command can be found by name from outside.
void TMain::CreateCommands()
{
    FileOpen1 = MakeCommand("FileOpen1", "&Open", "Open|Open a file", "Ctrl+O");
    FileSave1 = MakeCommand("FileSave1", "&Save", "Save|Save current file", "Ctrl+S");
    SaveAs = MakeCommand("SaveAs", "Save &As", "Save|Save current file with new name", "Ctrl+A");
    Print = MakeCommand("Print", "&Print", "Print currently active window", "Ctrl+P");
    FileSend1 = MakeCommand("FileSend1", "Sen&d", "Send RFQ and/or Bug reports thru email", "Ctrl+D");
    FileExit1 = MakeCommand("FileExit1", "E&xit", "Exit|Exit application");

    ModSpec = MakeCommand("ModSpec", "Modify  Specs", "Modify Specs of Current Design");
    CoaxDesign = MakeCommand("CoaxDesign", "&Coax Resonator", "Coaxial Resonator Design");
    PuckDesign = MakeCommand("PuckDesign", "&Puck Resonator", "Puck Resonator Design");
    BPFIL = MakeCommand("BPFIL", "&Bandpass", "Bandpass Filter Design");
    BSFIL = MakeCommand("BSFIL", "Band&Stop", "Bandstop Filter Design");
    Lowpass = MakeCommand("Lowpass", "&Lowpass", "Lowpass Filter Design");
    Highpass = MakeCommand("Highpass", "&Highpass", "Highpass Filter Design");
    Allpass = MakeCommand("Allpass", "Atten/&EQs", "Design Attenuators and Equalizers");

    Sparam = MakeCommand("Sparam", "&S-Parameter", "Simulate S-Parameters");
    Pulse = MakeCommand("Pulse", "&Pulse Analysis", "Fourier Analysis to show pulse distortion");
    Power = MakeCommand("Power", "Po&wer Analysis", "Power analysis to find circuit voltages and currents");
    SPReader = MakeCommand("SPReader", "S_Param Reader", "Read and display S Parameter files");
    GridSet = MakeCommand("GridSet", "Grid Setup");
    TraceDef = MakeCommand("TraceDef", "Define Traces ");
    SetupMarkers1 = MakeCommand("SetupMarkers1", "Setup Markers");

    // These three have twins below with the same captions and the same handlers. Only the twins
    // are placed in the View menu, and ShowPlot tests the twin's allowed state, so allowing one of
    // these three alone does not open a plot.
    ViewRet_Atten = MakeCommand("ViewRet_Atten", "&Return Loss / Atten");
    ViewPhaseDelay = MakeCommand("ViewPhaseDelay", "&Phase / Delay");
    ViewSmith = MakeCommand("ViewSmith", "&View Smith Chart");
    ReturnLossAtten1 = MakeCommand("ReturnLossAtten1", "&Return Loss / Atten");
    PhaseDelay1 = MakeCommand("PhaseDelay1", "&Phase / Delay");
    ViewSmithChart1 = MakeCommand("ViewSmithChart1", "&View Smith Chart");
    ViewMech = MakeCommand("ViewMech", "&Mechanical Dimensions");
    ViewCircuit = MakeCommand("ViewCircuit", "&Circuit");
    ViewAnaTabular = MakeCommand("ViewAnaTabular", "Analysis &Tabular Listing");
    ViewKQData = MakeCommand("ViewKQData", "&KQ data");
    ViewTEMSpc = MakeCommand("ViewTEMSpc", "View TEM/Tube Spacing");

    CapDes = MakeCommand("CapDes", "Cap Design");
    IndDes = MakeCommand("IndDes", "Inductor Design");
    Tline = MakeCommand("Tline", "Transmission Line");
    Cline = MakeCommand("Cline", "Coupled line");

    Dimen = MakeCommand("Dimen", "&Dimensions");
    UnloadedQ = MakeCommand("UnloadedQ", "&Unloaded Q");
    WebSearch = MakeCommand("WebSearch", "&Search the Web", "Search the Bexlor web site for current products");
    RoundRod = MakeCommand("RoundRod", "Round Rod");
    RecBar = MakeCommand("RecBar", "Rect. Bar");
    Stripline = MakeCommand("Stripline", "Stripline");
    Microstrip = MakeCommand("Microstrip", "Microstrip");
    SeriesJoin = MakeCommand("SeriesJoin", "Series");
    ParallelJoin = MakeCommand("ParallelJoin", "Parallel ");
    MultiplxJn = MakeCommand("MultiplxJn", "Multiplex");
    SetColors = MakeCommand("SetColors", "Set Colors");

    HelpContents = MakeCommand("HelpContents", "&Contents");
    ToolbarHelp = MakeCommand("ToolbarHelp", "Toolbar Help");
    KeysHelp = MakeCommand("KeysHelp", "Keys Help");
    Techsupport = MakeCommand("Techsupport", "Tech Support");
    HelpAbout1 = MakeCommand("HelpAbout1", "&About...");
    License = MakeCommand("License", "License");

    WindowCascade1 = MakeCommand("WindowCascade1", "&Cascade");
    WindowTileVertical1 = MakeCommand("WindowTileVertical1", "&Tile Vertically");
    WindowTileHorizontal1 = MakeCommand("WindowTileHorizontal1", "Tile &Horizontally");
    WindowMinimizeAll1 = MakeCommand("WindowMinimizeAll1", "&Minimize All");
    WindowClose1 = MakeCommand("WindowClose1", "C&lose");

    // Disabled in the window's own design until a design state allows them.
    for (QAction* command : {Sparam, Pulse, Power, RoundRod, RecBar, Stripline, Microstrip})
        Allow(command, false);
}

// Places the commands in their menus. An action stays owned by the window and is only shown here,
// so enabling or disabling it once changes its menu entry and its tool button together.
void TMain::CreateMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName("MainMenu1");

    QMenu* file = bar->addMenu("&File");
    file->setObjectName("File1");
    file->addActions({FileOpen1, FileSave1, SaveAs});
    file->addSeparator();
    file->addActions({Print, FileSend1});
    file->addSeparator();
    file->addAction(FileExit1);

    QMenu* design = bar->addMenu("&Design");
    design->setObjectName("Design1");
    design->addActions({ModSpec, CoaxDesign, PuckDesign, BPFIL, BSFIL, Lowpass, Highpass, Allpass});

    QMenu* analyze = bar->addMenu("&Analyze");
    analyze->setObjectName("Analyze1");
    analyze->addActions({Sparam, Pulse, Power, SPReader});
    QMenu* setup = analyze->addMenu("Setup");
    setup->setObjectName("Setup1");
    setup->addActions({GridSet, TraceDef, SetupMarkers1});

    QMenu* view = bar->addMenu("&View");
    view->setObjectName("View1");
    view->addActions({ReturnLossAtten1, PhaseDelay1, ViewSmithChart1, ViewMech, ViewCircuit, ViewAnaTabular, ViewKQData,
                      ViewTEMSpc});

    QMenu* components = bar->addMenu("&Components");
    components->setObjectName("Components1");
    components->addActions({CapDes, IndDes, Tline, Cline});

    QMenu* utilities = bar->addMenu("&Utilities");
    utilities->setObjectName("Utilities1");
    utilities->addActions({Dimen, UnloadedQ, WebSearch});
    QMenu* tem = utilities->addMenu("TEM &Dimensions");
    tem->setObjectName("TEMDimensions1");
    tem->addActions({RoundRod, RecBar, Stripline, Microstrip});
    QMenu* join = utilities->addMenu("Join");
    join->setObjectName("Join1");
    join->addActions({SeriesJoin, ParallelJoin, MultiplxJn});
    utilities->addAction(SetColors);

    windowMenu_ = bar->addMenu("&Window");
    windowMenu_->setObjectName("Window1");
    windowMenu_->addActions(
        {WindowCascade1, WindowTileVertical1, WindowTileHorizontal1, WindowMinimizeAll1, WindowClose1});
    // Marks the end of the fixed entries. FillWindowList removes whatever follows this separator
    // each time the menu opens, so a new fixed entry has to be added above it.
    windowListStart_ = windowMenu_->addSeparator();
    connect(windowMenu_, &QMenu::aboutToShow, this, &TMain::FillWindowList);

    QMenu* help = bar->addMenu("&Help");
    help->setObjectName("Help1");
    help->addActions({HelpContents, ToolbarHelp, KeysHelp, Techsupport, HelpAbout1, License});
}

// Builds the bar from one table, in display order. The buttons show the same actions as the menus
// and therefore need no handlers or enabling of their own.
void TMain::CreateToolBar()
{
    QToolBar* tools = addToolBar("ToolBar1");
    tools->setObjectName("ToolBar1");
    tools->setMovable(false);
    struct Button {
        QAction* command;
        const char* name;
        const char* picture;
    };
    // A row with a null command stands for a separator. Open and Save have no picture text because
    // they take standard icons of the style; the remaining commands need a text for their tile.
    const Button buttons[] = {
        {FileOpen1, "TBOpen", nullptr},        {FileSave1, "TBSave", nullptr},
        {Print, "TBPrint", "Prn"},             {FileSend1, "TBSend", "@"},
        {nullptr, nullptr, nullptr},           {ModSpec, "ToolButton6", "Mod"},
        {CoaxDesign, "TBCoaxResonator", "Cx"}, {PuckDesign, "TBPuckResonator", "Pk"},
        {BPFIL, "TBBPFil", "BP"},              {BSFIL, "TBBSFil", "BS"},
        {Lowpass, "TBLowpass", "LP"},          {Highpass, "TBHighpass", "HP"},
        {Allpass, "ToolButton7", "EQ"},        {nullptr, nullptr, nullptr},
        {Sparam, "TBSParam", "S"},             {Pulse, "TBPulse", "Pls"},
        {Power, "TBPower", "Pwr"},             {nullptr, nullptr, nullptr},
        {ViewMech, "TBMech", "Mec"},           {ViewCircuit, "ToolButton5", "Ckt"},
        {ViewKQData, "ToolButton4", "KQ"},     {nullptr, nullptr, nullptr},
        {Dimen, "TBDimen", "Dim"},             {UnloadedQ, "TBUnLoadedQ", "Qu"},
        {WebSearch, "ToolButton2", "Web"},     {HelpContents, "TBHelpContent", "?"},
    };
    for (const Button& button : buttons) {
        if (!button.command) {
            tools->addSeparator();
            continue;
        }
        if (button.command == FileOpen1)
            button.command->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
        else if (button.command == FileSave1)
            button.command->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
        else
            button.command->setIcon(TileIcon(QString::fromUtf8(button.picture)));
        // The action has to be added first: widgetForAction finds the tool button only after the
        // bar has created it.
        tools->addAction(button.command);
        tools->widgetForAction(button.command)->setObjectName(button.name);
    }
}

// Commands whose dialog or window is part of this build. The others stay unbound
// and therefore disabled: the design choices and Modify Specs, the resonator
// designers, Pulse and Power, the plot views and their set-up dialogs, the schematic,
// the outline, the component calculators, Unloaded Q, the TEM dimension windows and
// the multiplexer join.
void TMain::BindHandlers()
{
    Bind(FileOpen1, &TMain::FileOpen1Execute);
    Bind(FileSave1, &TMain::FileSave1Execute);
    Bind(SaveAs, &TMain::FileSaveAs1Execute);
    Bind(Print, &TMain::PrintExecute);
    Bind(FileSend1, &TMain::FileSend1Execute);
    Bind(FileExit1, &TMain::FileExit1Execute);
    Bind(Sparam, &TMain::SparamExecute);
    Bind(Pulse, &TMain::PulseExecute);
    Bind(Power, &TMain::PowerExecute);
    Bind(SPReader, &TMain::SPReaderExecute);
    Bind(ModSpec, &TMain::ModSpecExecute);
    Bind(CoaxDesign, &TMain::CoaxDesignExecute);
    Bind(BPFIL, &TMain::BPFILExecute);
    Bind(BSFIL, &TMain::BSFILExecute);
    Bind(Lowpass, &TMain::LowpassExecute);
    Bind(Highpass, &TMain::HighpassExecute);
    Bind(Allpass, &TMain::AllpassExecute);
    Bind(GridSet, &TMain::GridSetExecute);
    Bind(TraceDef, &TMain::TraceDefExecute);
    Bind(SetupMarkers1, &TMain::SetupMarkers1Click);
    Bind(ViewCircuit, &TMain::ViewCircuitExecute);
    Bind(ViewAnaTabular, &TMain::ViewAnaTabularExecute);
    Bind(ReturnLossAtten1, &TMain::ViewRet_AttenExecute);
    Bind(ViewRet_Atten, &TMain::ViewRet_AttenExecute);
    Bind(PhaseDelay1, &TMain::ViewPhaseDelayExecute);
    Bind(ViewPhaseDelay, &TMain::ViewPhaseDelayExecute);
    Bind(ViewSmithChart1, &TMain::ViewSmithExecute);
    Bind(ViewSmith, &TMain::ViewSmithExecute);
    Bind(ViewKQData, &TMain::ViewKQDataExecute);
    Bind(ViewMech, &TMain::ViewMechExecute);
    Bind(ViewTEMSpc, &TMain::ViewTEM);
    Bind(RoundRod, &TMain::RoundRod1Click);
    Bind(RecBar, &TMain::RectBar1Click);
    Bind(Stripline, &TMain::StripLine1Click);
    Bind(Microstrip, &TMain::Microstrip1Click);
    Bind(Dimen, &TMain::DimenExecute);
    Bind(WebSearch, &TMain::WebSearchExecute);
    Bind(SetColors, &TMain::SetColorsExecute);
    Bind(SeriesJoin, &TMain::SeriesJoinExecute);
    Bind(ParallelJoin, &TMain::ParallelJoinExecute);
    Bind(MultiplxJn, &TMain::MultiplxJnExecute);
    Bind(Tline, &TMain::TlineExecute);
    Bind(Cline, &TMain::ClineExecute);
    Bind(CapDes, &TMain::CapDesign1Click);
    Bind(IndDes, &TMain::InductorDesign1Click);
    Bind(UnloadedQ, &TMain::UnloadedQExecute);
    Bind(PuckDesign, &TMain::PuckDesignExecute);
    Bind(HelpContents, &TMain::HelpContentsExecute);
    Bind(ToolbarHelp, &TMain::ToolbarHelpExecute);
    Bind(KeysHelp, &TMain::KeysHelpExecute);
    Bind(Techsupport, &TMain::TechsupportExecute);
    Bind(HelpAbout1, &TMain::HelpAbout1Execute);
    Bind(License, &TMain::LicenseExecute);
    Bind(WindowCascade1, &TMain::Cascade1Click);
    Bind(WindowTileVertical1, &TMain::WindowTileVertical1Execute);
    Bind(WindowTileHorizontal1, &TMain::WindowTileHorizontal1Execute);
    Bind(WindowMinimizeAll1, &TMain::WindowMinimizeAll1Execute);
    Bind(WindowClose1, &TMain::WindowClose1Execute);
}

// Connects a command to its handler and then applies the allowed state once more. A command that
// was disallowed before it was bound, such as Sparam, thus stays disabled until a design state
// allows it. Bind each command once: a second call would connect a second time and run the handler
// twice per click.
void TMain::Bind(QAction* command, void (TMain::*handler)())
{
    connect(command, &QAction::triggered, this, handler);
    command->setProperty("bound", true);
    Allow(command, IsAllowed(command));
}

// Records the wish even for a command that has no handler yet, and enables the action only when
// both conditions hold. Use this instead of calling setEnabled directly, or the stored property
// and the visible state drift apart and IsAllowed gives the wrong answer.
void TMain::Allow(QAction* command, bool allowed)
{
    command->setProperty("allowed", allowed);
    command->setEnabled(allowed && command->property("bound").toBool());
}

bool TMain::IsAllowed(const QAction* command) { return command->property("allowed").toBool(); }

// Only forgets the windows, it does not close or delete them. It is therefore called when none is
// open yet or directly after the children were closed. A new global window pointer must be added
// to this list.
void TMain::ClearWindowPointers()
{
    for (QWidget** window : {&RetLossPlot, &PhaseDelayPlot, &SmithPlot, &ProtoPlot, &CustomPlot, &PulseTrainView,
                             &PulseSpectrumView, &CircuitView, &KQListing, &AnaListing, &TemSpacingListing,
                             &ConvertListing, &PowerListing, &PowerPlotView, &MechOutline})
        *window = nullptr;
}

// The saved design "default" of the working folder, else the built-in one.
void TMain::LoadStartupDesign()
{
    // The base name stays empty when the built-in design is used. The first Save then asks for a
    // name instead of writing files without one.
    CopyText(DesignBaseName, "");
    std::error_code ignored;
    // The error code overload keeps an unreadable folder from throwing during start-up; such a
    // folder simply counts as having no saved default.
    if (std::filesystem::exists("default.spc", ignored)) {
        CopyText(DesignBaseName, "default");
        DesignFileSetIO(FileRead); // a damaged companion has shown its own message
    } else {
        LoadDefaultDesign();
    }
}

void TMain::EnableLoadedCommands()
{
    // A resonator has no filter circuit to show. For a filter, a zero at index 1 of the g-values
    // or of the widths is taken as the sign that the design has no such data, and the command
    // stays off.
    if (!IsResonatorDesign()) {
        if (SpecBlock->GValue[1] != 0)
            Allow(ViewKQData, true);
        if (TemBlock->width[1] != 0)
            Allow(ViewTEMSpc, true);
        Allow(ViewCircuit, true);
    }
    // The result views need a valid analysis that came with the loaded design; the built-in or
    // saved design may have none.
    if (AnaBlock->AnalysisValid)
        for (QAction* command : {ViewSmithChart1, ReturnLossAtten1, PhaseDelay1, ViewAnaTabular})
            Allow(command, true);
    for (QAction* command : {Pulse, Sparam, Power})
        Allow(command, true);
}

// Markers outside the sweep (or not a number) count as not set.
void TMain::ResetStrayMarker()
{
    // A reference, so the assignment below changes the block itself. NaN needs its own test
    // because it compares false with both limits. The limits themselves are allowed: in a sweep
    // from 900 to 1100 a marker at 900 stays, one at 899 becomes -1.
    double& marker = AnaBlock->MarkerFreq[0];
    if (std::isnan(marker) || marker < AnaBlock->StartFreq || marker > AnaBlock->StopFreq)
        marker = -1;
}

// ---------------------------------------------------------------- shut-down

void TMain::closeEvent(QCloseEvent* event)
{
    if (!shutDown_ && SweepRunning()) {
        // A sweep pumps messages: close once it has ended, never under its feet.
        event->ignore();
        // The retry comes back through closeEvent, so while the sweep goes on it is put off by
        // another 100 ms each time.
        QTimer::singleShot(100, this, &QWidget::close);
        return;
    }
    // Once shutDown_ is set, a further close event is accepted at once. Without this test the save
    // question would appear again and Shutdown would work on blocks that are already freed.
    if (shutDown_ || Shutdown())
        event->accept();
    else
        event->ignore();
}

// Returns false when the program must go on, either because the user cancelled or because the
// default set could not be written. Nothing has been closed or freed by then. The save comes first
// because it needs the blocks, and the blocks are freed last because the children read them.
bool TMain::Shutdown()
{
    // The question is skipped when the start-up box was closed other than with OK.
    if (AboutResult == IdOk) {
        const int answer = AskYesNoCancel("Save Current data as Default?");
        if (answer == IdCancel)
            return false;
        // Written through temporaries: a folder that refuses the files keeps the old
        // default set; the program then goes on, so the design can be saved elsewhere.
        if (answer == IdYes && !WriteDesignSet("default"))
            return false;
    }
    // No child may outlive the blocks it shows: close them and free them now.
    QList<QPointer<QMdiSubWindow>> children;
    // Guarded pointers are needed because closing a frame may already delete it; its entry then
    // turns null. Frames that are only hidden, or are waiting for a deferred delete, are deleted
    // directly below, before the blocks go.
    for (QMdiSubWindow* child : mdiArea_->subWindowList(QMdiArea::CreationOrder))
        children.push_back(child);
    CloseAllChildren();
    for (const QPointer<QMdiSubWindow>& child : children)
        if (child && !child->isVisible())
            delete child.data();
    FreeDesignBlocks();
    shutDown_ = true;
    return true;
}

void TMain::FileExit1Execute() { close(); }

// ---------------------------------------------------------------- children

QWidget* TMain::HostChild(QWidget* content)
{
    // Returns its argument so that a caller can create, host and store a window in one expression.
    ShowMdiChild(*mdiArea_, content);
    return content;
}

void TMain::BringToFront(QWidget* content)
{
    if (content == nullptr)
        return;
    // The global pointers hold the content widget, not the frame around it, so the frame is looked
    // up here. Null, or content that has no frame in this area, changes nothing.
    for (QMdiSubWindow* frame : mdiArea_->subWindowList()) {
        if (frame->widget() != content)
            continue;
        // A minimized frame would be activated but stay an icon, so it is restored first.
        if (frame->isMinimized())
            frame->showNormal();
        mdiArea_->setActiveSubWindow(frame);
        frame->raise();
        return;
    }
}

// Opens a new text listing and stores it through the reference, normally one of the global window
// pointers. The kind has to be set before the window is made, since a listing builds its page from
// ReportKind. An open listing is refreshed by the callers, not here.
QWidget* TMain::OpenTextReport(QWidget*& pointer, int32_t kind)
{
    ReportKind = kind;
    pointer = HostChild(new TTabOut());
    return pointer;
}

void TMain::CloseAllChildren()
{
    // Works on a copy of the list, because closing changes the area's own list. The newest child
    // goes first. The pointers are cleared afterwards in case a window did not clear its own.
    const QList<QMdiSubWindow*> children = mdiArea_->subWindowList(QMdiArea::CreationOrder);
    for (auto child = children.rbegin(); child != children.rend(); ++child)
        (*child)->close();
    ClearWindowPointers();
}

void TMain::Cascade1Click() { mdiArea_->cascadeSubWindows(); }

void TMain::WindowTileVertical1Execute() { TileChildren(Qt::Vertical); }

void TMain::WindowTileHorizontal1Execute() { TileChildren(Qt::Horizontal); }

// Vertical tiling puts the children side by side, each the full height of the frame;
// horizontal tiling stacks them, each the full width.
void TMain::TileChildren(Qt::Orientation orientation)
{
    // Minimized and hidden children are left alone and take no share of the area. The rest are
    // placed in the order in which they were created.
    QList<QMdiSubWindow*> shown;
    for (QMdiSubWindow* child : mdiArea_->subWindowList(QMdiArea::CreationOrder))
        if (child->isVisible() && !child->isMinimized())
            shown.push_back(child);
    // Also protects the divisions by n below.
    if (shown.isEmpty())
        return;
    const QRect area = mdiArea_->viewport()->rect();
    const int n = static_cast<int>(shown.size());
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow* child = shown[i];
        // A maximized child has to return to its normal state before it can take the geometry set
        // below.
        child->showNormal();
        if (orientation == Qt::Vertical) {
            // Both edges are computed from the full width, so rounding leaves no gap. For a width
            // of 1000 and three children the left edges are 0, 333 and 666 and the widths 333, 333
            // and 334, which fill the area exactly.
            const int left = area.width() * i / n;
            child->setGeometry(left, 0, area.width() * (i + 1) / n - left, area.height());
        } else {
            // The same calculation for the height; the bottom of one child is the top of the next.
            const int top = area.height() * i / n;
            child->setGeometry(0, top, area.width(), area.height() * (i + 1) / n - top);
        }
    }
}

void TMain::WindowMinimizeAll1Execute()
{
    const QList<QMdiSubWindow*> children = mdiArea_->subWindowList(QMdiArea::CreationOrder);
    for (auto child = children.rbegin(); child != children.rend(); ++child)
        (*child)->showMinimized();
}

// Despite the caption "Close", this closes every child, not just the active one.
void TMain::WindowClose1Execute() { CloseAllChildren(); }

// The Window menu lists the open children below its separator.
void TMain::FillWindowList()
{
    // Runs each time the Window menu is about to open. The old entries are removed and the list is
    // built again, so the titles, the order and the check mark fit the current children without
    // tracking their changes.
    const QList<QAction*> entries = windowMenu_->actions();
    for (qsizetype i = entries.indexOf(windowListStart_) + 1; i < entries.size(); ++i) {
        windowMenu_->removeAction(entries[i]);
        entries[i]->deleteLater();
    }
    int number = 1;
    for (QMdiSubWindow* child : mdiArea_->subWindowList(QMdiArea::CreationOrder)) {
        // The ampersand before the number makes its first digit the access key. Ampersands in a
        // title are doubled so that they show as text: "R&D" is passed as "R&&D".
        QAction* entry = windowMenu_->addAction(QString("&%1 %2").arg(number++).arg(QString(child->windowTitle()).replace('&', "&&")));
        entry->setCheckable(true);
        entry->setChecked(child == mdiArea_->activeSubWindow());
        // The entry outlives the moment at which it was made, and its child may be closed before
        // it is chosen. The guarded pointer is null in that case and the click does nothing.
        connect(entry, &QAction::triggered, this, [this, frame = QPointer<QMdiSubWindow>(child)] {
            if (frame)
                mdiArea_->setActiveSubWindow(frame);
        });
    }
}

// ---------------------------------------------------------------- file

bool TMain::WriteDesignSet(const std::string& baseName)
{
    // The message count before the write tells whether the writer has already explained a failure.
    // If the count has not moved, the general message below is shown, so the user gets a reason in
    // either case and not two messages for one problem.
    const int shownBefore = SystemMessageCount();
    if (WriteDesignFileSetAs(baseName))
        return true;
    if (SystemMessageCount() == shownBefore) // a refused value has named itself
        ShowSystemMessage("File set " + baseName + ".* could not be saved");
    return false;
}

void TMain::FileOpen1Execute()
{
    const std::string path = CurrentUi().OpenFileName("Open", HomeDir, SpcFilter);
    if (path.empty())
        return;
    const std::string baseName = DesignBaseNameOf(path);
    // Checked before anything is closed or changed, so a name that is too long leaves the current
    // design and its windows in place.
    if (baseName.size() > MaxBaseNameLength) {
        ShowSystemMessage("File name too long: " + path);
        return;
    }
    CurrentFileName = path;
    // Close the old windows before reading, so none repaints from a half-read set.
    CloseAllChildren();
    CopyText(DesignBaseName, baseName);
    DesignFileSetIO(FileRead); // a damaged file has shown its message and kept its blocks

    // The commands of the previous design are switched off first. The branches below then allow
    // what the new design supports, depending on its type and on whether its stored analysis is
    // valid.
    for (QAction* command : {ReturnLossAtten1, PhaseDelay1, ViewSmithChart1, ViewAnaTabular, Pulse, Sparam, Power,
                             ViewKQData, ViewCircuit, RoundRod, RecBar, Stripline, Microstrip})
        Allow(command, false);
    if (IsResonatorDesign()) {
        // A resonator file never brings an analysis along: clearing the flag also makes the block
        // below skip the result views.
        AnaBlock->AnalysisValid = 0;
        ViewMechExecute();
        // Without an outline window an opened puck design shows in its designer.
        if (!MechOutline && SpecBlock->DesignType == ResonatorDesignFirst)
            PuckDesignExecute();
    } else {
        for (QAction* command : {ViewCircuit, Pulse, Sparam, Power})
            Allow(command, true);
    }
    if (AnaBlock->AnalysisValid) {
        // The commands have to be allowed before the views are opened, because ShowPlot refuses a
        // plot whose menu command is not allowed.
        for (QAction* command :
             {ViewSmithChart1, ReturnLossAtten1, PhaseDelay1, ViewAnaTabular, ViewKQData, Pulse, Sparam, Power})
            Allow(command, true);
        // Set before the plots are opened, so that it is already in force when they first draw.
        AnaBlock->DefaultTraces = 1;
        // Only the views marked as wanted in the file are opened. Calling a handler without its
        // flag would show the "not valid" message instead.
        if (AnaBlock->ShowTabular)
            ViewAnaTabularExecute();
        if (AnaBlock->ShowSmith)
            ViewSmithExecute();
        if (AnaBlock->ShowPhaseDelay)
            ViewPhaseDelayExecute();
        if (AnaBlock->ShowRetLoss)
            ViewRet_AttenExecute();
    }
    ResetStrayMarker();
    if (!IsResonatorDesign()) {
        // The schematic opens last and the tiling follows the order of creation. With all views
        // wanted, the frames stand from left to right as listing, Smith chart, phase and delay,
        // return loss, circuit.
        ViewCircuitExecute();
        WindowTileVertical1Execute();
    }
}

void TMain::FileSave1Execute()
{
    // A set without a name would be written as hidden ".spc", ".tem", ...: ask for one.
    if (DesignBaseName[0] == '\0') {
        FileSaveAs1Execute();
        return;
    }
    const std::string baseName(DesignBaseName);
    if (WriteDesignSet(baseName)) {
        // The fixed words and the terminator take 29 of the 40 extra bytes, which leaves room for
        // a base name as long as PathTextSize. A longer text would be cut by snprintf, not overrun
        // the buffer.
        char text[PathTextSize + 40];
        std::snprintf(text, sizeof text, "Current file set saved as %s.*", baseName.c_str());
        ShowSystemMessage(text);
    }
}

// Asks for a name and writes the whole set under it. Each early return leaves CurrentFileName and
// the files untouched; a failed write has been reported by WriteDesignSet, which is why its result
// is not looked at here.
void TMain::FileSaveAs1Execute()
{
    std::string path = CurrentUi().SaveFileName("Save As", HomeDir, SpcFilter);
    if (path.empty())
        return;
    // The extension is added before the test for an existing file. With "filter" typed, the
    // question must be about "filter.spc", the file that will be replaced, and not about a file
    // called "filter".
    path = WithDefaultExtension(path, ".spc");
    std::error_code ignored;
    if (std::filesystem::exists(path, ignored) && AskYesNo("File already exists, Overwrite?") != IdYes)
        return;
    const std::string baseName = DesignBaseNameOf(path);
    if (baseName.size() > MaxBaseNameLength) {
        ShowSystemMessage("File name too long: " + path);
        return;
    }
    CurrentFileName = path;
    WriteDesignSet(baseName);
}

void TMain::PrintExecute()
{
    // currentSubWindow still gives the window last used when the application itself is not active;
    // activeSubWindow would return null then.
    QMdiSubWindow* frame = mdiArea_->currentSubWindow();
    if (!frame || !frame->widget())
        return;
    QWidget* child = frame->widget();
    // Listings print themselves through their own class, and the cast is valid because these
    // pointers only ever receive TTabOut windows here. The child is not null, so a pointer of a
    // closed window cannot match.
    if (child == KQListing || child == AnaListing || child == TemSpacingListing || child == PowerListing) {
        static_cast<TTabOut*>(child)->PrintReport();
        return;
    }
    for (QWidget* view : {RetLossPlot, PhaseDelayPlot, SmithPlot, CircuitView, MechOutline, PulseTrainView,
                          PulseSpectrumView, PowerPlotView})
        if (child == view)
            PrintViewWindow(view);
    // The conversion listing does not print.
}

void TMain::FileSend1Execute() { SendDesignByMail(this); }

// ---------------------------------------------------------------- analyze

void TMain::SparamExecute()
{
    // Taken before the dialog runs, because a started sweep may clear the flag. Comparing before
    // and after separates a plain cancel, which leaves the old analysis usable, from a sweep that
    // was broken off.
    const bool wasValid = AnaBlock->AnalysisValid != 0;
    if (RunSweepSetup(this)) {
        OpenAnalysisViews();
        return;
    }
    // A sweep stopped or failed part-way has overwritten some of the points: the views
    // of the old analysis would show a mixture.
    if (wasValid && !AnaBlock->AnalysisValid) {
        for (QWidget* view : {AnaListing, SmithPlot, PhaseDelayPlot, RetLossPlot})
            CloseChild(view);
        for (QAction* command : {ViewAnaTabular, ViewSmithChart1, PhaseDelay1, ReturnLossAtten1})
            Allow(command, false);
    }
}

void TMain::SPReaderExecute()
{
    // A file that was read counts as an analysis and opens the same views as a sweep. A cancelled
    // or failed read changes nothing here.
    if (RunSPReader(this))
        OpenAnalysisViews();
}

// After an accepted sweep or read: the wanted views, return loss last so it is on top.
void TMain::OpenAnalysisViews()
{
    // Comes first because the view handlers below test this flag and would answer with the "not
    // valid" message.
    AnaBlock->AnalysisValid = 1;
    if (AnaBlock->ShowTabular) {
        Allow(ViewAnaTabular, true);
        ViewAnaTabularExecute();
    }
    // Allow has to come before the handler: ShowPlot checks the menu command's allowed state as
    // well as the flag. The same order holds for the two plots below.
    if (AnaBlock->ShowSmith) {
        Allow(ViewSmithChart1, true);
        ViewSmithExecute();
    }
    if (AnaBlock->ShowPhaseDelay) {
        Allow(PhaseDelay1, true);
        ViewPhaseDelayExecute();
    }
    if (AnaBlock->ShowRetLoss) {
        Allow(ReturnLossAtten1, true);
        ViewRet_AttenExecute();
    }
}

// ---------------------------------------------------------------- view

void TMain::ShowPlot(const QAction* menuItem, uint8_t showFlag, int32_t plotKind)
{
    // All three conditions are needed: a valid analysis, a command that the design state allows,
    // and a view that was asked for in the sweep set-up. The plot is opened or repainted only
    // then, and brought to the front in both cases.
    if (!AnaBlock->AnalysisValid || !IsAllowed(menuItem) || !showFlag) {
        PlainMessage(InvalidAnalysisText);
        return;
    }
    BringToFront(OpenOrRepaintPlot(plotKind, *mdiArea_));
}

void TMain::ViewRet_AttenExecute() { ShowPlot(ReturnLossAtten1, AnaBlock->ShowRetLoss, PlotReturnLoss); }

void TMain::ViewPhaseDelayExecute() { ShowPlot(PhaseDelay1, AnaBlock->ShowPhaseDelay, PlotPhaseDelay); }

void TMain::ViewSmithExecute() { ShowPlot(ViewSmithChart1, AnaBlock->ShowSmith, PlotSmith); }

void TMain::ViewAnaTabularExecute()
{
    if (!AnaBlock->AnalysisValid || !AnaBlock->ShowTabular) {
        PlainMessage(InvalidAnalysisText);
        return;
    }
    if (!AnaListing) {
        // A new listing is placed in front by opening it. An existing one is instead rebuilt in
        // place further down, so there is at most one listing of the sweep table.
        OpenTextReport(AnaListing, ReportSweepTable);
        return;
    }
    ReportKind = ReportSweepTable; // the page is built for the kind in ReportKind
    static_cast<TTabOut*>(AnaListing)->LoadReport();
    AnaListing->update();
    BringToFront(AnaListing);
}

void TMain::ViewKQDataExecute()
{
    if (KQListing) {
        RebuildListing(KQListing, ReportKQValues);
        BringToFront(KQListing);
    } else
        OpenTextReport(KQListing, ReportKQValues);
}

void TMain::ViewTEM()
{
    // Without applied spacings there are no numbers to list. The message covers both reasons, not
    // calculated yet and not applicable to this design.
    if (!TemBlock->spacingsApplied) {
        PlainMessage("Spacings are not Valid, Not Calculated or not applicable");
        return;
    }
    if (TemSpacingListing) {
        RebuildListing(TemSpacingListing, ReportTemSpacing);
        BringToFront(TemSpacingListing);
    } else
        OpenTextReport(TemSpacingListing, ReportTemSpacing);
}

void TMain::ViewCircuitExecute() { BringToFront(OpenOrRefreshSchematic(*mdiArea_)); }

void TMain::RoundRod1Click() { TemDimensions(TemMedium::RoundRod); }

void TMain::RectBar1Click() { TemDimensions(TemMedium::RectBar); }

void TMain::StripLine1Click() { TemDimensions(TemMedium::Stripline); }

void TMain::Microstrip1Click() { TemDimensions(TemMedium::Microstrip); }

void TMain::TemDimensions(int32_t medium)
{
    // The result tells whether this run applied new dimensions; spacingsApplied tells whether the
    // blocks hold valid spacings at all. They can differ, so the listing follows the block and the
    // rest of this method follows the result.
    const bool applied = RunTemDimensions(medium);
    // The spacing listing shows what the blocks hold now, also after a failed solve.
    if (TemBlock->spacingsApplied == 0)
        CloseChild(TemSpacingListing);
    else
        RebuildListing(TemSpacingListing, ReportTemSpacing);
    if (!applied)
        return;
    // New dimensions change what the schematic shows, so it is opened or refreshed as well.
    Allow(ViewTEMSpc, TemBlock->spacingsApplied != 0);
    ViewCircuitExecute();
}

void TMain::ViewMechExecute()
{
    const int32_t type = SpecBlock->DesignType;
    // Design types outside this range have no outline drawing and end with the message.
    if (type < FirstOutlineDesignType || type > LastOutlineDesignType) {
        ShowSystemMessage("Automatic package design not available for active circuit\ncontact factory");
        return;
    }
    // For types 6 to 8 the outline depends on the spacings, so it is refused until they have been
    // calculated.
    if (type >= 6 && type <= 8 && TemBlock->spacingsApplied == 0) {
        ShowSystemMessage("Calculate Spacings first at Utilites->TEM Dimensions");
        return;
    }
    // The dialog offers SMA; the stored connector changes only with an accepted choice.
    if (!IsResonatorDesign() && !RunPackageSelect(this))
        return;
    // The estimates have to be up to date before either path below draws from them, be it the open
    // outline or a new one.
    RefreshOutlineEstimates();
    if (MechOutline) {
        RedrawMechOutline(MechOutline);
        return;
    }
    // When no outline can be made the pointer stays null. FileOpen1Execute relies on this to show
    // a puck design in its designer instead.
    if (QWidget* outline = CreateMechOutline())
        MechOutline = HostChild(outline);
}

// ---------------------------------------------------------------- utilities

void TMain::DimenExecute()
{
    TDimens dialog(this);
    CurrentUi().RunModal(dialog);
    // The outline shows dimensions in the chosen units. It is repainted after a cancel too, which
    // costs little and changes nothing.
    if (MechOutline)
        MechOutline->update();
}

void TMain::WebSearchExecute()
{
    const std::string& productPage = CurrentMakerSettings().productPageUrl;
    if (!CurrentUi().OpenUrl(productPage))
        CurrentUi().MessageBox("Operation Error!", "Could not run Browser with URL " + productPage,
                               MessageButtons::Ok);
}

void TMain::SetColorsExecute()
{
    if (!RunSetColors(this))
        return;
    // Colours are read while painting, so a repaint of each frame and of its content is enough to
    // show the new set.
    const QList<QMdiSubWindow*> children = mdiArea_->subWindowList(QMdiArea::CreationOrder);
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
        (*child)->update();
        if ((*child)->widget())
            (*child)->widget()->update();
    }
}

void TMain::SeriesJoinExecute() { JoinCircuit(false); }

void TMain::ParallelJoinExecute() { JoinCircuit(true); }

// Joins the netlist of a second design to the whole circuit, in series or in parallel;
// a shape the netlist cannot hold is refused and leaves the design as it was.
void TMain::JoinCircuit(bool parallel)
{
    // Everything up to JoinNetlists only checks and reads, so a return before it leaves the
    // circuit unchanged.
    if (IsResonatorDesign()) {
        ShowSystemMessage("This option only applies to filter designs.");
        return;
    }
    const std::string path = CurrentUi().OpenFileName(
        parallel ? "Select File to Join in Parallel" : "Select File to Join in Series", HomeDir, NetFilter);
    if (path.empty())
        return;
    CurrentFileName = path;
    const std::string baseName = DesignBaseNameOf(path);
    if (baseName.size() > MaxBaseNameLength) {
        ShowSystemMessage("File name too long: " + path);
        return;
    }
    // NetFileIO takes no file name; the path has to be in FileSetPath before the call.
    CopyText(FileSetPath, baseName + ".net");
    // The second netlist is read into its own block and not into the current one, so a failed read
    // cannot damage the open design. The block is released on every return path.
    auto second = std::make_unique<CIRCUIT>();
    if (NetFileIO(FileRead, *second) == 0) {
        ShowSystemMessage("File operation failed!");
        return;
    }
    if (!JoinNetlists(*CircuitBlock, *second, parallel ? JoinKind::Parallel : JoinKind::Series))
        return;
    // Types 50 and 51 mark a joined circuit. Modify Specs answers them with a message, because no
    // single specification describes the result any more.
    SpecBlock->DesignType = parallel ? 51 : 50;
    // Has to run before the schematic is shown again: the old sweep belongs to the circuit before
    // the join.
    ClearAnalysis();
    ViewCircuitExecute();
}

// ---------------------------------------------------------------- help

void TMain::HelpContentsExecute() { OpenHelpPage("\\corv8m2g.htm"); }

void TMain::ToolbarHelpExecute() { OpenHelpPage("\\corv8tgy.htm"); }

void TMain::KeysHelpExecute() { OpenHelpPage("\\corv5c4j.htm"); }

void TMain::TechsupportExecute() { OpenHelpPage("\\corv1oms.htm"); }

void TMain::LicenseExecute() { OpenHelpPage("\\corv6bz9.htm"); }

// Help > About: just the box; whatever closes it, the program goes on.
void TMain::HelpAbout1Execute()
{
    TAboutBox box(this);
    CurrentUi().RunModal(box);
}

// Shows the box once at the start. The inner block destroys the box before close() is called, so
// the window does not shut down while its own dialog still exists. Any result other than OK is
// stored as cancel, which makes Shutdown skip the save question.
void TMain::ShowStartupAbout()
{
    int result = IdCancel;
    {
        TAboutBox box(this);
        result = CurrentUi().RunModal(box);
    }
    AboutResult = result == IdOk ? IdOk : IdCancel;
    // Closing the first box any other way than OK ends the program, without the save question.
    if (AboutResult == IdCancel)
        close();
}

} // namespace corvane

namespace corvane {

// ---------------------------------------------------------------- design

// A cancelled or refused specification leaves every block as it was.
void TMain::ModSpecExecute()
{
    // Taken before the dialog runs, because RunSpecDialog already changes the title and the
    // dialogs write to the blocks.
    const BlockSnapshot before;
    // Reset here because several branches of RunSpecDialog return without reaching
    // AfterSpecDialog. Without the reset they would leave the answer of an earlier dialog and the
    // change would wrongly count as accepted.
    specAccepted_ = false;
    const int32_t type = SpecBlock->DesignType;
    RunSpecDialog();
    if (specAccepted_)
        return;
    // The title is written after the restore, otherwise the old title would replace it. Types 1 to
    // 4 are left out because they lead to the automatic choice, which is a dialog of its own.
    before.Restore();
    // A type without a dialog only answers; its title still names it.
    const bool automatic = type >= 1 && type <= 4;
    if (!HasSpecDialog(type) && !automatic)
        DesignTypeName(type, SpecBlock->Title);
}

// Starts the dialog that belongs to the design type and passes its result to AfterSpecDialog. The
// TEM commands are switched off first and come back only through a branch whose dialog was
// accepted. Branches that merely show a message return directly, so the open windows stay.
void TMain::RunSpecDialog()
{
    for (QAction* command : {RoundRod, RecBar, Stripline, Microstrip})
        Allow(command, false);
    DesignTypeName(SpecBlock->DesignType, SpecBlock->Title);
    const int32_t type = SpecBlock->DesignType;
    switch (type) {
    case 6: case 7: case 8: {
        const int result = RunCavDes(this);
        if (result == IdOk) {
            // All four TEM commands are allowed first, then type 6 loses three of them again and
            // keeps only Round Rod.
            for (QAction* command : {RoundRod, RecBar, Stripline, Microstrip})
                Allow(command, true);
            if (type == 6)
                for (QAction* command : {RecBar, Stripline, Microstrip})
                    Allow(command, false);
        }
        AfterSpecDialog(result);
        return;
    }
    // RunAutoSelect gets HasSpecDialog so that it can tell which constructions have a dialog here.
    // On OK the method calls itself with the type now in SpecBlock. That type must lie outside 1
    // to 4, or the selection would simply start again.
    case 1: case 2: case 3: case 4:
        // The chosen construction replaces the automatic type and has its own dialog.
        if (RunAutoSelect(this, HasSpecDialog) == IdOk) {
            RunSpecDialog();
            return;
        }
        AfterSpecDialog(IdCancel);
        return;
    case 9: case 10: case 12: {
        // Types 9 and 10 may be followed by TEM dimensions, type 12 may not, so its commands stay
        // off.
        const int result = RunLCBSpec(this);
        if (result == IdOk && type != 12)
            for (QAction* command : {RoundRod, RecBar, Stripline, Microstrip})
                Allow(command, true);
        AfterSpecDialog(result);
        return;
    }
    case 20: case 21: case 22: case 24: case 25: case 26: {
        // For type 21 the dialog itself may have set the spacings, so the listing command follows
        // the flag it left behind.
        const int result = RunLCLHSpec(this);
        if (result == IdOk && type == 21)
            Allow(ViewTEMSpc, TemBlock->spacingsApplied != 0);
        AfterSpecDialog(result);
        return;
    }
    case 13: case 14: case 15: case 17: case 18: {
        const int result = RunNBBSpec(this);
        if (result == IdOk && type == 18)
            Allow(ViewTEMSpc, TemBlock->spacingsApplied != 0);
        AfterSpecDialog(result);
        return;
    }
    case 16: case 27: case 28: case 29: case 30: case 31:
        AfterSpecDialog(RunBandStopSpec(this));
        return;
    case 19: {
        // Three outcomes are possible, not two. PlacerCancelled must not reach AfterSpecDialog,
        // which would close the schematic and the outline of the design that is still valid.
        const int result = RunDSBSpec(this);
        // A cancelled placer made no design: the windows of the one before stay.
        if (result != PlacerCancelled)
            AfterSpecDialog(result);
        return;
    }
    case 32:
        AfterSpecDialog(RunAttenSpec(this));
        return;
    case 33: case 34:
        AfterSpecDialog(RunEqualiserDesigner(this));
        return;
    case 35: case 36:
        ShowSystemMessage("Design resonators from their own controls");
        return;
    case 50: case 51: case 52:
        ShowSystemMessage("Current design is a joined Circuit, Select Design type, recalc & rejoin");
        return;
    default:
        // Also the types whose specification dialog this build does not have yet.
        PlainMessage("This Design Routine not completed Yet!");
        return;
    }
}

// The circuit has changed: its old analyses no longer describe it.
void TMain::ClearAnalysis()
{
    // The validity flags are cleared before the repaint at the end, because the plots look at them
    // when they draw. In the other order they could draw the old curves once more as if they still
    // held.
    AnaBlock->AnalysisValid = 0;
    ForgetPulseRun(*PulseBlock);
    PowerBlock->PowerValid = 0;
    // A command is switched off only when its view was wanted. Views that were not wanted are
    // refused by ShowPlot anyway, since the analysis is no longer valid.
    if (AnaBlock->ShowRetLoss)
        Allow(ReturnLossAtten1, false);
    if (AnaBlock->ShowPhaseDelay)
        Allow(PhaseDelay1, false);
    if (AnaBlock->ShowSmith)
        Allow(ViewSmithChart1, false);
    if (AnaBlock->ShowTabular)
        Allow(ViewAnaTabular, false);
    // The plots say that they no longer hold; the tabular listing is a copy of the old
    // numbers and goes.
    CloseChild(AnaListing);
    RepaintPlots();
    for (QWidget* view : {PulseTrainView, PulseSpectrumView})
        if (view)
            view->update();
}

// The design types whose specification dialog this build has.
bool TMain::HasSpecDialog(int type)
{
    // Keep this list in step with the switch in RunSpecDialog: a type added there but not here
    // would get its title rewritten after a cancel and be reported to the automatic selection as
    // having no dialog. Types 1 to 4 are missing on purpose, as they only lead to another type.
    switch (type) {
    case 6: case 7: case 8: case 9: case 10: case 12: case 13: case 14: case 15: case 16: case 17: case 18:
    case 19: case 20: case 21: case 22: case 24: case 25: case 26: case 27: case 28: case 29: case 30: case 31: case 32: case 33: case 34:
        return true;
    default:
        return false;
    }
}

// Common end of the specification dialogs. It records the answer for ModSpecExecute and
// ChooseDesign, which restore the blocks when it was not OK, and brings commands and windows in
// line with the new design.
void TMain::AfterSpecDialog(int result)
{
    specAccepted_ = result == IdOk;
    if (result == IdOk) {
        CopyText(SpecBlock->PartNumber, " ");
        CIRCUIT& circuit = *CircuitBlock;
        // The ports are set from the circuit that the dialog has just built, so HighestNode must
        // already be final here. The whole circuit counts as one network again.
        circuit.NetworkCount = 1;
        circuit.PortNode[0] = 2;
        circuit.PortNode[1] = 1;
        circuit.PortNode[2] = circuit.HighestNode;
        AnaBlock->DefaultTraces = 1;
        ClearAnalysis();
        for (QAction* command : {Pulse, Sparam, Power, ViewKQData, ViewMech, ViewCircuit, SeriesJoin, ParallelJoin,
                                 MultiplxJn})
            Allow(command, true);
        // An open KQ listing is refreshed with the new values, while the spacing listing is closed
        // because its numbers belonged to the design before.
        RebuildListing(KQListing, ReportKQValues);
        CloseChild(TemSpacingListing);
        ViewCircuitExecute();
    } else {
        CloseChild(CircuitView);
    }
    // These windows are closed after a cancel as well as after OK.
    CloseChild(MechOutline);
    CloseChild(ConvertListing);
    CloseChild(PowerListing);
}

// Closes one child window; the window clears its own pointer as it goes.
void TMain::CloseChild(QWidget* window)
{
    if (!window)
        return;
    // A hosted window sits in a frame, and closing only the content would leave that frame empty.
    // The content is closed directly when it has no such frame.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        frame->close();
    else
        window->close();
}

// A cancelled designer leaves the filter, its analysis and its commands as they were.
void TMain::CoaxDesignExecute() { ResonatorDesignerClosed(RunCoaxResonator(this)); }

void TMain::ResonatorDesignerClosed(bool kept)
{
    // Shared end of both resonator designers. The outline is repainted in either case, but the
    // filter commands and windows change only when the resonator was kept.
    if (kept)
        ResonatorDesigned();
    if (MechOutline)
        MechOutline->update();
}

// A kept resonator is a single resonator, not a filter to analyse.
void TMain::ResonatorDesigned()
{
    // Clears the results first, then switches off what needs a filter circuit and closes the
    // windows that showed one. The outline stays open, since it can show a resonator too.
    ClearAnalysis();
    for (QAction* command : {Pulse, Sparam, Power, ViewKQData, ViewCircuit, SeriesJoin, ParallelJoin, MultiplxJn})
        Allow(command, false);
    for (QWidget* window : {CircuitView, KQListing, TemSpacingListing, ConvertListing, PowerListing})
        CloseChild(window);
}

// A choice dialog accepted sets the design type; its specification dialog follows.
// Until a specification dialog accepts, the choice leaves the design as it was.
void TMain::ChooseDesign(bool (*runChoice)(QWidget*))
{
    // This outer snapshot is needed besides the one in ModSpecExecute, which is taken after the
    // choice has changed the type. Say type 9 is open and type 20 is chosen but its dialog
    // cancelled: the inner restore goes back to the blocks with type 20, this one to the design
    // with type 9.
    const BlockSnapshot before;
    if (!runChoice(this))
        return;
    ModSpecExecute();
    if (!specAccepted_)
        before.Restore();
}

void TMain::BPFILExecute() { ChooseDesign(RunBandpassChoice); }

void TMain::BSFILExecute() { ChooseDesign(RunBandstopChoice); }

void TMain::LowpassExecute() { ChooseDesign(RunLowpassChoice); }

void TMain::HighpassExecute() { ChooseDesign(RunHighpassChoice); }

void TMain::AllpassExecute() { ChooseDesign(RunAllpassChoice); }

// A refused or cancelled join leaves the circuit as it was and changes nothing here.
void TMain::MultiplxJnExecute()
{
    // Like the other joins, an accepted one gets its own design type and drops the old analysis.
    // Series and parallel joins are then switched off until a specification dialog is accepted
    // again.
    if (!RunMultiplexJoin(this))
        return;
    SpecBlock->DesignType = 52;
    ClearAnalysis();
    Allow(ViewCircuit, true);
    Allow(SeriesJoin, false);
    Allow(ParallelJoin, false);
    ViewCircuitExecute();
}

void TMain::TlineExecute() { RunTLineCalculator(this); }

void TMain::ClineExecute() { RunClineCalculator(this); }

void TMain::CapDesign1Click() { RunCapIndCalculator(this, 2); }

void TMain::InductorDesign1Click() { RunCapIndCalculator(this, 3); }

void TMain::UnloadedQExecute() { RunUnloadedQCalculator(this); }

void TMain::PuckDesignExecute() { ResonatorDesignerClosed(RunPuckDesigner(this)); }

// ---------------------------------------------------------------- pulse and power

void TMain::PulseExecute()
{
    // One run supplies both windows, so they are opened or repainted together and cannot show
    // different runs.
    if (!RunPulseAnalysis(this))
        return;
    OpenOrRepaintPulseView(21, *mdiArea_);
    OpenOrRepaintPulseView(22, *mdiArea_);
}

void TMain::PowerExecute()
{
    if (!RunPowerAnalysis(this))
        return;
    // Kind 20 is the plot, which is repainted when it is already open. Any other value is passed
    // on as the report kind of a text listing.
    if (PowerBlock->OutputKind == 20) {
        if (PowerPlotView)
            PowerPlotView->update();
        else
            PowerPlotView = HostChild(new TPwrPlot());
        return;
    }
    // The open listing may be of another kind, so it is closed and made anew. It must be closed
    // before the pointer receives the new window, or the old one could no longer be reached
    // through it.
    CloseChild(PowerListing);
    OpenTextReport(PowerListing, PowerBlock->OutputKind);
}

// ---------------------------------------------------------------- analyze > setup

void TMain::RepaintPlots()
{
    // Used after the set-up dialogs and by ClearAnalysis. Plots that are not open have a null
    // pointer and are skipped.
    for (QWidget* plot : {RetLossPlot, PhaseDelayPlot, SmithPlot})
        if (plot)
            plot->update();
}

void TMain::GridSetExecute()
{
    // The result is not looked at: a repaint after a cancel draws the same picture. The trace and
    // marker commands below work the same way.
    RunGridSetup(this);
    RepaintPlots();
}

void TMain::TraceDefExecute()
{
    RunTraceDefinition(this);
    RepaintPlots();
}

void TMain::SetupMarkers1Click()
{
    RunMarkerSetup(this);
    RepaintPlots();
}

// ---------------------------------------------------------------- export

// The circuit file export has no menu entry, as the window design gives it none.
void TMain::FileConvertExecute() { RunCircuitExport(CurrentFileName, *mdiArea_); }

} // namespace corvane
