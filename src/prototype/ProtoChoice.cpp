#include "prototype/ProtoChoice.h"

#include "design/Blocks.h"
#include "design/TextFormat.h"
#include "prototype/EllipticApprox.h"
#include "prototype/GValFile.h"
#include "prototype/PolePlacer.h"
#include "prototype/Prototype.h"
#include "platform/MessageCount.h"
#include "platform/Ui.h"

namespace corvane {

namespace {

// Result of a transfer type whose designer is not built: refused after its message.
constexpr int Unavailable = -1;
// The user kept the reference prototype: result 0 with no further notice.
constexpr int Kept = -2;

// Typed g-values bring their own K and Q values; typed K and Q values stand alone.
int TypedPrototype(int transferType)
{
    if (RunProtoInputDialog() != IdOk) {
        return 1;
    }
    return transferType == TransferUserG ? ComputeKQValues(*SpecBlock, SpecBlock->Order) : 0;
}

// Order of the stored prototype: g0 .. g(M+1) are set and the entries above are clear.
int StoredPrototypeOrder(const SPECDAT& spec)
{
    if (spec.GValue[1] == 0.0) {
        return 0;
    }
    int last = 23;
    while (last > 1 && spec.GValue[last] == 0.0) {
        --last;
    }
    return last - 1;
}

// Keeping the reference is refused when it no longer has the design's order: its
// ladder would have a missing element or a 0-ohm end.
int KeepReference()
{
    if (StoredPrototypeOrder(*SpecBlock) == SpecBlock->Order) {
        return Kept;
    }
    ShowSystemMessage(ReferenceOrderMessage);
    return Unavailable;
}

// Elliptic and pole-placed prototypes replace the reference only when the user asks.
int RedesignedPrototype(int (*design)(), const char* unavailableMessage)
{
    if (AskYesNo(NewReferenceQuestion) != IdYes) {
        return KeepReference();
    }
    if (design != nullptr) {
        return design();
    }
    ShowSystemMessage(unavailableMessage);
    return Unavailable;
}

int DispatchPrototype(int transferType, double rippleDb, const TakenRatios& taken)
{
    switch (transferType) {
    case TransferChebyshev:
        return rippleDb == 0.0 ? ButterworthGValues() : ChebyshevGValuesWithin(taken);
    case TransferBessel:
    case TransferGauss6:
    case TransferGauss12:
        return ReadGValFile();
    case TransferUserG:
    case TransferUserKQ:
        return TypedPrototype(transferType);
    case TransferElliptic:
        return RedesignedPrototype(&EllipticDesign, nullptr);
    case TransferPolePlaced:
        return RedesignedPrototype([] { return RunPolePlacer('L'); }, nullptr);
    default:
        return 0;
    }
}

} // namespace

int MakeLowpassPrototype(const TakenRatios& taken)
{
    const int shownBefore = SystemMessageCount();
    const int result = DispatchPrototype(SpecBlock->TransferType, SpecBlock->RippleDb, taken);
    if (result == Unavailable || result == EllipticCancelled) {
        return 1; // already said, or a quiet cancel
    }
    if (result == Kept) {
        return 0;
    }
    if (result != 0) {
        // A routine that has already said what failed is not followed by a second box.
        if (SystemMessageCount() == shownBefore) {
            ShowSystemMessage(PrototypeErrorMessage);
        }
        return result;
    }
    if (SpecBlock->TransferType == TransferElliptic) {
        ShowSystemMessage(FormatText(EllipticRippleNotice, SpecBlock->RippleDb));
    }
    return 0;
}

} // namespace corvane
