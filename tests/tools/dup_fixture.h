#pragma once

#include <QByteArray>
#include <QString>

#include "store/ctreebook.h"

namespace duptest {

// A library file made and opened by the store, filled for the duplicate
// search: books through the store's own inserts, or rows written by hand
// where a test needs a chosen CRC or a damaged tree.
class Library {
 public:
  explicit Library(const QString& path, const QString& treeTable = QString(),
                   const QString& nrTable = QString());
  ~Library();

  qint32 addClass(const QString& bt, qint32 pid = 1);
  qint32 addBook(qint32 pid, const QString& bt, const QByteArray& bytes,
                 const QString& gs = QStringLiteral("txt"));
  // A content row with a chosen CRC and size holding `content` as it is, and
  // a tree row for it under `pid` unless `pid` is 0.
  void addRaw(qint32 id, qint32 crc, qint32 size, qint32 pid = 1,
              const QString& bt = QStringLiteral("raw"), const QString& gs = QStringLiteral("txt"),
              const QByteArray& content = QByteArrayLiteral("x"));

  QString path;
  ctreebook store;
};

}  // namespace duptest
