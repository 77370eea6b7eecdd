#pragma once
// The order and band fields that the filter design dialogs read alike.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "design/Blocks.h"
#include "design/forms/EditNumbers.h"
#include "prototype/Prototype.h"

class QLabel;
class QString;
class QLineEdit;

namespace corvane {

// Each edit with the label that names it; a null edit is not read (a dialog without
// that field, or an order hidden by the pole placer).
struct BandFields {
    QLineEdit* order = nullptr;
    const QLabel* orderLabel = nullptr;
    QLineEdit* centre = nullptr;
    const QLabel* centreLabel = nullptr;
    QLineEdit* bandwidth = nullptr;
    const QLabel* bandwidthLabel = nullptr;
    QLineEdit* cutoff = nullptr;
    const QLabel* cutoffLabel = nullptr;
    QLineEdit* ripple = nullptr;
    const QLabel* rippleLabel = nullptr;
    // The orders the construction builds, and the message that names them.
    int lowestOrder = MinPrototypeOrder;
    int highestOrder = MaxPrototypeOrder;
    std::string orderMessage = PrototypeOrderMessage;
    // The transfer type checked: one read from the g-value table narrows the orders.
    int transferType = TransferChebyshev;
    // A construction's own widest band as a share of the centre, with its message (0:
    // none); it binds before twice the centre.
    double widestShare = 0.0;
    const char* widestShareMessage = nullptr;
};

// The orders a construction builds from `lowest` to `highest`, named by `message`; a
// transfer type read from the g-value table builds only the orders its table holds.
struct OrderRange {
    int lowest = MinPrototypeOrder;
    int highest = MaxPrototypeOrder;
    std::string message;
    bool fromTable = false; // the g-value table narrowed them
};
inline constexpr const char* TableOrderMessage =
    "Order must be from %d to %d for this transfer type: the G-Val data file holds no other!";
OrderRange OrdersOfTransfer(int transferType, int lowest, int highest, std::string message);
// The order rule's words, naming its range but no limit to type.
inline constexpr const char* TableOrderWords = "the G-Val data file holds orders of %d to %d only for this transfer type";
inline constexpr const char* OwnOrderWords = "only orders of %d to %d are taken";

// Order (1 .. 23, with the prototype's own message, or the construction's own range,
// narrowed to the g-value table's orders), the construction's own widest band, centre or cut-off frequency and
// bandwidth in display units, cut-off level and ripple in dB, into `spec`. A bandwidth
// of twice the centre or more is refused: the lower band edge would be at or below DC.
void ReadBandFields(FieldReader& read, const BandFields& fields, SPECDAT& spec);

// The orders ReadBandFields takes for `fields`.
OrderRange OrdersRead(const BandFields& fields);

// An order typed beyond the orders `fields` reads, judged at the end nearest it by the
// whole `calc` (RuleEndsFirst): the construction's own limit of the order binds first
// where it names one there; where the construction builds nothing there, the rule says
// so rather than naming the end. True when refused; false where the order is read as
// typed.
bool OrderEndFirst(const BandFields& fields, const std::function<int()>& calc);

// The construction's own `message` for a band wider than `share` of the centre (Hz),
// naming the widest band in the field's unit, rounded so that it passes typed back.
std::string WidestShareRefusal(const char* message, const QString& bandwidthName, double share, double centre);

// Refuses `bandwidth`, naming it and its limit, when the band of spec is twice its
// centre or wider; nothing when an earlier field was refused.
void CheckBandBelowTwiceCentre(FieldReader& read, QLineEdit* bandwidth, const QString& bandwidthName,
                               const QString& centreName, const SPECDAT& spec);
// That refusal's words for a centre of `centre` Hz.
std::string BandBelowTwiceCentreWords(const QString& bandwidthName, const QString& centreName, double centre);

// The widest band below twice the centre, as the bandwidth field shows it, where the
// fields (of one unit) hold a band at or beyond twice the centre; empty otherwise.
QString WidestBandBelowTwiceCentre(const QLineEdit& centre, const QLineEdit& bandwidth);

// A band typed at or beyond twice the centre (fields of one unit), where the
// construction's own band rule binds first: `calc` (the dialog's Calc up to the design it
// keeps; 0 built) is run quietly with the bandwidth at the widest below twice the centre,
// every block and field put back; where it refuses at the bandwidth naming a value, that
// message is shown there and true returned; where it builds nothing there, or cannot tell
// within the press, the rule says so at the bandwidth (`label` names it) and true is
// returned. False where the Calc as typed is to speak.
bool ConstructionBandFirst(const QLineEdit& centre, QLineEdit& bandwidth, const QLabel* label,
                           const std::function<int()>& calc);

// A Calc run quietly with one field at another value, every block, field and the cursor
// put back: what it returned and said, and where it left the cursor.
struct PressAt {
    int refused = 0;
    std::string said;
    bool atField = false;
    bool atOtherField = false; // the cursor left in another field
    bool outOfTime = false;    // the press had no time left after it
    bool namesValue() const { return said.find_first_of("0123456789") != std::string::npos; }
};
PressAt PressWithFieldAt(QLineEdit& field, const QString& value, const std::function<int()>& calc);

// What a Calc does with one field at the end a rule names.
enum class RuleEnd {
    Builds,      // a design is kept there
    NamesHere,   // refused at that field naming a value: the construction's own limit
    OtherSpeaks, // another field, a limit named elsewhere, or a prompt held, speaks
    Fails,       // refused at that field, or at none, naming nothing
    Undecided,   // the press ran out of time there
};
struct RuleEndJudged {
    RuleEnd verdict = RuleEnd::Builds;
    std::string said;
};
// `calc` run quietly with `value` in `field`, every block, field and the cursor put back.
RuleEndJudged JudgeRuleEnd(QLineEdit& field, const QString& value, const std::function<int()>& calc);

// `calc` run quietly with `value` in `field`, every block and field put back after: its
// message where it refused at that field naming a value, else nothing.
std::optional<std::string> RefusalAtField(QLineEdit& field, const QString& value, const std::function<int()>& calc);

// A rule about to refuse `field` naming `ends` (values as the field takes them, nearest
// the typed one first), judged at each by `calc`. Where the nearest is refused at the
// field naming a value, that refusal is shown; where an end builds nothing or cannot be
// judged within the press, the rule is told in `words` (which name no limit) with those
// ends (in `unit`, if any) and no promise. True where a refusal was shown; false where
// the rule is to speak as it does.
bool RuleEndsFirst(QLineEdit& field, const QLabel* label, const std::string& words, const std::vector<QString>& ends,
                   const std::function<int()>& calc, const std::string& unit = {});
// The rule told where ends of it do not build (`fails`) or were not judged in time.
std::string RuleEndsFailMessage(const QString& fieldName, const std::string& words,
                                const std::vector<std::string>& fails, const std::vector<std::string>& undecided);

// The ratios an even-order equal-ripple prototype's refusal of spec's ratio names, as
// the ratio field takes them (`taken`), nearest the typed ratio first; none where it
// takes it.
std::vector<QString> EvenOrderRatioEndsNamed(const SPECDAT& spec, const TakenRatios& taken = AnyRatio);
// That refusal judged first at the ends it names (RuleEndsFirst): `read` reads the
// dialog's fields into SpecBlock (0 read), `calc` is the dialog's Calc.
bool EvenOrderRatioFirst(QLineEdit& ratio, const QLabel* label, const std::function<int()>& read,
                         const std::function<int()>& calc, const TakenRatios& taken = AnyRatio);

// The same for a band narrower than `share` of the centre: "must be at least".
std::string NarrowestShareRefusal(const char* message, const QString& bandwidthName, double share, double centre);
// The narrowest band that share allows, as the bandwidth field takes it.
std::string NarrowestShareText(double share, double centre);

// The widest band a construction's share of the centre `centre` (base unit) allows, as
// the bandwidth field takes it: a text that read back lies within the share.
std::string WidestShareText(double share, double centre);

// The same as ConstructionBandFirst for any field typed beyond a range a shared rule
// names (the g-value table's ratios), where the construction's own rule on that field
// binds first: `calc` run quietly with `field` at `inside`, the nearest value the shared
// rule takes; its message shown there and true returned where it names a value.
bool ConstructionFirstAt(QLineEdit& field, const QString& inside, const std::function<int()>& calc);

// The g-value table's ratio rule judged at `inside`, its end nearest the ratio typed, by
// the whole `calc`: the construction's own limit of the ratio binds first where it names
// one there; where the construction builds nothing there, the rule says so rather than
// naming the end (RuleEndsFirst). True when refused.
bool TableRatioFirst(QLineEdit& ratio, const QLabel* label, const QString& inside, const std::function<int()>& calc);

// The nearest ratio an even order of the g-value table of `transferType` holds, as the
// ratio field takes it, where `order` reads even and `ratio` beyond them; empty otherwise.
QString TableRatioInside(const QLineEdit& order, const QLineEdit& ratio, int transferType);

// The termination ratio field says what its construction takes: 0 for a single
// termination, or above 0 where the construction needs two resistive ends.
inline constexpr const char* SingleOrTwoEndsRatioLabel = "Term. Ratio (0 for Single)";
inline constexpr const char* TwoEndsRatioLabel = "Term. Ratio (above 0)";
// The refusal of 0 at a field of that label.
inline constexpr const char* TwoEndsRatioMessage =
    "This construction needs two terminations: Term. Ratio (above 0) must be above 0!";
void LabelRatioField(QLabel* label, bool needsTwoEnds);
// The ratio a dialog opens with: a single termination left by another construction is
// not carried where this one refuses it; equal ends stand in for it.
double CarriedRatio(double ratio, bool needsTwoEnds);
// The ratio from 0 to 1e6 into `ratio`; 0 refused, naming the label shown, where the
// construction needs two ends.
void ReadRatioField(FieldReader& read, QLineEdit* edit, const QLabel* label, bool needsTwoEnds, double& ratio);

} // namespace corvane
