#pragma once
// One plotted trace: which S-parameter, on which grid, in which domain, and its
// evaluated value per sweep point.

#include <cstdint>

namespace corvane {

inline constexpr int MaxSweepPoints = 1002;

struct ScreenPoint {
    int32_t x;
    int32_t y;
};

// TraceRecord::TraceGrid codes.
namespace TraceGridCode {
enum : int32_t { TextOnly = 0, ReturnLoss, Attenuation, Phase, Delay, Smith, ProtoAng, ProtoDb, CustomA, CustomB, InActive };
}
// TraceRecord::TraceDomain codes.
namespace TraceDomainCode {
enum : int32_t { Db = 0, Ang, Delay, Linear, Vswr, Opt };
}

struct TraceRecord {
    uint32_t Color;              // 0x00BBGGRR
    int32_t FirstPort;           // the trace reads S[SecondPort][FirstPort]
    int32_t SecondPort;
    int32_t TraceGrid;
    int32_t TraceDomain;
    ScreenPoint ScreenPoints[MaxSweepPoints + 1]; // from 1
    double Values[MaxSweepPoints + 1];            // from 1
};

} // namespace corvane
