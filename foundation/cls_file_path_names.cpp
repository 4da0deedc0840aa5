// Names of paths and the converters of database field values.

#include <QFileInfo>
#include <QStorageInfo>

#include "foundation/cls_file_path.h"
#include "foundation/file_path_detail.h"
#include "foundation/spaces.h"
#include "platform/error.h"
#include "platform/vb_numbers.h"

using namespace foundation::file_path_detail;

namespace {

const QChar kSeparator = QLatin1Char('/');
const QChar kDot = QLatin1Char('.');
const QChar kUnderscore = QLatin1Char('_');

// The name after the last separator ("" when the text ends in one).
QString lastComponent(const QString& path) {
  return path.mid(path.lastIndexOf(kSeparator) + 1);
}

}  // namespace

QString clsFilePath::justPath(const QString& path) const {
  qsizetype end = path.size();
  while (end > 0 && path.at(end - 1) == kSeparator) --end;
  // The root keeps its separator: it is the whole path, not a trailing one.
  if (end == 0 && !path.isEmpty()) return QString(kSeparator);
  return path.left(end);
}

QString clsFilePath::GetFileName(const QString& FileName) const {
  const qsizetype n = FileName.size();
  if (n == 0 || n > kMaxNameLength) return QString();
  // A single trailing separator stays with the last name.
  qsizetype pos = FileName.at(n - 1) == kSeparator ? n - 2 : n - 1;
  while (pos >= 0 && FileName.at(pos) != kSeparator) --pos;
  return FileName.mid(pos + 1);
}

QString clsFilePath::getFilePathName(const QString& fname) const {
  if (fname.size() > kMaxNameLength) return QString();
  return fname.left(fname.lastIndexOf(kSeparator) + 1);
}

QString clsFilePath::getFileExtName(const QString& fname) const {
  const QString name = lastComponent(fname);
  const qsizetype dot = name.lastIndexOf(kDot);
  if (dot < 0) return QString();
  return name.mid(dot + 1).toLower();
}

QString clsFilePath::getFileTitleName(const QString& fname2, bool killnum) const {
  const QString original = foundation::trimSpaces(fname2);
  const qsizetype n = original.size();
  if (n > kMaxNameLength) return QString();
  // Positions are 0-based here: the title runs from `begin` up to `end`.
  // Only a dot among the last five characters ends the title (an extension
  // of up to four characters); dots further left become "_".
  QString s = original;
  qsizetype begin = 0;
  qsizetype end = n;
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = original.at(i);
    if (c == kDot) {
      if (i >= n - 5) {
        end = i;
      } else {
        s[i] = kUnderscore;
      }
    }
    if (c == kSeparator) begin = i + 1;
  }
  // A dot in the last five characters before the last separator: no title.
  if (end < begin) return QString();
  QString title = foundation::trimLeadingSpaces(s.mid(begin, end - begin));
  if (killnum) {
    const qsizetype cut = title.indexOf(kUnderscore);
    if (cut > 0 && isNumeric(title.left(cut))) title = title.mid(cut + 1);
  }
  return title;
}

QString clsFilePath::getFnameDrivePath(const QString& fname) const {
  if (fname.isEmpty()) return QString();
  QString existing = QFileInfo(fname).absoluteFilePath();
  while (!QFileInfo::exists(existing)) {
    const QString up = QFileInfo(existing).absolutePath();
    if (up == existing) return QString();
    existing = up;
  }
  const QStorageInfo volume(existing);
  if (!volume.isValid()) return QString();
  QString root = volume.rootPath();
  if (!root.endsWith(kSeparator)) root += kSeparator;
  return root;
}

QString clsFilePath::parentPath(const QString& path) const {
  const QString folder = justPath(path);
  if (!pathExist(folder)) return QString();
  const QString absolute = QFileInfo(folder).absoluteFilePath();
  if (absolute == QString(kSeparator)) return QString();
  return QFileInfo(absolute).absolutePath();
}

qint32 clsFilePath::convTnum(const QVariant& s) const {
  if (!s.isValid() || s.isNull()) return 0;
  try {
    switch (s.typeId()) {
      case QMetaType::Bool:
        return s.toBool() ? -1 : 0;  // a true flag converts to -1, as VB's True does
      case QMetaType::QString:
      case QMetaType::QByteArray:
        return platform::vb::CLng(s.toString());
      default: {
        bool ok = false;
        const double number = s.toDouble(&ok);
        return ok ? platform::vb::CLng(number) : 0;
      }
    }
  } catch (const platform::Error&) {
    return 0;  // not a number, or beyond 32 bits
  }
}

QString clsFilePath::convTx(const QVariant& s) const {
  if (!s.isValid() || s.isNull()) return QString();
  if (s.typeId() == QMetaType::Bool) {
    return s.toBool() ? QStringLiteral("True") : QStringLiteral("False");
  }
  return foundation::trimSpaces(s.toString());
}
