#pragma once

#include <QString>
#include <cstdint>
#include <functional>

// Whether the library store compresses the content of a book of a given
// format, from the per-format compress table of the settings
// (Modini::fileTypeZipAssign). Formats compare exactly, case included.
namespace Modtree3 {

// The flag of the format's entry; -1 when the table has none.
std::int16_t getZipAssign(const QString& ext);

// Sets the flag of the format's entry in memory; a format without an entry is
// not added.
void setZipAssign(const QString& ext, std::int16_t flag);

// True when the store compresses this format: the program's own decision
// when it installed one, else the table's: the format's own flag, or for a
// format without an entry the flag of "Other"; true when even "Other" is
// missing.
bool isZipAssigned(const QString& ext);

// Installs the program's own compress decision in place of the table (the
// browser keeps no table); an empty one gives the table back. Set at the
// program's start, before any store stores content.
void setZipDecision(std::function<bool(const QString& ext)> decide);

}  // namespace Modtree3
