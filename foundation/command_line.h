#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

// The program's command line as the entry procedures parse it, kept where
// windows of every program can read it without linking a program's start-up.
namespace ModUI {

// The command line as the programs read it: an option letter after a leading
// "-" and the items between "&&" separators.
struct cmdLineRec {
  // The character after a leading "-", lower-cased; empty without a dash.
  QString opt;
  // Items kept, at positions 1 to count of `items`; position 0 is unused.
  std::int32_t count = 0;
  QStringList items;
};

// Filled once by the entry procedure, read-only afterwards.
inline cmdLineRec cmdLine;

}  // namespace ModUI
