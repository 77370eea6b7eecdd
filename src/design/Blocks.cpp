/*
 * Holds the definitions of the process-wide design state and owns the memory of its blocks. Each
 * block belongs to a unique_ptr in a file-local owner set, while the raw global pointer of the
 * same block is what other code reads. AllocateDesignBlocks fills both sides and FreeDesignBlocks
 * clears both, so handles may be dereferenced only between those two calls.
 */
#include "design/Blocks.h"

#include <memory>

namespace corvane {

DIMSET* DimBlock = nullptr;
SPECDAT* SpecBlock = nullptr;
TEMDAT* TemBlock = nullptr;
ANAPARAM* AnaBlock = nullptr;
CIRCUIT* CircuitBlock = nullptr;
PLACEDAT* PlaceBlock = nullptr;
For_Tran* PulseBlock = nullptr;
PWRDAT* PowerBlock = nullptr;

// Static storage starts zeroed: the texts are empty and the colours 0 until something sets them.
char HomeDir[PathTextSize];
char DesignBaseName[PathTextSize];
char FileSetPath[PathTextSize];
uint32_t HatchColor;
uint32_t PlotBackColor;
uint32_t PlotBorderColor;
uint32_t PlotShadowColor;
int32_t ReportKind;

QWidget* CircuitView = nullptr;
QWidget* RetLossPlot = nullptr;
QWidget* PhaseDelayPlot = nullptr;
QWidget* SmithPlot = nullptr;
QWidget* ProtoPlot = nullptr;
QWidget* CustomPlot = nullptr;
QWidget* KQListing = nullptr;
QWidget* AnaListing = nullptr;
QWidget* TemSpacingListing = nullptr;
QWidget* ConvertListing = nullptr;
QWidget* PowerListing = nullptr;
QWidget* PulseTrainView = nullptr;
QWidget* PulseSpectrumView = nullptr;
QWidget* PowerPlotView = nullptr;
QWidget* MechOutline = nullptr;

namespace {
// Owners of the blocks; the raw pointers above are the process-wide handles.
struct BlockOwners {
    std::unique_ptr<DIMSET> dims;
    std::unique_ptr<SPECDAT> spec;
    std::unique_ptr<TEMDAT> tem;
    std::unique_ptr<ANAPARAM> ana;
    std::unique_ptr<CIRCUIT> circuit;
    std::unique_ptr<PLACEDAT> place;
    std::unique_ptr<For_Tran> pulse;
    std::unique_ptr<PWRDAT> power;
};
BlockOwners owners;

// make_unique value-initialises: the block is zero-filled, then its records constructed.
template <typename T>
T* Allocate(std::unique_ptr<T>& owner)
{
    owner = std::make_unique<T>();
    return owner.get();
}

// Takes the handle by reference so that owner and pointer are cleared together; on an empty pair
// both simply stay null.
template <typename T>
void Free(std::unique_ptr<T>& owner, T*& handle)
{
    owner.reset();
    handle = nullptr;
}
} // namespace

void AllocateDesignBlocks()
{
    // A repeated call discards the old contents, and any address copied from a handle earlier then
    // dangles.
    FreeDesignBlocks();
    DimBlock = Allocate(owners.dims);
    SpecBlock = Allocate(owners.spec);
    TemBlock = Allocate(owners.tem);
    AnaBlock = Allocate(owners.ana);
    CircuitBlock = Allocate(owners.circuit);
    PlaceBlock = Allocate(owners.place);
    PulseBlock = Allocate(owners.pulse);
    PowerBlock = Allocate(owners.power);
}

void FreeDesignBlocks()
{
    Free(owners.dims, DimBlock);
    Free(owners.spec, SpecBlock);
    Free(owners.tem, TemBlock);
    Free(owners.ana, AnaBlock);
    Free(owners.circuit, CircuitBlock);
    Free(owners.pulse, PulseBlock);
    Free(owners.power, PowerBlock);
    Free(owners.place, PlaceBlock);
}

} // namespace corvane
