/*
 * Designs delay or amplitude equaliser sections against response data and plots the result. All
 * work happens on the dialog's own design_: the fields are read into it, LoadData fills its points
 * from the analysis, a file or a flat line, and Calc evaluates or optimises the sections. The
 * shared blocks are written for a moment while SectionsBuild judges the parts, then restored;
 * FinishedClick alone makes a lasting change to them. Finished needs an earlier successful Calc.
 * The flag reading_ keeps the field handlers from running inside one another, and points and
 * sections are counted from 1.
 */
#include "approximation/forms/EqualiserDialog.h"

#include <QAbstractButton>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "design/BlockSnapshot.h"
#include "design/Blocks.h"
#include "design/NumberText.h"
#include "design/forms/EditNumbers.h"
#include "design/forms/FormFields.h"
#include "design/forms/Helpers.h"
#include "design/TextFormat.h"
#include "prototype/EqualiserDataFile.h"
#include "circuit/BranchEdit.h"
#include "synthesis/EqualiserCircuit.h"
#include "platform/Ui.h"
#include "ui_EqualiserDialog.h"

namespace corvane {

namespace {

constexpr int JoinedTwoPortType = 100;
constexpr const char* DelayHelpPage = "\\corv2eup.htm";
constexpr const char* AmplitudeHelpPage = "\\corv25dd.htm";

QString Text(const std::string& text) { return QString::fromStdString(text); }

// A field value with the digits that read back (shown x toBase) into the stored one.
QString FieldValue(const char* width, double stored, double toBase, int leastDigits)
{
    const std::string digits =
        RoundTripText(stored / toBase, stored, [toBase](double shown) { return shown * toBase; }, leastDigits);
    return Text(FormatText(width, digits.c_str()));
}

// A readout number in fixed notation with `digits` significant digits, in `width` characters.
std::string Readout(double value, int digits, int width)
{
    // The width is a minimum that pads on the left; a longer number is not cut.
    return FormatText("%*s", width, SignificantText(value, digits, ReadTextSmallest).c_str());
}

// A curve flat to the arithmetic's own noise (a part in 1e9 of its size, or of one
// display unit) has no spread to draw or read out.
bool FlatCurve(double largest, double smallest, double unit)
{
    constexpr double Noise = 1e-9;
    // Written as a negated "greater than", so a spread that is not a number also counts as flat.
    // With values near 5 and a unit of 1 the limit is 5e-9: a spread of 1e-10 is flat, one of 1e-6
    // is not.
    return !(largest - smallest > Noise * std::max({std::fabs(largest), std::fabs(smallest), unit}));
}

std::string FrequencyUnit() { return FieldText(DimBlock->FrequencyUnit); }
std::string TimeUnit() { return FieldText(DimBlock->TimeUnit); }

// Finds the buttons by object name, prefix plus "Item" plus index, as in "RadioGroup1Item2". The
// names in the form must keep this pattern, since a button that is not found is passed over and
// the result falls back to 0.
int CheckedIndex(const QWidget& group, const char* prefix, int count)
{
    for (int i = 0; i < count; ++i) {
        const auto* item = group.findChild<QRadioButton*>(QString("%1Item%2").arg(prefix).arg(i));
        if (item && item->isChecked())
            return i;
    }
    return 0;
}

void CheckIndex(QWidget& group, const char* prefix, int index)
{
    if (auto* item = group.findChild<QRadioButton*>(QString("%1Item%2").arg(prefix).arg(index)))
        item->setChecked(true);
}

// A band may start at DC (a sweep from 0 Hz); a section frequency of 0 in the manual
// delay designer leaves the section as it is.
constexpr FieldRange FrequencyFromZero{0.0, FieldRanges::Frequency.high};
// Seconds; the ceiling only keeps nonsense out of the arithmetic.
constexpr FieldRange Delay{0.0, 1.0, false, true};

std::string TooManySections() { return FormatText("Maximum of %d sections allowed ", EqMaxSections); }

// Keeps every button of the window disabled while a long calculation pumps messages.
class ButtonsDisabled {
public:
    // The pumped messages could otherwise deliver a second click on Calc or Finished in the middle
    // of the run. The destructor enables the buttons again on every way out of the scope.
    explicit ButtonsDisabled(QWidget& window) : buttons_(window.findChildren<QPushButton*>())
    {
        for (QPushButton* b : buttons_) b->setEnabled(false);
    }
    ~ButtonsDisabled()
    {
        for (QPushButton* b : buttons_) b->setEnabled(true);
    }
    ButtonsDisabled(const ButtonsDisabled&) = delete;
    ButtonsDisabled& operator=(const ButtonsDisabled&) = delete;

private:
    QList<QPushButton*> buttons_;
};

// True where the two designs differ in their impedance at most.
bool SameButImpedance(const EqualiserDesign& a, const EqualiserDesign& b)
{
    // Compares a copy of a that has taken b's impedance, so the remaining difference, if there is
    // one, lies in another field.
    const auto impedanceOfB = std::make_unique<EqualiserDesign>(a);
    impedanceOfB->SystemImpedance = b.SystemImpedance;
    return *impedanceOfB == b;
}

} // namespace

int RunEqualiserDesigner(QWidget* owner)
{
    auto dialog = std::make_unique<TEQ_DES>(owner);
    return CurrentUi().RunModal(*dialog);
}

TEQ_DES::TEQ_DES(QWidget* owner) : HatchedDialog(owner), ui_(std::make_unique<::Ui::TEQ_DES>())
{
    ui_->setupUi(this);
    // Every design type other than the amplitude equaliser opens the delay designer.
    design_.DesignType = SpecBlock->DesignType == AmplitudeEqualizerType ? AmplitudeEqualizerType : DelayEqualizerType;
    design_.SystemImpedance = SpecBlock->SystemImpedance;
    design_.BandStart = AnaBlock->StartFreq;
    design_.BandStop = AnaBlock->StopFreq;
    design_.SectionCount = 1;
    const bool delay = design_.DesignType == DelayEqualizerType;
    // The section kind has two meanings: for delay it is the order, 1 or 2, starting at 2; for
    // amplitude it is the row of the Edit4 list, starting at 0, Series.
    for (int k = 1; k <= EqMaxSections; ++k) design_.SectionKind[k] = delay ? 2 : 0;

    const std::string impedanceUnit = FieldText(DimBlock->ImpedanceUnit);
    if (delay) {
        setWindowTitle("Delay Equalizer");
        ui_->Dimen->setText(Text(FormatText("Dimensions are in %s, %ss, and %s", FrequencyUnit().c_str(),
                                            impedanceUnit.c_str(), TimeUnit().c_str())));
        // The rows must stay in the order of the EqMode values, because ReadSection takes the row
        // index as the mode and ShowFields sets the row from it.
        ui_->Edit4->addItems({"Auto", "Manu.", "Opt."});
    } else {
        setWindowTitle("Amplitude Equalizer");
        ui_->Dimen->setText(
            Text(FormatText("Dimensions are in %s and %ss", FrequencyUnit().c_str(), impedanceUnit.c_str())));
        // The row index is stored as the section kind: 0 Series, 1 Shunt, 2 Const.
        ui_->Edit4->addItems({"Series", "Shunt", "Const."});
    }
    // The band edges decide which data points are used, so they have a handler that loads the data
    // again; the other fields leave the points alone.
    for (QLineEdit* edit : {ui_->Edit1, ui_->Edit2})
        connect(edit, &QLineEdit::editingFinished, this, &TEQ_DES::UpdateFreq);
    for (QLineEdit* edit : {ui_->Edit3, ui_->Edit5, ui_->Edit6, ui_->Edit7, ui_->Edit8})
        connect(edit, &QLineEdit::editingFinished, this, &TEQ_DES::UpdateData);
    connect(ui_->Edit4, &QComboBox::activated, this, &TEQ_DES::UpdateData);
    connect(ui_->Load, &QPushButton::clicked, this, &TEQ_DES::LoadClick);
    connect(ui_->Calc, &QPushButton::clicked, this, &TEQ_DES::CalcClick);
    connect(ui_->Delete, &QPushButton::clicked, this, &TEQ_DES::DeleteClick);
    connect(ui_->Finished, &QPushButton::clicked, this, &TEQ_DES::FinishedClick);
    connect(ui_->BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui_->BitBtn2, &QPushButton::clicked, this, &TEQ_DES::BitBtn2Click);

    // Loading comes before showing, because it can move the band edges onto sweep points and the
    // fields should show the moved values.
    LoadData(false);
    ShowFields();
    Plot();
}

TEQ_DES::~TEQ_DES() = default;

// ---------------------------------------------------------------- fields

void TEQ_DES::ShowFields()
{
    const QSignalBlocker blockCombo(ui_->Edit4);
    CheckIndex(*ui_->RadioGroup1, "RadioGroup1", dataSource_);
    CheckIndex(*ui_->OutPut, "OutPut", finalCircuit_);
    const double ff = DimBlock->FrequencyFactor;
    const double tf = DimBlock->TimeFactor;
    const std::string fUnit = FrequencyUnit();
    ui_->Panel1->setText(Text(FormatText(" Start Frequency (%s):", fUnit.c_str())));
    ui_->Edit1->setText(FieldValue("%10s", design_.BandStart, ff, 5));
    ui_->Panel2->setText(Text(FormatText(" Stop Frequency (%s):", fUnit.c_str())));
    ui_->Edit2->setText(FieldValue("%10s", design_.BandStop, ff, 5));
    ui_->Panel3->setText(Text(FormatText(" Impedance (%s):", FieldText(DimBlock->ImpedanceUnit).c_str())));
    ui_->Edit3->setText(FieldValue("%10s", design_.SystemImpedance, DimBlock->ImpedanceFactor, 5));

    // Edit5 to Edit8 change meaning with the design type and mode. In Auto mode Edit5 holds the
    // number of sections; otherwise it holds the number of the section shown. Edit8 is an order
    // for delay and a bandwidth for amplitude. ReadSection must keep to the same meanings.
    const int k = activeSection_;
    const QList<QLineEdit*> sectionEdits = {ui_->Edit6, ui_->Edit7, ui_->Edit8};
    if (design_.DesignType == DelayEqualizerType) {
        ui_->Panel4->setText(" Mode(A)uto/(M)an/(O)pt:");
        ui_->Edit4->setCurrentIndex(design_.DelayMode);
        if (design_.DelayMode == EqMode::Auto) {
            ui_->Panel5->setText(" Number of 2nd order Secs.:");
            ui_->Edit5->setText(Text(FormatText("%d", design_.SectionCount)));
            for (QLabel* panel : {ui_->Panel6, ui_->Panel7, ui_->Panel8}) panel->setText(" ********");
            // The optimiser sets the sections in Auto mode, so their fields are blanked out and
            // locked; the other modes unlock them again.
            for (QLineEdit* edit : sectionEdits) {
                edit->setText(" 0.0 ");
                edit->setEnabled(false);
            }
            return;
        }
        for (QLineEdit* edit : sectionEdits) edit->setEnabled(true);
        ui_->Panel5->setText(" Currently Active Sec.:");
        ui_->Edit5->setText(Text(FormatText("%d", k)));
        ui_->Panel6->setText(Text(FormatText(" Equalizer Freq (%s):", fUnit.c_str())));
        ui_->Edit6->setText(FieldValue("%-6s", design_.SectionFreq[k], ff, 4));
        ui_->Panel7->setText(Text(FormatText(" Delay (%s):", TimeUnit().c_str())));
        // The time factor works the other way round from the frequency factor: it is display units
        // per second, so its inverse goes in as the factor to base units. With 1e9, a stored 2e-9
        // s shows as 2.
        ui_->Edit7->setText(FieldValue("%-6s", design_.SectionValue[k], 1.0 / tf, 4));
        ui_->Panel8->setText(" 1st or 2nd Order (1/2):");
        ui_->Edit8->setText(Text(FormatText("%d", design_.SectionKind[k])));
        return;
    }
    for (QLineEdit* edit : sectionEdits) edit->setEnabled(true);
    ui_->Panel4->setText(" Series, Shunt, Const:");
    ui_->Edit4->setCurrentIndex(std::clamp(design_.SectionKind[k], 0, 2));
    ui_->Panel5->setText(" Currently Active Sec.:");
    ui_->Edit5->setText(Text(FormatText("%d", k)));
    ui_->Panel6->setText(Text(FormatText(" Equalizer Freq (%s):", fUnit.c_str())));
    ui_->Edit6->setText(FieldValue("%-6s", design_.SectionFreq[k], ff, 4));
    ui_->Panel7->setText(" Equalizer dB:");
    ui_->Edit7->setText(FieldValue("%-6s", design_.SectionValue[k], 1.0, 4));
    ui_->Panel8->setText(Text(FormatText(" Equalizer BW(%s):", fUnit.c_str())));
    ui_->Edit8->setText(FieldValue("%-6s", design_.SectionBandwidth[k], ff, 4));
}

// Returns true when both the band and the section were taken. With report set, a refusal is told
// to the user; without it, the caller learns of it only from the result.
bool TEQ_DES::ReadFields(bool report)
{
    dataSource_ = CheckedIndex(*ui_->RadioGroup1, "RadioGroup1", 3);
    // Flat data leaves the delay designer nothing to design automatically; any amplitude
    // section builds alone, so its kind stays the user's.
    if (dataSource_ == 2 && design_.DesignType == DelayEqualizerType) {
        const QSignalBlocker blockCombo(ui_->Edit4);
        // Row 1 is the manual mode; it replaces Opt. as well as Auto.
        ui_->Edit4->setCurrentIndex(1);
    }
    finalCircuit_ = CheckedIndex(*ui_->OutPut, "OutPut", 2);
    // Reported: the first refusal ends the reading. Quiet: the band and the section are
    // taken each on its own, so a new band needs no finished section.
    const bool band = ReadBand(report);
    if (report && !band)
        return false;
    // ReadSection stands first so that it runs even after a refused band; with the operands
    // swapped, the short circuit would skip it.
    return ReadSection(report) && band;
}

// Takes the three values together or not at all: they are read into locals and stored only after
// every check has passed.
bool TEQ_DES::ReadBand(bool report)
{
    const double ff = DimBlock->FrequencyFactor;
    double start = design_.BandStart;
    double stop = design_.BandStop;
    // Held here until Finished: a cancelled design leaves the impedance alone.
    double impedance = design_.SystemImpedance;
    FieldReader read(report);
    read.Number(ui_->Edit1, LabelName(ui_->Panel1), FrequencyFromZero, ff, start)
        .Number(ui_->Edit2, LabelName(ui_->Panel2), FieldRanges::Frequency, ff, stop);
    // The edges are compared only if both were read, so a field already refused does not draw a
    // second complaint. Equal edges are refused too.
    if (read.Ok() && !(stop > start))
        read.Refuse(ui_->Edit2, LabelName(ui_->Panel2).toStdString() + " must be above the start frequency");
    read.Number(ui_->Edit3, LabelName(ui_->Panel3), FieldRanges::Impedance, DimBlock->ImpedanceFactor, impedance);
    if (!read.Ok())
        return false;
    design_.BandStart = start;
    design_.BandStop = stop;
    design_.SystemImpedance = impedance;
    return true;
}

// Reads the values of the section shown and then moves to the section number typed. A refusal
// returns before anything is stored in the design.
bool TEQ_DES::ReadSection(bool report)
{
    const double ff = DimBlock->FrequencyFactor;
    const int k = activeSection_;
    FieldReader read(report);
    int32_t typed = activeSection_;
    if (design_.DesignType == DelayEqualizerType) {
        const int32_t mode = std::clamp(ui_->Edit4->currentIndex(), 0, 2);
        if (mode == EqMode::Auto) {
            // Edit5 is the section count here, and this is the one mode in which reading can lower
            // it.
            typed = design_.SectionCount;
            if (!read.Count(ui_->Edit5, LabelName(ui_->Panel5), 1, EqMaxSections, typed, TooManySections()).Ok())
                return false;
            design_.DelayMode = mode;
            design_.SectionCount = typed;
            // Keeps the active section within the new count: with section 5 active and 3 typed,
            // section 3 becomes active.
            activeSection_ = std::min(activeSection_, typed);
            return true;
        }
        double f = 0.0;
        double delay = design_.SectionValue[k];
        int32_t order = design_.SectionKind[k];
        read.Count(ui_->Edit5, LabelName(ui_->Panel5), 1, EqMaxSections, typed, TooManySections())
            .Number(ui_->Edit6, LabelName(ui_->Panel6), FrequencyFromZero, ff, f);
        // The typed values belong to the section shown; the typed number picks the next one.
        if (read.Ok() && f != 0.0)
            read.Number(ui_->Edit7, LabelName(ui_->Panel7), Delay, 1.0 / DimBlock->TimeFactor, delay)
                .Whole(ui_->Edit8, LabelName(ui_->Panel8), 1, 2, order);
        if (!read.Ok())
            return false;
        design_.DelayMode = mode;
        if (f != 0.0) {
            // The values go to section k before the active number changes. With section 2 shown
            // and 3 typed in Edit5, the fields are stored in section 2 and ShowFields then brings
            // up section 3.
            design_.SectionFreq[k] = f;
            design_.SectionValue[k] = delay;
            design_.SectionKind[k] = order;
            activeSection_ = typed;
        }
    } else {
        double f = design_.SectionFreq[k];
        double loss = design_.SectionValue[k];
        double bandwidth = design_.SectionBandwidth[k];
        read.Count(ui_->Edit5, LabelName(ui_->Panel5), 1, EqMaxSections, typed, TooManySections())
            .Number(ui_->Edit6, LabelName(ui_->Panel6), FieldRanges::Frequency, ff, f)
            .Number(ui_->Edit7, LabelName(ui_->Panel7), FieldRanges::Level, loss)
            .Number(ui_->Edit8, LabelName(ui_->Panel8), FieldRanges::Frequency, ff, bandwidth);
        if (!read.Ok())
            return false;
        design_.SectionKind[k] = std::clamp(ui_->Edit4->currentIndex(), 0, 2);
        design_.SectionFreq[k] = f;
        design_.SectionValue[k] = loss;
        design_.SectionBandwidth[k] = bandwidth;
        activeSection_ = typed;
    }
    // Picking a section beyond the end extends the list: with 2 sections and 4 typed, the count
    // becomes 4. A lower number leaves the count as it is.
    design_.SectionCount = std::max(design_.SectionCount, activeSection_);
    return true;
}

// ---------------------------------------------------------------- data

void TEQ_DES::SetDataPoint(int j, double f, double value)
{
    design_.DataFreq[j] = f;
    design_.DataValue[j] = value;
    design_.Response[j] = value;
}

// With prompt unset nothing is asked and no message appears, which is how the field handlers and
// the constructor call it. A file is then not read again; its points already in memory are cut to
// the band.
int TEQ_DES::LoadData(bool prompt)
{
    switch (dataSource_) {
    case 0:
        return LoadAnalysis(prompt);
    case 1:
        if (prompt)
            return LoadFile();
        CutFileToBand();
        return 0;
    default:
        return LoadFlat(prompt);
    }
}

int TEQ_DES::LoadAnalysis(bool prompt)
{
    const ANAPARAM& ana = *AnaBlock;
    const bool delay = design_.DesignType == DelayEqualizerType;
    // A refusal empties the data, so the plots draw no curve, and speaks only if the user pressed
    // Load.
    auto refuse = [&](const char* why) {
        design_.DataCount = 0;
        if (prompt)
            ShowSystemMessage(why);
        return 1;
    };
    if (!ana.AnalysisValid || ana.PointCount < 2 || ana.PointCount > MaxSweepPoints)
        return refuse("Current Analysis not Valid, Resweep Circuit");
    int trace = 0;
    // Takes the first trace between two different ports whose domain suits the design, delay or
    // dB; reflection traces have equal ports and are passed over.
    for (int t = 1; t <= 30 && trace == 0; ++t) {
        const TraceRecord& r = ana.Trace[t];
        if (r.FirstPort != r.SecondPort &&
            r.TraceDomain == (delay ? TraceDomainCode::Delay : TraceDomainCode::Db))
            trace = t;
    }
    if (trace == 0)
        return refuse(delay ? "The analysis has no transmission trace in delay" : "The analysis has no transmission trace in dB");
    const int n = ana.PointCount;
    double step = ana.StepFreq;
    // Without a positive stored step, the distance between the first two points stands in for it.
    if (!(step > 0.0))
        step = ana.Point[2].Frequency - ana.Point[1].Frequency;
    // Moves the start onto a sweep point less than 0.95 of a step away, taking the lowest. With
    // points at 100, 110, 120 and a start of 107, the point 100 is 7 away, under 9.5, and is
    // taken. A start of 110 stays, since 100 is a full step away; that is why the limit lies below
    // one step.
    for (int i = 1; i <= n; ++i) {
        if (std::fabs(ana.Point[i].Frequency - design_.BandStart) < 0.95 * step) {
            design_.BandStart = ana.Point[i].Frequency;
            design_.DataFirst = i;
            break;
        }
    }
    // The stop is searched from the top, so it moves outwards as well: with points every 10 up to
    // 150, a stop of 133 becomes 140, because 150 is 17 away.
    for (int i = n; i >= 1; --i) {
        if (std::fabs(ana.Point[i].Frequency - design_.BandStop) < 0.95 * step) {
            design_.BandStop = ana.Point[i].Frequency;
            design_.DataLast = i;
            break;
        }
    }
    const int first = design_.DataFirst, last = design_.DataLast;
    if (first < 1 || last > n || last - first + 1 < 2)
        return refuse("No sweep points lie in the band");
    design_.DataCount = last - first + 1;
    // Copies the band's stretch of the sweep to the front of the data arrays, so the data run from
    // 1 to DataCount wherever the band lies in the sweep.
    for (int j = 1; j <= design_.DataCount; ++j)
        SetDataPoint(j, ana.Point[first + j - 1].Frequency, ana.Trace[trace].Values[first + j - 1]);
    return 0;
}

int TEQ_DES::LoadFile()
{
    const std::string prompt =
        FormatText("FileName (8.3): File format is [%s %s]", FrequencyUnit().c_str(), TimeUnit().c_str());
    std::string name = AskValue("Input Filename", prompt);
    // A name of blanks alone works out: the search gives npos, which erases the whole text, and in
    // the next line npos + 1 wraps to 0. The empty name then counts as a cancelled prompt, and the
    // data stay as they were.
    name.erase(0, name.find_first_not_of(" \t"));
    name.erase(name.find_last_not_of(" \t\r\n") + 1);
    if (name.empty())
        return 1;
    std::error_code error;
    if (!std::filesystem::is_regular_file(name, error)) {
        ShowSystemMessage("Can not open requested file!");
        return 1;
    }
    const bool delay = design_.DesignType == DelayEqualizerType;
    const EqDataFileResult read =
        ReadEqualiserDataFile(name, DimBlock->FrequencyFactor, delay ? DimBlock->TimeFactor : 0.0);
    if (!read.refusal.empty()) {
        ShowSystemMessage(read.refusal);
        return 1;
    }
    const int n = static_cast<int>(read.points.size());
    // The points from the file count from 0, the design's arrays from 1.
    for (int j = 1; j <= n; ++j) SetDataPoint(j, read.points[j - 1].frequency, read.points[j - 1].value);
    // The band becomes the whole range of the file, replacing whatever was typed before.
    design_.BandStart = read.points.front().frequency;
    design_.BandStop = read.points.back().frequency;
    design_.DataCount = n;
    design_.DataFirst = 1;
    design_.DataLast = n;
    return 0;
}

// Narrows the points in memory to the band, with the same 0.95 step rule as LoadAnalysis. The
// points outside are overwritten or dropped from the count, so a wider band typed later does not
// bring them back; the file must be loaded again.
void TEQ_DES::CutFileToBand()
{
    const int n = design_.DataCount;
    if (n < 2)
        return;
    const double step = design_.DataFreq[2] - design_.DataFreq[1];
    int first = 0, last = 0;
    for (int i = 1; i <= n && first == 0; ++i)
        if (std::fabs(design_.DataFreq[i] - design_.BandStart) < 0.95 * step)
            first = i;
    for (int i = n; i >= 1 && last == 0; --i)
        if (std::fabs(design_.DataFreq[i] - design_.BandStop) < 0.95 * step)
            last = i;
    // An edge that matches no point falls back to the end of the data, and the band edge is then
    // set to that point.
    if (first == 0)
        first = 1;
    if (last == 0)
        last = n;
    // A cut that would leave fewer than two points is not made; data and band stay as they are.
    if (last - first + 1 < 2)
        return;
    design_.BandStart = design_.DataFreq[first];
    design_.BandStop = design_.DataFreq[last];
    // Moving the points down in place works because the source index is never below the target.
    // With first = 3 and last = 7, points 3 to 7 land in 1 to 5, read in rising order before they
    // are overwritten.
    for (int j = 1; j <= last - first + 1; ++j)
        SetDataPoint(j, design_.DataFreq[first + j - 1], design_.DataValue[first + j - 1]);
    design_.DataFirst = first;
    design_.DataLast = last;
    design_.DataCount = last - first + 1;
}

int TEQ_DES::LoadFlat(bool prompt)
{
    if (prompt) {
        const std::string answer = AskValue("Input start and stop frequencies",
                                            FormatText("Start,Stop  (%s):", FrequencyUnit().c_str()));
        double start = 0.0, stop = 0.0;
        // The finite checks are needed because %lf also accepts "inf" and "nan". The comma must
        // follow the first number directly, so "1 ,2" is refused.
        if (std::sscanf(answer.c_str(), "%lf,%lf", &start, &stop) == 2 && std::isfinite(start) &&
            std::isfinite(stop) && start >= 0.0 && stop > start) {
            design_.BandStart = start * DimBlock->FrequencyFactor;
            design_.BandStop = stop * DimBlock->FrequencyFactor;
        } else if (answer.find_first_not_of(" \t") != std::string::npos) {
            ShowSystemMessage("Type the start and stop frequencies as start,stop with start below stop");
        }
    }
    design_.DataCount = 51;
    design_.DataFirst = 1;
    design_.DataLast = 51;
    // Fifty-one zero points, each 2 % of the band apart: k = 0 falls on the start, k = 25 on the
    // middle, k = 50 on the stop.
    for (int k = 0; k <= 50; ++k)
        SetDataPoint(k + 1, design_.BandStart + 0.02 * k * (design_.BandStop - design_.BandStart), 0.0);
    design_.DelayMode = EqMode::Manual;
    return 0;
}

// ---------------------------------------------------------------- handlers

void TEQ_DES::UpdateFreq()
{
    // Filling or disabling fields can move the focus, which makes an edit report that its editing
    // has finished; the flag stops that from starting a second reading.
    if (reading_)
        return;
    reading_ = true;
    // Moving between fields says nothing: a refused entry stays as typed for Calc to name.
    if (ReadFields(false))
        ShowFields();
    // Runs even after a refusal, because a quiet reading may have taken a new band while it
    // refused the section.
    LoadData(false);
    Plot();
    reading_ = false;
}

// Leaves the loaded points and the response alone, so the curve stays that of the last load or
// calculation until Calc runs.
void TEQ_DES::UpdateData()
{
    if (reading_)
        return;
    reading_ = true;
    if (ReadFields(false))
        ShowFields();
    Plot();
    reading_ = false;
}

void TEQ_DES::LoadClick()
{
    dataSource_ = CheckedIndex(*ui_->RadioGroup1, "RadioGroup1", 3);
    // Loading from the analysis starts again from the full sweep, dropping a band typed earlier.
    if (dataSource_ == 0) {
        design_.BandStart = AnaBlock->StartFreq;
        design_.BandStop = AnaBlock->StopFreq;
    }
    LoadData(true);
    ShowFields();
    Plot();
}

// The namespace must be written out: inside the class the bare name would find this method itself.
int TEQ_DES::Evaluate() { return corvane::Evaluate(design_); }

// Runs the optimiser on design_ and draws its progress through the callback. PlotDelay does not
// clear the picture, so the successive curves lie over one another until Plot starts a fresh one.
int TEQ_DES::AutoDesign()
{
    const BusyCursor busy;
    const ButtonsDisabled buttons(*this);
    return corvane::AutoDesign(design_, [this] {
        PlotDelay();
        PumpMessages();
    });
}

// Reads the fields and calculates the sections; 0 means success. With shown set it is the user's
// own Calc, which reports refusals and draws progress. Without it, it is a silent trial for
// SectionsBuild.
int TEQ_DES::DesignSections(bool shown)
{
    reading_ = true;
    const bool read = ReadFields(shown);
    reading_ = false;
    if (!read)
        return 1;
    const bool delay = design_.DesignType == DelayEqualizerType;
    autoRun_ = delay && (design_.DelayMode == EqMode::Auto || design_.DelayMode == EqMode::Optimise) ? 1 : 0;
    design_.SectionCount = std::max(design_.SectionCount, activeSection_);
    // Manual delay sections and all amplitude sections are evaluated as typed, with no optimiser
    // run.
    if (!(delay && autoRun_))
        return Evaluate();
    // A trial that differs from the optimised Calc in impedance alone reuses that result with the
    // new impedance, which spares a long optimiser run for each impedance tried.
    if (!shown && optimised_ && SameButImpedance(design_, optimised_->read)) {
        const double impedance = design_.SystemImpedance;
        design_ = optimised_->designed;
        design_.SystemImpedance = impedance;
        return 0;
    }
    // Kept before the optimiser overwrites design_, because later trials are compared with the
    // values as read, not with the result.
    const auto asRead = std::make_unique<const EqualiserDesign>(design_);
    const int result = shown ? AutoDesign() : corvane::AutoDesign(design_, {});
    if (shown && result == 0)
        optimised_ = std::make_unique<const Optimised>(Optimised{*asRead, design_});
    return result;
}

void TEQ_DES::CalcClick()
{
    const bool builds = SectionsBuild([this] { return DesignSections(true); });
    // The remembered result serves the trials of one press only and is dropped whether or not the
    // sections build.
    optimised_.reset();
    if (builds) {
        Plot();
        // Opens the way for Finished. A refused Calc does not clear the flag set by an earlier
        // one.
        calculated_ = 1;
    }
}

// Calls design, then checks that the resulting sections can be made of real parts. CalcClick
// passes a full calculation, FinishedClick a function that changes nothing, so the sections are
// judged as they stand. Returns true when they build.
bool TEQ_DES::SectionsBuild(const std::function<int()>& design)
{
    const auto heldOpened = std::make_unique<const Sections>(Sections{design_, activeSection_});
    const Sections& opened = *heldOpened;
    // A trial is this Calc from the sections as they were, its own sections put back.
    const auto trial = [this, &opened] {
        // A trial must leave no trace in the dialog, so the sections of the moment are saved here
        // and put back after the judgement.
        const auto now = std::make_unique<Sections>(Sections{design_, activeSection_});
        design_ = opened.design;
        activeSection_ = opened.active;
        const int result = DesignSections(false) == 0 ? WriteSectionsToJudge() : 1;
        design_ = now->design;
        activeSection_ = now->active;
        return result;
    };
    // Tells the two failures apart: a design that was never made needs no undoing below, while one
    // that was made but does not build does.
    bool designed = false;
    const auto judged = [this, &design, &designed] {
        designed = design() == 0;
        return designed ? WriteSectionsToJudge() : 1;
    };
    // Nothing reaches the design blocks before Finished keeps the sections.
    const BlockSnapshot blocks;
    const bool builds = CalcKeepingBuildableParts(judged, trial, [this, &opened](const UnbuildablePart& part) {
        return FieldsMoving(part, opened.active);
    });
    // Restored on success too, since judging has overwritten the circuit and the impedance in the
    // shared blocks.
    blocks.Restore();
    if (designed && !builds) {
        design_ = opened.design;
        activeSection_ = opened.active;
        Plot(); // the optimiser drew the sections it was refused
    }
    return builds;
}

// Gives the reference frequency the kept circuit will have: joined sections take that of the
// existing circuit, a circuit of their own takes the middle of the band. For a band from 100 to
// 200 MHz that is 150 MHz. It must agree with what FinishedClick sets.
double TEQ_DES::KeptRefFrequency() const
{
    const bool join = CheckedIndex(*ui_->OutPut, "OutPut", 2) == 0;
    return join ? CircuitBlock->RefFrequency : (design_.BandStart + design_.BandStop) / 2.0;
}

// Overwrites the shared circuit and impedance, so the caller must hold a BlockSnapshot and restore
// it. The sections are built in a separate circuit first; a failed build returns 1 with the blocks
// unchanged.
int TEQ_DES::WriteSectionsToJudge()
{
    auto sections = std::make_unique<CIRCUIT>();
    if (BuildCircuit(design_, *sections, KeptRefFrequency(), SpecBlock->CenterFrequency) != 0)
        return 1;
    *CircuitBlock = *sections;
    SpecBlock->SystemImpedance = design_.SystemImpedance;
    return 0;
}

// The shown section's own fields move its parts, the likelier way first; every
// capacitor scales inversely with the impedance. The optimiser's sections, and any
// other section, move with the design alone.
std::vector<MovingField> TEQ_DES::FieldsMoving(const UnbuildablePart& part, int shownSection) const
{
    const DIMSET& dim = *DimBlock;
    const bool delay = design_.DesignType == DelayEqualizerType;
    std::vector<MovingField> fields;
    const int k = part.branch;
    // The fields show one section, so they can help only a part of that section. In Auto mode they
    // are locked and offer nothing.
    if (k == shownSection && !(delay && design_.DelayMode == EqMode::Auto)) {
        const SectionMove move = MoveOfPart(design_, k, part);
        // The limits are given in display units, like the typed text: the delay ceiling of 1 s
        // becomes 1e9 with a time factor of 1e9, while dB needs no factor.
        const MovingField value = delay ? MovingField{ui_->Edit7, LabelName(ui_->Panel7), move.value, Delay.low,
                                                      Delay.high * dim.TimeFactor}
                                        : MovingField{ui_->Edit7, LabelName(ui_->Panel7), move.value,
                                                      FieldRanges::Level.low, FieldRanges::Level.high};
        const MovingField bandwidth{ui_->Edit8, LabelName(ui_->Panel8), move.bandwidth, 0.0,
                                    FieldRanges::Frequency.high / dim.FrequencyFactor};
        const std::array<MovingField, 2> order = move.bandwidthFirst ? std::array{bandwidth, value}
                                                                     : std::array{value, bandwidth};
        for (const MovingField& field : order) {
            // A direction of 0 means that the field does not move this part, so it is left out.
            if (field.towards != 0) {
                fields.push_back(field);
            }
        }
        // Then each the other way, where the likelier way builds nothing.
        for (std::size_t i = 0, n = fields.size(); i < n; ++i) {
            MovingField other = fields[i];
            other.towards = -other.towards;
            fields.push_back(other);
        }
    }
    // Lowering the impedance enlarges the capacitors: from 50 to 25 ohms each one doubles. That
    // can cure a capacitor that is too small, in whichever section it lies.
    if (part.fault == PartFault::SmallCapacitor) {
        fields.push_back({ui_->Edit3, LabelName(ui_->Panel3), -1, FieldRanges::Impedance.low,
                          FieldRanges::Impedance.high / dim.ImpedanceFactor});
    }
    return fields;
}

void TEQ_DES::DeleteClick()
{
    // What the panel shows belongs to the active section before the list moves, so a
    // deleted section cannot come back from the panel.
    reading_ = true;
    ReadFields(false);
    reading_ = false;
    // No selected row removes section 1.
    const int removed = std::max(ui_->ListBox1->currentRow(), 0) + 1;
    const int count = design_.SectionCount;
    if (removed <= count) {
        // Closes the gap by moving later sections down one place. Deleting 2 of 3 copies section 3
        // into place 2, clears place 3 and leaves a count of 2. Deleting the last section skips
        // the loop and only clears it.
        for (int k = removed; k < count; ++k) {
            design_.SectionFreq[k] = design_.SectionFreq[k + 1];
            design_.SectionValue[k] = design_.SectionValue[k + 1];
            design_.SectionBandwidth[k] = design_.SectionBandwidth[k + 1];
            design_.SectionKind[k] = design_.SectionKind[k + 1];
        }
        design_.SectionFreq[count] = 0.0;
        design_.SectionValue[count] = 0.0;
        design_.SectionBandwidth[count] = 0.0;
        // The freed place gets the same starting kind as in the constructor, ready for a section
        // added later.
        design_.SectionKind[count] = design_.DesignType == DelayEqualizerType ? 2 : 0;
        // The last section is cleared rather than removed: one section always exists.
        design_.SectionCount = std::max(count - 1, 1);
        // The active section may have been the one that dropped off the end.
        activeSection_ = std::min(activeSection_, design_.SectionCount);
    }
    ShowFields();
    Plot();
    // The response is worked out again only for sections the design rules accept; a cleared
    // section has a frequency of 0.
    if (EqualiserRefusal(design_).empty())
        Evaluate();
}

// Turns the calculated sections into the design and closes the dialog. Either they are put into
// the existing circuit, or they become a circuit of their own. Each early return before that
// leaves the dialog open with the existing design in place.
void TEQ_DES::FinishedClick()
{
    // Nothing calculated, nothing to build: the same as Cancel.
    if (calculated_ != 1) {
        reject();
        return;
    }
    // The sections may have changed since Calc: they are kept only where they build.
    if (!SectionsBuild([] { return 0; }))
        return;
    finalCircuit_ = CheckedIndex(*ui_->OutPut, "OutPut", 2);
    CIRCUIT& circuit = *CircuitBlock;
    auto sections = std::make_unique<CIRCUIT>();
    if (BuildCircuit(design_, *sections, circuit.RefFrequency, SpecBlock->CenterFrequency) != 0)
        return;
    const int m = design_.SectionCount;
    SPECDAT& spec = *SpecBlock;
    if (finalCircuit_ == 0) {
        // Room is checked for all sections before the first goes in, so the circuit never ends up
        // with only some of them.
        if (!RoomForBranches(m, &circuit))
            return;
        // Each section goes in at the same place and pushes the earlier ones back, so they are
        // inserted from last to first. With three sections the order of insertion is 3, 2, 1 and
        // the circuit reads 1, 2, 3.
        for (int k = m; k >= 1; --k) InsertBranch(0, sections->Branch[k], &circuit);
        spec.DesignType = JoinedTwoPortType;
    } else {
        circuit = *sections;
        circuit.RefFrequency = (design_.BandStart + design_.BandStop) / 2.0;
        const bool delay = design_.DesignType == DelayEqualizerType;
        // Delay and amplitude sections share the specification arrays: section 1 is stored at
        // index 0 for delay and at index 10 for amplitude. All EqMaxSections places are written,
        // so values of an earlier, longer design do not linger.
        const int base = delay ? 0 : 10;
        for (int k = 1; k <= EqMaxSections; ++k) {
            spec.EqCenterFreq[base + k - 1] = design_.SectionFreq[k];
            spec.EqDelayOrLoss[base + k - 1] = design_.SectionValue[k];
            spec.EqBandwidth[base + k - 1] = design_.SectionBandwidth[k];
        }
        (delay ? spec.DelayEqPresent : spec.AmplitudeEqPresent) = 1;
    }
    // Until this point the new impedance lived only in design_; it is taken over for both kinds of
    // output.
    spec.SystemImpedance = design_.SystemImpedance;
    accept();
}

void TEQ_DES::BitBtn2Click()
{
    OpenHelpPage(design_.DesignType == DelayEqualizerType ? DelayHelpPage : AmplitudeHelpPage);
}

// ---------------------------------------------------------------- plot

void TEQ_DES::Plot()
{
    plotLeft_ = 0;
    plotTop_ = 0;
    // The minimum size is known before the layout has run, which matters because the constructor
    // already plots.
    plotWidth_ = ui_->Image1->minimumWidth();
    plotHeight_ = ui_->Image1->minimumHeight();
    QPixmap image(plotWidth_, plotHeight_);
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the picture is handed to the label.
        QPainter canvas(&image);
        canvas.setPen(Qt::black);
        canvas.drawRect(0, 0, plotWidth_ - 1, plotHeight_ - 1);
        for (int i = 0; i <= 10; ++i) {
            canvas.drawLine(i * (plotWidth_ / 10), 0, i * (plotWidth_ / 10), plotHeight_);
            canvas.drawLine(0, i * (plotHeight_ / 10), plotWidth_, i * (plotHeight_ / 10));
        }
    }
    ui_->Image1->setPixmap(image);
    const double ff = DimBlock->FrequencyFactor;
    ui_->Start->setText(Text(FormatText("Start:%s %s", Readout(design_.BandStart / ff, 5, 10).c_str(), FrequencyUnit().c_str())));
    ui_->Stop->setText(Text(FormatText("Stop:%s %s", Readout(design_.BandStop / ff, 5, 10).c_str(), FrequencyUnit().c_str())));
    if (design_.DesignType == DelayEqualizerType)
        PlotDelay();
    else
        PlotAmplitude();
}

namespace {

// x of point i: the frequency's place between the first and the last point.
int PointX(const EqualiserDesign& d, int i, int left, int width)
{
    const int n = d.DataCount;
    const double span = d.DataFreq[n] - d.DataFreq[1];
    // A single point, or points all at one frequency, would divide by zero below; they go to the
    // left edge.
    if (i == 1 || !(span > 0.0))
        return left;
    // Points are placed by frequency, not by index, so uneven spacing is drawn true. With 400
    // pixels for 100 to 200 MHz, 125 MHz falls at x = 100.
    const int x = static_cast<int>(std::floor((width - left) * (d.DataFreq[i] - d.DataFreq[1]) / span)) + left;
    return std::min(x, width);
}

} // namespace

// Draws over the picture already in the label, so the caller decides when to clear it. Higher
// delay lies higher up, with the smallest value on the bottom edge.
void TEQ_DES::PlotDelay()
{
    const int n = design_.DataCount;
    const double tf = DimBlock->TimeFactor;
    const int h = plotHeight_ - plotTop_;
    double mean = 0.0, largest = 0.0, smallest = 0.0;
    SeriesStats(mean, largest, smallest, n, design_.Response.data());
    if (n < 1)
        largest = smallest = 0.0;
    if (FlatCurve(largest, smallest, 1.0 / tf))
        smallest = largest;
    // Delay per division, in seconds: a tenth of the spread, so the curve fills the height. A flat
    // curve gets one display unit per division, which avoids a division by zero and puts it on the
    // bottom edge.
    const double d = largest > smallest ? 0.1 * (largest - smallest) : 1.0 / tf;
    if (n >= 2) {
        QPixmap image = ui_->Image1->pixmap();
        QPainter canvas(&image);
        canvas.setPen(QPen(Qt::blue, 1));
        QPoint previous;
        for (int i = 1; i <= n; ++i) {
            // With a height of 300 and a spread of 20 ns, d is 2 ns; a point 5 ns above the
            // smallest rises 300 * 5 / 20 = 75 pixels, to y = 225.
            int y = plotHeight_ - static_cast<int>(std::floor(std::fabs(h * (design_.Response[i] - smallest) / (10.0 * d))));
            y = std::min(y, plotHeight_);
            if (i > 1)
                y = std::max(y, plotTop_);
            const QPoint point(PointX(design_, i, plotLeft_, plotWidth_), y);
            if (i > 1)
                canvas.drawLine(previous, point);
            previous = point;
        }
        // The painter must let go of the picture before the label takes it over.
        canvas.end();
        ui_->Image1->setPixmap(image);
    }
    ui_->Scale->setText(Text(FormatText("%s %s/div", Readout(d * tf, 5, 10).c_str(), TimeUnit().c_str())));
    ui_->Panel12->setText(" #  EQ Freq.   EQ Delay   Order");
    // The rows must stay in section order, because DeleteClick works out the section from the row
    // number.
    ui_->ListBox1->clear();
    for (int k = 1; k <= design_.SectionCount; ++k)
        ui_->ListBox1->addItem(Text(FormatText("%2d   %-8.3f    %-8.3f     %d", k,
                                               design_.SectionFreq[k] / DimBlock->FrequencyFactor,
                                               design_.SectionValue[k] * tf, design_.SectionKind[k])));
    ui_->Max->setText(Text(FormatText("Max=%s%s", Readout(largest * tf, 3, 6).c_str(), TimeUnit().c_str())));
    ui_->Var->setText(Text(FormatText("Var=%s%s", Readout((largest - smallest) * tf, 3, 6).c_str(), TimeUnit().c_str())));
}

// Works on magnitudes in dB and draws downwards: the smallest magnitude lies on the top edge, the
// largest on the bottom edge.
void TEQ_DES::PlotAmplitude()
{
    const int n = design_.DataCount;
    const int h = plotHeight_ - plotTop_;
    // Starting values that any real response replaces at the first point. With no points they
    // stay, which is why the scale and the readouts below test n first.
    double largest = -1e6, smallest = 1e6;
    for (int i = 1; i <= n; ++i) {
        largest = std::max(largest, std::fabs(design_.Response[i]));
        smallest = std::min(smallest, std::fabs(design_.Response[i]));
    }
    if (n >= 1 && FlatCurve(largest, smallest, 1.0))
        smallest = largest;
    const double d = n >= 1 && largest > smallest ? 0.1 * (largest - smallest) : 1.0;
    if (n >= 2) {
        QPixmap image = ui_->Image1->pixmap();
        QPainter canvas(&image);
        canvas.setPen(QPen(Qt::blue, 1));
        QPoint previous;
        for (int i = 1; i <= n; ++i) {
            // Adding the smallest magnitude to a negative response measures its distance from the
            // top. For -1 and -6 dB, smallest is 1 and d is 0.5, so -1 gives 0, the top, and -6
            // gives |-5| / 5, the full height.
            int y = static_cast<int>(std::floor(h * std::fabs((design_.Response[i] + smallest) / (10.0 * d)))) + plotTop_;
            y = std::min(y, plotHeight_);
            const QPoint point(PointX(design_, i, plotLeft_, plotWidth_), y);
            if (i > 1)
                canvas.drawLine(previous, point);
            previous = point;
        }
        canvas.end();
        ui_->Image1->setPixmap(image);
    }
    const double ff = DimBlock->FrequencyFactor;
    ui_->Scale->setText(Text(FormatText("%s dB/div", Readout(d, 5, 10).c_str())));
    ui_->Panel12->setText("  #   EQ Freq.    EQ dB    EQ Bw   Type");
    ui_->ListBox1->clear();
    for (int k = 1; k <= design_.SectionCount; ++k)
        ui_->ListBox1->addItem(Text(FormatText("%2d   %-8.3f     %-8.3f  %-8.3f  %d", k, design_.SectionFreq[k] / ff,
                                               design_.SectionValue[k], design_.SectionBandwidth[k] / ff,
                                               design_.SectionKind[k])));
    ui_->Max->setText(Text(FormatText("Max=%sdB", Readout(n >= 1 ? largest : 0.0, 3, 6).c_str())));
    ui_->Var->setText(Text(FormatText("Var=%sdB", Readout(n >= 1 ? largest - smallest : 0.0, 3, 6).c_str())));
}

} // namespace corvane
