#pragma once

#include <QString>
#include <cstdint>

// Whether the library store compresses the content of a book of a given
// format, from the per-format compress table of the settings
// (Modini::fileTypeZipAssign). Formats compare exactly, case included.
namespace Modtree3 {

// The flag of the format's entry; -1 when the table has none.
std::int16_t getZipAssign(const QString& ext);

// Sets the flag of the format's entry in memory; a format without an entry is
// not added.
void setZipAssign(const QString& ext, std::int16_t flag);

// True when the store compresses this format: its own flag, or for a format
// without an entry the flag of "Other"; true when even "Other" is missing.
bool isZipAssigned(const QString& ext);

}  // namespace Modtree3
