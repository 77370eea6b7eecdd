#pragma once
// Display names of the design type codes kept in SPECDAT::DesignType.

#include <cstdint>
#include <span>

namespace corvane {

// Code of the multiplexer join, whose name carries the port count of CIRCUIT.
inline constexpr int32_t MultiplexerDesignType = 52;

// Writes the display name of `code` into `dest` (cut to fit, always terminated); a
// code without a name leaves `dest` as it was. Several names end in a blank that
// belongs to the name.
void DesignTypeName(int32_t code, std::span<char> dest);

} // namespace corvane
