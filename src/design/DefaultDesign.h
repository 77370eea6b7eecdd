#pragma once
// The design the program starts with when the working folder holds no saved default:
// a fifth-order 1.88 GHz band-pass, already synthesised as an LC ladder, with a sweep
// set up but not run.

namespace corvane {

// Writes the starting design into the allocated blocks; fields it does not name keep
// the zero of their allocation.
void LoadDefaultDesign();

} // namespace corvane
