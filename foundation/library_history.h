#pragma once

#include <QString>
#include <QStringList>

// The list of library files a program opened before, as its settings file
// keeps it in one section: "DBNum" the number of entries and "DBFIleName"
// followed by 1, 2, ... each entry's path.
namespace LibraryHistory {

// The trimmed, non-empty values of the numbered keys from 1 to "DBNum"
// that `section` holds, in key order. Nothing when "DBNum" is missing, not
// a number or not above 0. Only the keys the section holds are read, so a
// damaged count costs no more reads than the section has keys.
QStringList load(const QString& section);

// Writes the entries whose file exists, each trimmed, under consecutive
// numbers from 1, then "DBNum" = their number; keys above it stay as they
// are. Answers the entries written, in order. A failing write ends it, and
// what was written before stays.
QStringList save(const QString& section, const QStringList& entries);

}  // namespace LibraryHistory
