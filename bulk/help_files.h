#pragma once

#include <QString>

#include "bulk/worker.h"

namespace bulk {

// Turns the compiled help file `file` back into its pages: every normal file
// object of it, in its folders, is written on a worker thread into a fresh
// private folder inside the program's temporary folder, then moved into the
// output folder: `destination` (created when missing; the help file's own
// folder when empty) + "/" + the help file's title. The move stops at the
// first name already in the output folder, touching nothing there. True only
// when every object was written and moved; a damaged file leaves nothing
// behind.
bool opChmToHtm(const QString& file, const QString& destination, const WorkerWait& waiting = {});

}  // namespace bulk
