#pragma once
// The reference low-pass prototype of the current design, made by the transfer
// function chosen in SPECDAT: Chebyshev or Butterworth by formula, Bessel and
// Gaussian from the g-value table, or values the user types in.

#include "prototype/EvenOrderRatio.h"

namespace corvane {

inline constexpr const char* PrototypeErrorMessage = "Error in one or more values";
inline constexpr const char* NewReferenceQuestion = "New Reference Lowpass?";
// Shown after an elliptic design with the ripple it arrived at.
inline constexpr const char* EllipticRippleNotice = "Passband Ripple = %7.5f ";
// "No" to a new reference is refused when the stored prototype has another order.
inline constexpr const char* ReferenceOrderMessage =
    "The reference lowpass has another order than N: answer Yes to design a new one!";

// Builds the prototype into SpecBlock by its TransferType. Returns 0 when SpecBlock
// holds a prototype to synthesise from (also when the user keeps the previous one),
// non-zero after a message when the command must stop. Unknown codes do nothing. A
// refusal of an even order's ends names only ratios the asking field takes (`taken`).
int MakeLowpassPrototype(const TakenRatios& taken = AnyRatio);

// The prototype value entry dialog over SpecBlock for the list that TransferType
// selects (5 g-values, 6 K and Q values, -1 line diameters, 0 fold flags,
// HighZImpedanceList the stepped-line impedances), run modally without owner; returns
// IdOk when the typed values were read.
int RunProtoInputDialog();

// TransferType while the entry dialog lists the high-impedance line impedances of the
// stepped-line low-pass: kept in ohms, shown and typed in the display impedance unit.
inline constexpr int HighZImpedanceList = -2;

} // namespace corvane
