#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <vector>

// The books of one folder an import writes in one transaction.
namespace store::detail {

struct HeldBook {
  QString title;
  QStringList messages;
  bool stored = false;
  // A file read, not skipped: one step of the import.
  bool read = false;
};

struct ImportBatch {
  bool open = false;
  QElapsedTimer opened;
  std::vector<HeldBook> books;
};

}  // namespace store::detail
