#pragma once

#include <QByteArray>
#include <QString>

// What an export and a row copy read of one book's rows.
namespace store::detail {

struct ExportRows {
  bool read = false;
  QString title;
  bool media = false;
  bool content = false;  // the content row was there and whole
  QString failure;       // why the rows could not be read (a damaged library)
  QString gs;
  QByteArray nr;
  qint32 size = 0;
  bool zed = false;
  qint32 mode = 0;
};

struct ContentFields {
  qint32 id = 0;
  qint32 crc = 0;
  QString gs;
  qint32 size = 0;
  bool zed = false;
  QByteArray nr;
};

}  // namespace store::detail
