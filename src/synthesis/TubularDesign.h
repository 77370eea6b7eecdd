#pragma once
// Tubular band-pass and low-pass filters: slugs (low-impedance coaxial sections) in one
// round tube, coupled by gaps, with coils or high-impedance rods as inductors. The
// element design makes the resonator capacitors equal to one slug's; the dimension
// solver turns every branch into a slug, gap, rod or coil and stores its dimensions
// (inches) in TemBlock per branch.
//
// SPECDAT::TubularDim holds [0] tube inner diameter, [1] slug diameter, [2] coil-form
// diameter, [3] wire gauge (coils) or rod diameter (rods, 0 = asked per rod), [4] slug
// length, [5] end coil-form length, [6] centre coil-form length, [7] sleeve dielectric
// constant. LoZ holds the slug impedance, HiZ the rod impedance (0 = per rod), and
// SteppedLineValues the rod impedance per inductor (count in [0]).

#include <string>

#include "design/Blocks.h"
#include "design/BuildablePart.h"
#include "design/RefusalField.h"

namespace corvane {

namespace TubeDim {
enum : int { InnerDiameter = 0, SlugDiameter, FormDiameter, GaugeOrRod, SlugLength, EndForm, CentreForm, SleeveEr };
}

// Per-branch dimension slots run 1..30.
inline constexpr int MaxTubularBranches = 30;
inline constexpr const char* TooManyTubularBranchesMessage = "Tubular designs hold at most 30 branches!";
// A coaxial tubular of order N is 4N - 1 branches (N resonators, N + 1 couplings, their
// end matches folded in); its couplings are a narrow band's, which takes 2 poles or more.
inline constexpr int MaxCoaxialTubularOrder = (MaxTubularBranches + 1) / 4;
inline constexpr const char* CoaxialTubularOrderMessage = "Order of a coaxial tubular must be from 2 to 7!";
static_assert(MaxCoaxialTubularOrder == 7);
// The LC tubular's couplings too take 2 poles or more; its branches have no frame's slots.
inline constexpr const char* LcTubularOrderMessage = "Order of an LC tubular must be from 2 to 23!";
inline constexpr const char* SlugGeometryMessage = "Slug Diameter must be above 0 and below the Inner Diameter!";
inline constexpr const char* OutOfRangeMessage = "Out of Range, Use different slug diameter";
inline constexpr const char* RodOutOfRangeMessage = "Out of Range, Use different rod diameter";
inline constexpr const char* NoConvergenceMessage = "Values Will not Converge, Bandwidth Too Wide";
inline constexpr const char* DesignFailMessage = "<* Design Fail! - Change Circuit Impedance *>";
inline constexpr const char* SmallCapacitanceMessage = "Capacitance value too small for bandwidth!";
inline constexpr const char* LargerSlugsMessage = "Use Lower impedance, i.e. larger slugs <* Any Key *>";
inline constexpr const char* GaugeTooLargeMessage = "Wire gauge too large! <* Any Key *>";
inline constexpr const char* FormsTooShortMessage = "Coil Forms are too short! <* Any Key *>";
inline constexpr const char* FormsTooLongMessage = "Coil Forms are too long! <* Any Key *>";
inline constexpr const char* SlugFringeMessage =
    "Slug %d needs %.3f %s, less than the %.3f %s its two end fringes give alone: use a smaller slug diameter "
    "against the inner diameter (less fringe)%s <* Any Key *>";
inline constexpr const char* LongerSlugsAdvice = ", or longer slugs";
inline constexpr const char* SlugUsedByRodsMessage =
    "Slug %d is used up by the end capacitance of the rods beside it: use thinner rods (a higher rod impedance) "
    "<* Any Key *>";
inline constexpr const char* BandTooWideForTubularMessage =
    "Bandwidth (%s) too wide for a tubular band-pass at %.3f %s: its couplings leave a resonator capacitor "
    "negative!";
inline constexpr const char* NoTubularBandMessage =
    "Bandwidth (%s) too wide for a tubular band-pass at %.3f %s: its couplings leave a resonator capacitor "
    "negative, and at every narrower band too; change the design!";
inline constexpr const char* TubularWidestBandMessage =
    "Bandwidth (%s) must be at most %s for this tubular band-pass: a wider band leaves a resonator capacitor "
    "negative!";
inline constexpr const char* SlugsTooSmallMessage =
    "Slugs of %.3f %s are too small for the %.3f %s bandwidth: its resonators take at least %.3f %s; use longer "
    "slugs or a larger slug diameter against the inner diameter <* Any Key *>";
inline constexpr const char* RodTooShortMessage =
    "Rod %d would be %s %s long, less than the %s %s a shop can hold: the slugs beside it hold more inductance "
    "than its inductor needs; %s <* Any Key *>";
inline constexpr const char* RodTooShortSlugAdvice =
    "Slug Diameter (%s) must be at least %s in this tube (a lower slug impedance), or raise the External "
    "Impedance of the design";
inline constexpr const char* RodTooShortImpedanceAdvice =
    "no slug diameter a shop can make in this tube holds little enough: raise the External Impedance of the design";
// Said by the low-pass dialog, before the dimensions window opens on a frame whose rods
// come out too short at the typed impedance.
inline constexpr const char* ShortRodsImpedanceMessage =
    "External Impedance (%s) must be at least %s %s for the tube the dimensions window opens with: below it the "
    "slugs hold more inductance than the rods beside them need, and a rod comes out shorter than the %s %s a "
    "shop can hold";
inline constexpr const char* RodTooShortAdvice = "use a larger slug diameter against the inner diameter";
inline constexpr const char* CoilBelowOneTurnMessage =
    "Coil %d needs less than one turn at %.3f %s: the frequency is too high for coils, use Rod <* Any Key *>";

// The shortest slug, the narrowest coupling gap and the thinnest sleeve wall (slug to
// tube) a machine shop holds, inches (0.25 mm).
inline constexpr double MinTubularPart = 0.010;
inline constexpr const char* ThinSleeveMessage =
    "The slugs leave %.3f %s to the tube wall, less than the %.3f %s a shop can hold: use a smaller slug "
    "diameter against the inner diameter";
inline constexpr const char* ShortSlugMessage =
    "Slug %d is %.3f %s long, less than the %.3f %s a shop can hold: its capacitor needs no more at this slug "
    "diameter; use a smaller slug diameter against the inner diameter (a longer slug)";
inline constexpr const char* NarrowGapMessage =
    "Gap %d is %.3f %s, less than the %.3f %s a shop can hold: its coupling needs that capacitance between the "
    "slug faces; narrow the bandwidth or use a larger slug diameter";

// The least capacitance an LC tubular design may ask is the buildable-part rule's
// (LeastCapacitance): two conductors a bond wire thick (25 um) hold about
// 2 pi e0 r = 0.7 fF between them at their own spacing.
inline constexpr const char* TinyCapacitorMessage =
    "Capacitor %d of %s %s is below the %s %s any capacitor can be made to (the stray capacitance of its own "
    "connections): %s";
inline constexpr const char* TinyCapacitorImpedanceAdvice = "Internal Impedance (%s) must be at most %s %s";
inline constexpr const char* TinyCapacitorBandAdvice = "widen the Bandwidth or lower the Center Frequency";
inline constexpr const char* TinyCapacitorForcedAdvice = "force a larger capacitance or a lower impedance";

// Whether a message of the tube solve asks for another frame (a slug, gap, rod or coil
// made otherwise in the dimensions window) rather than another design.
bool FrameMessage(const std::string& text);

// The frame the tubular dimensions dialog leaves in SPECDAT: tube, slugs, coils or rods.
struct TubeFrame {
    double loZ = 0.0, hiZ = 0.0;
    double dims[8] = {};
    double rods[25] = {};
    char letter = 'I';
};
TubeFrame TubeFrameOf(const SPECDAT& s);
// The frame into `s`, with the internal impedance the dialog starts its solve from
// (TubeStartShare of the system impedance).
void SetTubeFrame(const TubeFrame& frame, SPECDAT& s);
inline constexpr double TubeStartShare = 0.1;

// Characteristic impedance (ohms) of a coaxial section, diameters in any one unit.
double CoaxImpedance(double outer, double inner, double er);
// End-fringe capacitance (F) of one slug end in a tube.
double SlugFringeCapacitance(double innerDiameter, double slugDiameter);
// Capacitance (F) of one slug of the given length: coaxial section plus both end fringes.
double SlugCapacitance(double innerDiameter, double slugDiameter, double slugLength, double er);
// Face capacitance (F) of two slug faces `gap` apart, with the part of the end fringe
// that the gap leaves.
double GapCapacitance(double innerDiameter, double slugDiameter, double gap, double er);

// The element network of a tubular band-pass (types 17 and 18) from the prototype in
// SpecBlock; 0 built, 1 after a failure message, or the field the message names
// (design/RefusalField.h: the bandwidth, the internal impedance).
int DesignTubularElements(int couplingType);
// While one lives, a band too wide for the tubular's couplings is refused at the
// bandwidth without the search for the widest band that builds: the trials of a search
// over other fields need only their outcome.
class OutcomeOnlyTrials {
public:
    OutcomeOnlyTrials();
    ~OutcomeOnlyTrials();
    OutcomeOnlyTrials(const OutcomeOnlyTrials&) = delete;
    OutcomeOnlyTrials& operator=(const OutcomeOnlyTrials&) = delete;

private:
    bool outer_;
};
// Takes the end capacitance of each rod line from its neighbouring slug capacitors;
// 0 done, 1 after OutOfRangeMessage.
int CheckSlugRange();
// The dimensions of every branch of a tubular design (types 18 and 21); 0 done, 1
// after a failure message, or the field a refusal of the elements names. A coaxial low-pass whose rods come out shorter than a shop
// holds is refused with ShortRodsRefused, or, with `nameSlugDiameter` and a larger slug
// diameter that mends it, with RefusedAtSlugDiameter naming that diameter.
inline constexpr int ShortRodsRefused = -1;
int SolveTubeDimensions(int couplingType, bool nameSlugDiameter = false);
// After SolveTubeDimensions: empty when every slug, gap and sleeve wall is at least
// MinTubularPart, else which one is less and what forces it (lengths in display units).
std::string TubularPartsBelowShopLimit();
// The rod impedance per inductor (SteppedLineValues).
void SetResonatorImpedances();
// Correction factor of a coil in a tube: x = coil diameter / tube inner diameter,
// y = coil length / coil diameter.
double TubeCurveInterpolate(double x, double y);

} // namespace corvane
