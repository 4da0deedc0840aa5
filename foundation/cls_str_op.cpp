#include "foundation/cls_str_op.h"

#include "foundation/ansi_text_file.h"
#include "foundation/spaces.h"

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

QString clsStrOP::replaceStrings(const QString& buff) const {
  QString text = buff;
  for (const replacementPair& pair : m_pairs) {
    // QString::replace finds matches left to right without overlap and does
    // not search the inserted text again.
    if (!pair.source.isEmpty()) text.replace(pair.source, pair.replacement, Qt::CaseSensitive);
  }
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
