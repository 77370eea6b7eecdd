#include "approximation/ProtoChoice.h"

#include "app/Blocks.h"
#include "approximation/GValFile.h"
#include "approximation/Prototype.h"
#include "platform/Ui.h"

namespace corvane {

namespace {

// Result of a transfer type whose designer is not built: refused after its message.
constexpr int Unavailable = -1;

int TypedPrototype() { return RunProtoInputDialog() == IdOk ? 0 : 1; }

// Elliptic and pole-placed prototypes replace the reference only when the user asks.
int RedesignedPrototype(const char* unavailableMessage)
{
    if (AskYesNo(NewReferenceQuestion) != IdYes) {
        return 0;
    }
    ShowSystemMessage(unavailableMessage);
    return Unavailable;
}

int DispatchPrototype(int transferType, double rippleDb)
{
    switch (transferType) {
    case TransferChebyshev:
        return rippleDb == 0.0 ? ButterworthGValues() : ChebyshevGValues();
    case TransferBessel:
    case TransferGauss6:
    case TransferGauss12:
        return ReadGValFile();
    case TransferUserG:
    case TransferUserKQ:
        return TypedPrototype();
    case TransferElliptic:
        return RedesignedPrototype(EllipticUnavailableMessage);
    case TransferPolePlaced:
        return RedesignedPrototype(PolePlacerUnavailableMessage);
    default:
        return 0;
    }
}

} // namespace

int MakeLowpassPrototype()
{
    const int result = DispatchPrototype(SpecBlock->TransferType, SpecBlock->RippleDb);
    if (result == Unavailable) {
        return 1;
    }
    if (result != 0) {
        ShowSystemMessage(PrototypeErrorMessage);
    }
    return result;
}

} // namespace corvane
