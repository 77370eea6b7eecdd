#pragma once
// The main window: an MDI frame that owns the design state and every command.
//
// Command enabling: every command carries the state the design's life gives it
// ("allowed"), and is enabled only when it is also bound to a handler. A command whose
// dialog or window has not landed yet stays unbound, so it shows disabled while its
// allowed state still follows the rules and is right once it is bound.

#include <QMainWindow>
#include <cstdint>
#include <string>

class QAction;
class QMdiArea;
class QMenu;
class QToolBar;

namespace corvane {

class TMain : public QMainWindow {
    Q_OBJECT

public:
    explicit TMain(QWidget* parent = nullptr);
    ~TMain() override;

    QMdiArea* MdiArea() const { return mdiArea_; }

    int32_t AboutResult = 1;     // 1 OK, 2 cancelled: result of the last About box
    std::string CurrentFileName; // last name chosen in the open, save or export dialogs

    // The state the enabling rules give the command, whether or not it is bound.
    static bool IsAllowed(const QAction* command);

    // Shows a text report of `kind` as the child window `pointer`.
    QWidget* OpenTextReport(QWidget*& pointer, int32_t kind);

public slots:
    // File
    void FileOpen1Execute();
    void FileSave1Execute();
    void FileSaveAs1Execute();
    void PrintExecute();
    void FileSend1Execute();
    void FileExit1Execute();
    // Analyze
    void ModSpecExecute();
    void CoaxDesignExecute();
    // Whether a design type has its requirements dialog in this build.
    static bool HasSpecDialog(int type);
    void BPFILExecute();
    void BSFILExecute();
    void LowpassExecute();
    void HighpassExecute();
    void AllpassExecute();
    void GridSetExecute();
    void TraceDefExecute();
    void SetupMarkers1Click();
    void FileConvertExecute();
    void SparamExecute();
    void PulseExecute();
    void PowerExecute();
    void SPReaderExecute();
    // View
    void ViewRet_AttenExecute();
    void ViewPhaseDelayExecute();
    void ViewSmithExecute();
    void ViewMechExecute();
    void ViewCircuitExecute();
    void ViewAnaTabularExecute();
    void ViewKQDataExecute();
    void ViewTEM();
    // Utilities
    void RoundRod1Click();
    void RectBar1Click();
    void StripLine1Click();
    void Microstrip1Click();
    void TemDimensions(int32_t medium);
    void DimenExecute();
    void WebSearchExecute();
    void SetColorsExecute();
    void SeriesJoinExecute();
    void ParallelJoinExecute();
    void MultiplxJnExecute();
    void TlineExecute();
    void ClineExecute();
    void CapDesign1Click();
    void InductorDesign1Click();
    void UnloadedQExecute();
    void PuckDesignExecute();
    // Help
    void HelpContentsExecute();
    void ToolbarHelpExecute();
    void KeysHelpExecute();
    void TechsupportExecute();
    void LicenseExecute();
    void HelpAbout1Execute();
    // The About box once the window has been built (from the entry function): closed
    // other than with OK, it ends the program without the save question.
    void ShowStartupAbout();
    // Window
    void Cascade1Click();
    void WindowTileVertical1Execute();
    void WindowTileHorizontal1Execute();
    void WindowMinimizeAll1Execute();
    void WindowClose1Execute();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Start-up
    void CreateCommands();
    void CreateMenus();
    void CreateToolBar();
    void BindHandlers();
    static void ClearWindowPointers();
    void LoadStartupDesign();
    void EnableLoadedCommands();
    static void ResetStrayMarker();
    // Shut-down: false when the user keeps the program running.
    bool Shutdown();

    QAction* MakeCommand(const char* name, const char* caption, const char* hint = nullptr,
                         const char* shortcut = nullptr);
    void Bind(QAction* command, void (TMain::*handler)());
    static void Allow(QAction* command, bool allowed);

    QWidget* HostChild(QWidget* content);
    // Activates and raises the frame of an open child, so a view command never leaves
    // its window behind others.
    void BringToFront(QWidget* content);
    // Closes every child, last to first, and clears the window pointers.
    void CloseAllChildren();
    void TileChildren(Qt::Orientation orientation);
    void FillWindowList();
    void OpenAnalysisViews();
    void ShowPlot(const QAction* menuItem, uint8_t showFlag, int32_t plotKind);
    void RepaintPlots();
    // What an accepted or cancelled specification dialog does to the windows and commands.
    void RunSpecDialog();
    void AfterSpecDialog(int result);
    void ClearAnalysis();
    void ResonatorDesigned();
    // After a resonator designer closes: the kept resonator replaces the filter.
    void ResonatorDesignerClosed(bool kept);
    void ChooseDesign(bool (*runChoice)(QWidget*));
    bool specAccepted_ = false;
    static void CloseChild(QWidget* window);
    void JoinCircuit(bool parallel);
    bool WriteDesignSet(const std::string& baseName);

    QMdiArea* mdiArea_;
    QMenu* windowMenu_ = nullptr;
    QAction* windowListStart_ = nullptr;
    bool shutDown_ = false;

public:
    // The commands, named as the tests and the later windows find them.
    QAction* FileOpen1;
    QAction* FileSave1;
    QAction* SaveAs;
    QAction* Print;
    QAction* FileSend1;
    QAction* FileExit1;
    QAction* ModSpec;
    QAction* CoaxDesign;
    QAction* PuckDesign;
    QAction* BPFIL;
    QAction* BSFIL;
    QAction* Lowpass;
    QAction* Highpass;
    QAction* Allpass;
    QAction* Sparam;
    QAction* Pulse;
    QAction* Power;
    QAction* SPReader;
    QAction* GridSet;
    QAction* TraceDef;
    QAction* SetupMarkers1; // menu item
    QAction* ViewRet_Atten;
    QAction* ViewPhaseDelay;
    QAction* ViewSmith;
    QAction* ReturnLossAtten1; // menu items of the three plot views
    QAction* PhaseDelay1;
    QAction* ViewSmithChart1;
    QAction* ViewMech;
    QAction* ViewCircuit;
    QAction* ViewAnaTabular;
    QAction* ViewKQData;
    QAction* ViewTEMSpc;
    QAction* CapDes;
    QAction* IndDes;
    QAction* Tline;
    QAction* Cline;
    QAction* Dimen;
    QAction* UnloadedQ;
    QAction* WebSearch;
    QAction* RoundRod;
    QAction* RecBar;
    QAction* Stripline;
    QAction* Microstrip;
    QAction* SeriesJoin;
    QAction* ParallelJoin;
    QAction* MultiplxJn;
    QAction* SetColors;
    QAction* HelpContents;
    QAction* ToolbarHelp;
    QAction* KeysHelp;
    QAction* Techsupport;
    QAction* HelpAbout1;
    QAction* License;
    QAction* WindowCascade1;
    QAction* WindowTileVertical1;
    QAction* WindowTileHorizontal1;
    QAction* WindowMinimizeAll1;
    QAction* WindowClose1;
};

} // namespace corvane
