#pragma once
// The band-pass placer's command buttons pressed as a user presses them.

#include "prototype/BandpassPlacer.h"

namespace corvane::testing {

// Presses `command`; the same command as the last press (`last`) takes two presses, the
// first of a repeat not being taken. `last` becomes `command`.
inline void PressPlacerCommand(BandpassPlacerRun& run, char command, char& last)
{
    if (command == last)
        run.Run(command);
    run.Run(command);
    last = command;
}

} // namespace corvane::testing
