#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// One find-and-replace pair of a definitions text.
struct replacementPair {
  QString source;
  QString replacement;
};

// Find-and-replace definitions written by users as plain text, one pair a
// line ("source\#/replacement"), parsed once into an ordered table and applied
// to texts. Pairs chain: each works on the result of the ones before it.
//
// Definitions syntax: lines end at CR LF (a lone CR or LF belongs to its
// line); each line is trimmed of blanks and skipped when empty; the first
// separator divides source from replacement (none: the source is deleted);
// the three characters \\n stand for CR LF and \\t for a TAB.
class clsStrOP {
 public:
  clsStrOP();

  // Keeps the text and parses it into the pair table, replacing the old one.
  void srcRep(const QString& srcRstr);
  QString srcRep() const;
  // The separator used by the next parse; "\#/" at creation.
  void splitStr(const QString& s);
  QString splitStr() const;
  // The number of pairs, in decimal.
  QString findRepStrRow() const;

  // `buff` with every pair applied once, in order; matching is exact and
  // case-sensitive, and a pair with an empty source changes nothing. A pair
  // that would make the text longer than `grownLimit` of `buff`'s length
  // stops the run: the text comes back as the pairs before it left it.
  QString replaceStrings(const QString& buff) const;
  // As replaceStrings, but a text that would grow past the limit throws
  // platform::Error saying so, so that nothing half-replaced is stored.
  QString replaceAll(const QString& buff) const;

  // The longest text the pairs may make of a text of `length` characters:
  // kGrowthFactor times as long, and never less than kGrowthFloor, so a
  // short text may still take a long replacement. Definitions whose output
  // holds their input (such as "a" into "aa" on many lines) would otherwise
  // double the text per line.
  static constexpr qint64 kGrowthFactor = 64;
  static constexpr qint64 kGrowthFloor = qint64(1) << 20;
  static qint64 grownLimit(qsizetype length);

  // `ss` split at every `sp`: the pieces that are not empty after trimming
  // blanks, from element 0 of `ff` on; `ff` gets one element per piece (the
  // later ones empty). Answers the number kept; 0 for an empty `ss`.
  int splitStrR(const QString& ss, const QString& sp, QStringList& ff) const;
  // `AddStr` inserted before (Direction -1) or after (any other value) every
  // `FromObjStr` of `ObjStr`; `AddStr` alone when `ObjStr` is empty.
  QString InsertStr(const QString& ObjStr, const QString& AddStr, const QString& FromObjStr,
                    short Direction = -1) const;

 private:
  // Applies the pairs to `buff` into `text`; the error text when a pair
  // stopped at the limit (then `text` is as the pairs before it left it),
  // else empty.
  QString applyPairs(const QString& buff, QString& text) const;
  void parseDefinitions();
  replacementPair splitDefinitionLine(const QString& line) const;
  static QString unescapeDefinition(QString text);

  QString m_srcRep;
  QString m_splitStr;
  std::vector<replacementPair> m_pairs;
};
