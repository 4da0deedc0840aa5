/*
 * Checks the conversion between CR LF and LF line ends and the matching of positions in the two
 * forms. Only a CR directly followed by LF counts as a line end of two characters; a lone CR is
 * ordinary text both ways.
 */
#include <gtest/gtest.h>

#include "platform/text/line_ends.h"

using namespace platform::text;

namespace {

struct LineEndCase {
  QString crlf;
  QString lf;
};

TEST(TextLineEnds, ConvertBothWaysLeavingLoneCr) {
  // In "a\r\r\nb" only the second CR belongs to the pair, so the first stays and the result still
  // holds a CR LF; converting it a second time would change it again.
  const LineEndCase cases[] = {
      {QString(""), QString("")},
      {QString("a\r\nb\r\n"), QString("a\nb\n")},
      {QString("\r\n\r\n"), QString("\n\n")},
      {QString("a\rb\r\nc"), QString("a\rb\nc")},
      {QString("a\r\r\nb"), QString("a\r\nb")},
      {QString("\r"), QString("\r")},
      {QString("a\r\n\r"), QString("a\n\r")},
      {QString("\n\r\n"), QString("\n\n")},
  };
  for (const auto& c : cases) EXPECT_EQ(crlfToLf(c.crlf), c.lf) << c.crlf.toStdString();
  EXPECT_EQ(lfToCrlf(QString("a\nb\n")), QString("a\r\nb\r\n"));
  EXPECT_EQ(lfToCrlf(QString("a\r\nb\nc")),
            QString("a\r\nb\r\nc"));  // existing pairs are not doubled
  EXPECT_EQ(lfToCrlf(QString("\n")), QString("\r\n"));
  EXPECT_EQ(lfToCrlf(QString("a\rb")), QString("a\rb"));
  EXPECT_EQ(lfToCrlf(QString("\n\n")), QString("\r\n\r\n"));
  EXPECT_EQ(lfToCrlf(QString("\r\n\n\r")), QString("\r\n\r\n\r"));
  EXPECT_EQ(lfToCrlf(QString("")), QString(""));
}

TEST(TextLineEnds, PositionsMapBetweenTheForms) {
  const QString crlf = QString("ab\r\ncd\r\n\r\ne");
  const QString lf = crlfToLf(crlf);  // "ab\ncd\n\ne"
  // Every character of the LF form maps to the same character of the CR LF form.
  for (int p = 0; p <= lf.size(); ++p) {
    const int q = lfPositionToCrlf(lf, p);
    EXPECT_EQ(crlfPositionToLf(crlf, q), p) << p;
    if (p < lf.size()) {
      EXPECT_EQ(crlf[q] == u'\r' ? u'\n' : crlf[q], lf[p]) << p;
    }
  }
  EXPECT_EQ(crlfPositionToLf(crlf, 3), 2);  // between CR and LF: the line end
  EXPECT_EQ(crlfPositionToLf(crlf, -5), 0);
  EXPECT_EQ(crlfPositionToLf(crlf, 1000), lf.size());
  EXPECT_EQ(lfPositionToCrlf(lf, 1000), crlf.size());
}

}  // namespace
