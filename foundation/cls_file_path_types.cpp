// Book type tests and library recognition.

#include <QFile>
#include <algorithm>

#include "foundation/cls_file_path.h"
#include "foundation/mod_public.h"
#include "foundation/spaces.h"
#include "platform/dao/database.h"
#include "platform/error.h"
#include "platform/regular_file.h"
#include "platform/vb_numbers.h"

bool clsFilePath::isBookGS(const QString& gs, qint16 gstype) const {
  if (gstype < 0 || gstype >= static_cast<qint16>(ModPublic::browserTypeExts.size())) return false;
  // The format is only lower-cased: a blank around it makes it miss, while
  // blanks (not tabs) around the pieces of a list are forgiven. An empty list
  // (what "*.*" leaves) holds no piece, so a format-less book is in a list
  // only where the list names an empty or blank piece between separators.
  const QString& list = ModPublic::browserTypeExts[gstype];
  if (list.isEmpty()) return false;
  const QString format = gs.toLower();
  const QStringList pieces = list.split(QLatin1Char(';'));
  for (const QString& piece : pieces) {
    if (foundation::trimSpaces(piece) == format) return true;
  }
  return false;
}

bool clsFilePath::isTxtLiked(const QString& gs) const {
  return isBookGS(gs, 1);
}
bool clsFilePath::isJpgLiked(const QString& gs) const {
  return isBookGS(gs, 2);
}
bool clsFilePath::isDocLiked(const QString& gs) const {
  return isBookGS(gs, 3);
}
bool clsFilePath::isWMPLiked(const QString& gs) const {
  return isBookGS(gs, 4);
}
bool clsFilePath::isRMLiked(const QString& gs) const {
  return isBookGS(gs, 6);
}
bool clsFilePath::isHtmLiked(const QString& gs) const {
  return isBookGS(gs, 8);
}
bool clsFilePath::isLinked(const QString& gs) const {
  return isBookGS(gs, 9);
}

// The Flash and PDF lists are not consulted: "swf" and "pdf" are fixed, and a
// format in several lists takes the first code in this order.
qint16 clsFilePath::gsTypeOf(const QString& gs) const {
  const QString format = gs.trimmed().toLower();
  if (isTxtLiked(format)) return 1;
  if (isJpgLiked(format)) return 2;
  if (isDocLiked(format)) return 3;
  if (isWMPLiked(format)) return 4;
  if (isRMLiked(format)) return 6;
  if (isHtmLiked(format)) return 8;
  if (isLinked(format)) return 9;
  if (format == QLatin1String("pdf")) return 7;
  if (format == QLatin1String("swf")) return 5;
  return 0;
}

bool clsFilePath::gsIsLiked(const QString& gs, const QString& gstype) const {
  double code = 0;
  try {
    code = platform::vb::CDbl(gstype);
  } catch (const platform::Error&) {
    return gs.trimmed().toLower() == gstype.trimmed().toLower();
  }
  try {
    return platform::vb::CInt(code) == gsTypeOf(gs);
  } catch (const platform::Error&) {
    return false;  // beyond 16 bits
  }
}

// ---------------------------------------------------------------------------
// Library recognition. Every test opens the file afresh and closes it again;
// nothing is cached, and a missing file is never opened (opening never
// creates one).

namespace {

// Recognition must leave the file as it was. A database already in the
// shared (WAL) journal mode, as every library is, opens shared: its last
// connection to close removes the journal files again. Any other database
// opens read-only, so its journal mode is not changed; so does one on a
// medium or in a folder this process cannot write.
bool isInWalMode(const QString& fname) {
  QFile file;
  if (!platform::openRegularFile(file, fname)) return false;
  const QByteArray header = file.read(20);
  return header.size() == 20 && header.startsWith("SQLite format 3") && header.at(18) == 2 &&
         header.at(19) == 2;
}

platform::dao::Database openForReading(const QString& fname) {
  platform::dao::OpenOptions options;
  options.readOnly = !isInWalMode(fname);
  options.readOnlyWhenUnwritable = true;
  return platform::dao::Database::open(fname, options);
}

// True when the library file holds every one of `tables`; opened once. A
// file that cannot be opened holds none.
bool containsTables(const QString& fname, const QStringList& tables) {
  try {
    platform::dao::Database db = openForReading(fname);
    const bool all = std::all_of(tables.begin(), tables.end(),
                                 [&](const QString& table) { return db.tableExists(table); });
    db.close();
    return all;
  } catch (...) {
    return false;
  }
}

// The library mark that a table carries, 0 when it has none.
qint32 libraryMark(const platform::dao::Database& db, const QString& table) {
  bool ok = false;
  const qint32 mark = db.property(table, QStringLiteral("QuillmoorLibID")).toInt(&ok);
  return ok ? mark : 0;
}

}  // namespace

bool clsFilePath::dbContainTab(const QString& fname, const QString& tabname) const {
  return containsTables(fname, {tabname});
}

bool clsFilePath::isTreeBookDB(const QString& fname) const {
  return fileExist(fname) && containsTables(fname, {QStringLiteral("tree"), QStringLiteral("nr")});
}

bool clsFilePath::isVORNFile(const QString& fname) const {
  if (!isTreeBookDB(fname)) return false;
  try {
    platform::dao::Database db = openForReading(fname);
    const bool marked = libraryMark(db, QStringLiteral("tree")) == 2018 &&
                        libraryMark(db, QStringLiteral("nr")) == 3018;
    db.close();
    return marked;
  } catch (...) {
    return false;
  }
}

bool clsFilePath::isDualLXBookDB(const QString& fname) const {
  return fileExist(fname) && containsTables(fname, {QStringLiteral("zlx"), QStringLiteral("lx"),
                                                    QStringLiteral("分类文章")});
}
