#pragma once

namespace platform::dao::detail {

// The name of an SQLite file layer over the default one that reads a
// library file ahead where SQLite reads it page by page in order, as it does
// through the chain of pages holding a large value: a picture of half a
// megabyte takes hundreds of page reads, each a call into the system, where
// a few larger reads do. What it read ahead is served only while nothing can
// have changed the file: it is dropped whenever the connection writes the
// file or takes or leaves any lock, which begins and ends each transaction.
// Registered with SQLite on first use.
const char* readAheadVfsName();

}  // namespace platform::dao::detail
