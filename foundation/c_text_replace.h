#pragma once

#include <QString>

// One text and the rows it is made of, cut at CR LF pairs only (a lone CR or
// LF belongs to its row). Answers the n-th non-blank row, the text before or
// after a tag, and the text without its blank rows. Blank rows are those of
// foundation::isBlankRow; trimming removes spaces (U+0020) only. Lengths and
// positions count UTF-16 units.
class cTextReplace {
 public:
  // Replaces the text and its rows; an empty text has no rows.
  void setBuff(const QString& text);

  // The row numbered `r` among the non-blank rows (from 1), as stored; with
  // `ff` the rows numbered 1 to `r` joined by one space. "" for `r` < 1 and,
  // without `ff`, when there are fewer than `r` non-blank rows.
  QString getline(int r, bool ff = false) const;
  // The text before the first `ss`, trimmed; without `ss`, its first 60
  // characters trimmed.
  QString beforeStr(const QString& ss) const;
  // The text from the end of the first `ss` (from the first character when
  // `ss` is missing) up to the next CR, trimmed; without a CR, 40 characters.
  QString afterStr(const QString& ss) const;
  // Every row of 15 or more characters, and every shorter row that is not
  // blank, each followed by CR LF; the result also becomes the text.
  QString justRows();
  bool isNullLine(const QString& ss) const;

  int rowCount() const;

 private:
  QString m_buff;
};
