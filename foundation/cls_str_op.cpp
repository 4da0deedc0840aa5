#include "foundation/cls_str_op.h"

#include "foundation/ansi_text_file.h"
#include "foundation/spaces.h"
#include "platform/error.h"

#include <algorithm>

clsStrOP::clsStrOP() : m_splitStr(QStringLiteral("\\#/")) {}

void clsStrOP::srcRep(const QString& srcRstr) {
  m_srcRep = srcRstr;
  parseDefinitions();
}

QString clsStrOP::srcRep() const {
  return m_srcRep;
}

void clsStrOP::splitStr(const QString& s) {
  m_splitStr = s;
}

QString clsStrOP::splitStr() const {
  return m_splitStr;
}

QString clsStrOP::findRepStrRow() const {
  return QString::number(m_pairs.size());
}

namespace {

// The number of matches of `source` in `text`, found left to right without
// overlap, as QString::replace finds them.
qint64 matchesOf(const QString& text, const QString& source) {
  qint64 n = 0;
  for (qsizetype at = text.indexOf(source); at >= 0;
       at = text.indexOf(source, at + source.size())) {
    ++n;
  }
  return n;
}

}  // namespace

qint64 clsStrOP::grownLimit(qsizetype length) {
  return std::max<qint64>(qint64(length) * kGrowthFactor, kGrowthFloor);
}

// Each pair is applied once, in order; before a pair replaces anything, the
// length its result would have is checked against the limit, so no step
// makes a text larger than the limit allows.
QString clsStrOP::applyPairs(const QString& buff, QString& text) const {
  text = buff;
  const qint64 limit = grownLimit(buff.size());
  for (size_t i = 0; i < m_pairs.size(); ++i) {
    const replacementPair& pair = m_pairs[i];
    if (pair.source.isEmpty()) continue;
    const qint64 grown =
        text.size() + matchesOf(text, pair.source) * (pair.replacement.size() - pair.source.size());
    if (grown > limit) {
      return QStringLiteral(
                 "The replacement definitions make the text more than %1 times "
                 "longer (definition %2); the text is left as it was.")
          .arg(kGrowthFactor)
          .arg(i + 1);
    }
    // QString::replace finds matches left to right without overlap and does
    // not search the inserted text again.
    text.replace(pair.source, pair.replacement, Qt::CaseSensitive);
  }
  return QString();
}

QString clsStrOP::replaceStrings(const QString& buff) const {
  QString text;
  applyPairs(buff, text);
  return text;
}

QString clsStrOP::replaceAll(const QString& buff) const {
  QString text;
  const QString failure = applyPairs(buff, text);
  if (!failure.isEmpty()) throw platform::Error(failure, 0, platform::ErrorKind::Format);
  return text;
}

int clsStrOP::splitStrR(const QString& ss, const QString& sp, QStringList& ff) const {
  if (ss.isEmpty()) return 0;
  // An empty separator does not split, as VB's Split.
  const QStringList pieces = sp.isEmpty() ? QStringList{ss} : ss.split(sp, Qt::KeepEmptyParts);
  ff = QStringList(pieces.size());
  int kept = 0;
  for (const QString& piece : pieces) {
    const QString trimmed = foundation::trimSpaces(piece);
    if (!trimmed.isEmpty()) ff[kept++] = trimmed;
  }
  return kept;
}

QString clsStrOP::InsertStr(const QString& ObjStr, const QString& AddStr, const QString& FromObjStr,
                            short Direction) const {
  if (ObjStr.isEmpty()) return AddStr;
  // An empty search text matches nothing, as in VB's Replace.
  if (FromObjStr.isEmpty()) return ObjStr;
  const QString inserted = Direction == -1 ? AddStr + FromObjStr : FromObjStr + AddStr;
  return QString(ObjStr).replace(FromObjStr, inserted, Qt::CaseSensitive);
}

void clsStrOP::parseDefinitions() {
  m_pairs.clear();
  for (const QString& line : m_srcRep.split(QStringLiteral("\r\n"))) {
    const QString trimmed = foundation::trimSpaces(line);
    if (!trimmed.isEmpty()) m_pairs.push_back(splitDefinitionLine(trimmed));
  }
}

replacementPair clsStrOP::splitDefinitionLine(const QString& line) const {
  // An empty separator is found at the start: the pair's source is empty.
  const qsizetype at = line.indexOf(m_splitStr, 0, Qt::CaseSensitive);
  if (at < 0) return {unescapeDefinition(line), QString()};
  return {unescapeDefinition(line.left(at)), unescapeDefinition(line.mid(at + m_splitStr.size()))};
}

QString clsStrOP::unescapeDefinition(QString text) {
  text.replace(QStringLiteral("\\\\n"), QStringLiteral("\r\n"));
  text.replace(QStringLiteral("\\\\t"), QStringLiteral("\t"));
  return text;
}
