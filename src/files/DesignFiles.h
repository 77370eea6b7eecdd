#pragma once
// The design file set: five plain text files sharing one base name. .spc holds the
// filter specification, display units, placement mask and resonator data; .tem the
// prototype, coupling and TEM line values and the equaliser sections; .net the
// netlist; .dim the mechanical dimensions; .ana the analysis set-up and swept points.
//
// Reading: each file is parsed whole into a scratch copy of its blocks and committed
// only when it read completely and within the arrays; a missing or damaged file
// shows a message and leaves its blocks as they were, and the set goes on with the
// next file. Writing: each file goes to a temporary beside its target and replaces
// the old file only when complete.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "design/Blocks.h"

namespace corvane {

inline constexpr int FileRead = 0;
inline constexpr int FileWrite = 1;

// Limits of the blocks that the files must respect.
inline constexpr int MaxOrder = 23;          // GValue holds g0 .. g24
inline constexpr int MaxMaskPoints = 15;     // PLACEDAT mask arrays, from 1
inline constexpr int MaxRodCount = 29;       // rodMutualZ holds 30 values
inline constexpr int MaxNetPorts = 25;       // Termination holds 26 entries
// Trace records a file carries: traces 1..30, file record k holding trace k + 1.
inline constexpr int MaxTraceRecords = 30;
inline constexpr size_t MaxBaseNameLength = 250;

// The base name of the set the user chose: the path without the extension of its
// file name. A '.' in a folder name stays; a name without extension stays whole.
std::string DesignBaseNameOf(std::string_view chosenPath);

// mode FileWrite writes, FileRead reads the set named by DesignBaseName, in the
// order .spc, .tem, .net, .dim, .ana (later files use counts of earlier ones).
// Every file is attempted. True when every file succeeded. A write that fails for
// any file replaces none of the old files; one that fails for a value the reader
// would refuse (NaN, an infinity) says which field holds it. Any other mode does nothing.
bool DesignFileSetIO(int mode);

// Writes the set under `baseName`, which becomes the design's name only when every
// file was written: after a failure DesignBaseName keeps the name it had, so that the
// next save goes to the design's own files again.
bool WriteDesignFileSetAs(std::string_view baseName);

// The single files, each on FileSetPath: 1 on success, 0 on failure. A missing file
// on read shows "<KIND> file does not exist!"; a damaged one names the file and the
// line. A write failure shows nothing. Any other mode does nothing and returns 1.
int SpcFileIO(int mode);
int TemFileIO(int mode);
int NetFileIO(int mode, CIRCUIT& circuit);
int DimFileIO(int mode);
int AnaFileIO(int mode);

namespace designfile {

// The text each writer puts on disk; nullopt when the file could not be read back:
// the blocks hold counts beyond their arrays, or a value the reader refuses (NaN, an
// infinity), whose field (else its line) then goes to `unreadable` when given.
std::optional<std::string> SpcFileText(std::string* unreadable = nullptr);
std::optional<std::string> TemFileText(std::string* unreadable = nullptr);
std::optional<std::string> NetFileText(const CIRCUIT& circuit, std::string* unreadable = nullptr);
std::optional<std::string> DimFileText(std::string* unreadable = nullptr);
std::optional<std::string> AnaFileText(std::string* unreadable = nullptr);

// Reads FileSetPath and hands its text to `parse`, which throws a
// filetext::DesignFileFault to refuse it and commits to the blocks only at its end.
// Shows `missingText` when the file cannot be opened and the damaged-file message
// naming the file on a fault.
int ReadDesignFile(std::string_view kind, std::string_view missingText,
                   const std::function<void(std::string_view)>& parse);
// Writes FileSetPath through a temporary; 0 when `text` is empty or the write fails.
int WriteDesignFile(const std::optional<std::string>& text);

} // namespace designfile

} // namespace corvane
