#pragma once
// How many system messages were shown so far: a caller that reports a failure only when
// the routine that failed has said nothing shows one box per error.

namespace corvane {

int SystemMessageCount();

} // namespace corvane
