#pragma once
// Sealed packages of the LC and ceramic filters: surface-mount and thru-hole
// drawings and the package sizes they are drawn from.

#include <cstdint>

#include "outline/CeramicOpenFrame.h"
#include "outline/OutlineSheet.h"

namespace corvane {

struct CIRCUIT;

enum class SealedMount { SurfaceMount, ThruHole };

// Sealed body; lengths in inches. Ceramic filters are sized from their resonators,
// LC filters by element count and centre frequency, which also gives the size class.
struct SealedPackageGeometry {
    SizingProblem problem = nullptr;
    bool ceramic = false;
    int elements = 0;          // LC element count
    int32_t sizeClass = 0;     // LC only; 0 for the ceramic sizing, which has none
    double length = 0;         // L
    double width = 0;          // W, across as seen from above
    double height = 0;         // H above the mounting face
    double tab = 0;            // t, surface-mount corner tabs
    double pinDiameter = 0;    // d, thru-hole
    double pinLength = 0;      // p
    double pinInset = 0;       // e, pin centre to the body edge
    bool longerThanHalfInch = false; // middle pins on the thru-hole bottom
    bool standOffsAtEnds = false;    // thru-hole pins closer than 0.05 to the ends
};

// Design types sized from their ceramic resonators.
bool IsCeramicDesignType(int32_t designType);

// Design types 14 and 28, whose packages are sized by their resonator count.
bool CountsResonators(int32_t designType);

// LC elements a package holds: inductors and two-element resonators count one, the
// three-element branches two; design types 14 and 28 count their resonators plus one.
int CountLcPackageElements(const SPECDAT& spec, const CIRCUIT& circuit);

SealedPackageGeometry ComputeSealedPackageGeometry(const SPECDAT& spec, const CIRCUIT& circuit, SealedMount mount);

// Both write the sheet's SizeClass for an LC filter and fit the scale while it is
// unfitted; no design block changes.
void DrawSealedSmt(OutlineSheet& sheet, OutlineCanvas& canvas);
void DrawSealedThruHole(OutlineSheet& sheet, OutlineCanvas& canvas);

} // namespace corvane
