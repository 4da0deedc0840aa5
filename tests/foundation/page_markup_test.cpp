// A web page's markup rebuilt for reading its text: only the elements that
// shape a text are written, anew and well nested, and an ordinary page reads
// as the HTML reader reads the page itself.
#include <gtest/gtest.h>

#include <QFile>
#include <QTextDocument>

#include "foundation/page_markup.h"

namespace {

using foundation::textMarkupOfPage;

// Each case gives a piece of a page and the exact markup textMarkupOfPage must make of it, so a
// change in spacing, tag order or escaping shows up too.
TEST(PageMarkup, OnlyTheElementsThatShapeATextAreWrittenAnew) {
  struct Case {
    const char* what;
    const char* page;
    const char* rebuilt;
  };
  // Opening tags can close earlier ones. In "<tr><td>a<td>b<tr><th>c</table>" the second td ends
  // the first, the next tr ends both cell and row, and the table's end tag closes th and tr before
  // itself. A nested table shields the outer cell, so "b" after the inner table still lands there.
  // In "<div><p>a</div>b</p>" the div's end closes the paragraph first, and the late p end tag,
  // with nothing left to close, is dropped.
  const Case cases[] = {
      {"attributes and inline elements go", "<p class=x>a <b>b</b> <a href=\"y>z\">c</a></p>",
       "<p>a b c</p>"},
      {"monospace elements go", "<tt>t</tt><code>c</code><kbd>k</kbd><samp>s</samp>", "tcks"},
      {"preformatted text keeps its white space", "<PRE class=x>x\n  y</pre>",
       "<p style=\"white-space:pre\">x\n  y</p>"},
      {"comments and declarations go", "<!DOCTYPE html><!-- <p> --><?xml a?><!x>t", "t"},
      {"scripts, styles and the title go with what they hold",
       "<title>T</title><script>if (a<b) w('</p>')</SCRIPT ><style>p{}</style>v", "v"},
      {"a script never closed hides the rest", "a<script>b<p>c", "a"},
      {"a stray < or > is text", "a < b > c <3 </ x <//table>",
       "a &lt; b &gt; c &lt;3 &lt;/ x &lt;//table&gt;"},
      {"entities stay as written", "&lt;tt&gt;&amp;&#60;", "&lt;tt&gt;&amp;&#60;"},
      {"a cell, a row or an item outside its container is a paragraph",
       "<td>a</td><tr>b</tr><li>c</li>", "<p>a</p><p>b</p><p>c</p>"},
      {"cells, rows and items end where the next begins",
       "<table><tr><td>a<td>b<tr><th>c</table><ul><li>d<li>e</ul><dl><dt>f<dd>g</dl>",
       "<table><tr><td>a</td><td>b</td></tr><tr><th>c</th></tr></table>"
       "<ul><li>d</li><li>e</li></ul><dl><dt>f</dt><dd>g</dd></dl>"},
      {"a table in a cell keeps its own rows", "<table><tr><td><table><tr><td>a</table>b</table>",
       "<table><tr><td><table><tr><td>a</td></tr></table>b</td></tr></table>"},
      {"a paragraph ends where the next begins", "<p>a<p>b", "<p>a</p><p>b</p>"},
      {"an end tag closes what was opened within", "<div><p>a</div>b</p>", "<div><p>a</p></div>b"},
      {"what is left open closes at the end", "<div><ul><li>a", "<div><ul><li>a</li></ul></div>"},
      {"line breaks, rules and pictures", "a<br/>b<HR>c<img src=\"x.png\">", "a<br>b<hr>c<img>"},
  };
  for (const Case& c : cases) {
    // Names the failing case in the output, since all cases share the check below.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(textMarkupOfPage(QString::fromUtf8(c.page)), QString::fromUtf8(c.rebuilt));
  }
}

TEST(PageMarkup, NestingIsBounded) {
  // 1000 nested elements go beyond the limit, and the only text stands inside the innermost one.
  const QString deep = QStringLiteral("<div>").repeated(1000) + u'x';
  const QString rebuilt = textMarkupOfPage(deep);
  EXPECT_EQ(rebuilt.count(QStringLiteral("<div>")), foundation::kMaxPageNesting);
  // As many end tags as start tags, so the markup stays balanced at the limit.
  EXPECT_EQ(rebuilt.count(QStringLiteral("</div>")), foundation::kMaxPageNesting);
  // Elements beyond the limit lose their tags but not their text. No div tag contains an x, so
  // this one must be the text.
  EXPECT_TRUE(rebuilt.contains(u'x'));
}

// The text the reader makes of `html`, pictures' placeholders left out.
QString plainText(const QString& html) {
  QTextDocument document;
  // Qt's own HTML reader takes both versions of a page, so any difference in text comes from the
  // rebuilding.
  document.setHtml(html);
  return document.toPlainText().remove(QChar::ObjectReplacementCharacter);
}

// Headings, paragraphs, lists, tables, preformatted text, breaks, entities
// and scripts read the same from the rebuilt markup as from the page.
TEST(PageMarkup, OrdinaryPagesReadAsThePageItself) {
  // The folder macro and the path are joined as string literals, so the macro must end with a
  // slash.
  QFile fixture(QStringLiteral(VORN_FIXTURES_DIR "text/page_with_script.html"));
  // Stopping here matters: an unreadable file would give an empty page, which would pass the
  // comparison.
  ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
  // Between them the pages use named and numeric entities, nested lists, table sections, line
  // breaks within preformatted text and comments in the middle of a text.
  const QString pages[] = {
      QString::fromUtf8(fixture.readAll()),
      QStringLiteral("<html><body><h2>Title</h2><div><div><p>One <i>two</i>&nbsp;three</p></div>"
                     "<p>four<br>five</p></div><blockquote>quoted</blockquote></body></html>"),
      QStringLiteral("<ul><li>a</li><li>b<ol><li>c</li></ol></li></ul><dl><dt>term</dt>"
                     "<dd>meaning</dd></dl><hr><center>middle</center>"),
      QStringLiteral("<table border=1><caption>cap</caption><thead><tr><th>h1</th><th>h2</th>"
                     "</tr></thead><tbody><tr><td>a</td><td>b c</td></tr></tbody></table>after"),
      QStringLiteral("<p>code: <code>x = 1;</code></p><pre>\nline one\n    indented &lt;tag&gt;\n"
                     "</pre><p>&copy; 2024 &#x4E2D;&#25991;</p>"),
      QStringLiteral("text   with\n  spaces\tand <span>spans</span><!-- hidden --> end <!-- x -->"
                     "<pre>a <!-- y -->  b</pre>"),
  };
  for (const QString& page : pages) {
    SCOPED_TRACE(page.toStdString());
    // The texts are compared and not the markup, which rightly differs: the i element around "two"
    // is gone, but the words read the same.
    EXPECT_EQ(plainText(textMarkupOfPage(page)), plainText(page));
  }
}

}  // namespace
