// What a question holds beyond plain paragraphs: tracked changes, equations,
// pictures, tables and notes, read and copied as Word shows them.
#include <QFile>
#include <QFileInfo>

#include "platform/document/office_converter.h"
#include "platform/document/word_document.h"
#include "platform/error.h"
#include "tests/document/docx_fixture.h"

namespace platform::document {
namespace {

using documenttest::entriesOf;

QString runXml(const QString& text) {
  // Unlike the fixture's own run helper, this one does not escape its text, so callers pass only
  // text that is valid inside XML.
  return QStringLiteral("<w:r><w:t xml:space=\"preserve\">%1</w:t></w:r>").arg(text);
}

QString paragraphXml(const QString& content) {
  return QStringLiteral("<w:p>%1</w:p>").arg(content);
}

// An equation zone of the math runs and structures `content`.
QString mathXml(const QString& content) {
  // The zone declares the m prefix itself, since the root element made by DocxBuilder does not.
  return QStringLiteral(
             "<m:oMath xmlns:m=\"http://schemas.openxmlformats.org/officeDocument/2006/math\">%1"
             "</m:oMath>")
      .arg(content);
}

QString mathRunXml(const QString& text) {
  // The text of a math run sits in m:t rather than w:t, so a reader that looks only for w:t would
  // miss it.
  return QStringLiteral(
             "<m:r><w:rPr><w:rFonts w:ascii=\"Cambria Math\"/></w:rPr><m:t>%1</m:t></m:r>")
      .arg(text);
}

// Opens documents made from body fragments and reads back what saveAs wrote. The documents go
// through real files, so both the reader and the writer take part in each check.
class WordContentTest : public documenttest::DocumentTest {
 protected:
  // A second document under the same name overwrites the first one's file, so a test that needs
  // two at once gives each its own name.
  WordDocument open(const documenttest::DocxBuilder& b, const QString& name = "q.docx") {
    return WordDocument::open(writeFile(name, b.bytes()));
  }
  WordDocument openBody(const QString& body) {
    documenttest::DocxBuilder b;
    b.body = body;
    return open(b);
  }
  // The entries are read straight from the zip and not through WordDocument, so the checks see the
  // XML as written. A missing entry makes at() throw in the caller, which fails the test.
  std::map<QString, QByteArray> saved(const WordDocument& doc, const QString& name) {
    doc.saveAs(path(name));
    return entriesOf(readFile(path(name)));
  }
};

// Insertions and move targets count as text, deletions and move sources do not. A paragraph whose
// mark is deleted or moved away passes what is left of it to the next paragraph, and vanishes if
// nothing is left.
TEST_F(WordContentTest, TrackedChangesReadAsTheCurrentText) {
  // A del among the run properties of w:pPr applies to the paragraph mark, not to the text; the
  // text is deleted by a w:del around its runs.
  const QString deletedMark =
      QStringLiteral("<w:pPr><w:rPr><w:del w:id=\"9\" w:author=\"T\"/></w:rPr></w:pPr>");
  const QString movedMark =
      QStringLiteral("<w:pPr><w:rPr><w:moveFrom w:id=\"8\" w:author=\"T\"/></w:rPr></w:pPr>");
  struct Case {
    const char* what;
    QString body;
    QStringList texts;
  };
  // In the first case the moved run stands in the XML twice, as b a b; dropping the source gives
  // "ab". The third and fourth cases both have a deleted mark: with its run deleted too the
  // paragraph goes, while "first " remains and joins "second".
  const std::vector<Case> cases{
      {"a letter moved behind another",
       paragraphXml(QStringLiteral("<w:moveFromRangeStart w:id=\"1\" w:name=\"m\"/><w:moveFrom "
                                   "w:id=\"2\">%1</w:moveFrom><w:moveFromRangeEnd w:id=\"1\"/>%2"
                                   "<w:moveToRangeStart w:id=\"3\" w:name=\"m\"/><w:moveTo "
                                   "w:id=\"4\">%1</w:moveTo><w:moveToRangeEnd w:id=\"3\"/>")
                        .arg(runXml("b"), runXml("a"))),
       {"ab\r"}},
      {"an insertion in, a deletion out, former formatting dropped",
       paragraphXml(runXml("x") +
                    QStringLiteral("<w:ins w:id=\"1\">%1</w:ins><w:del w:id=\"2\"><w:r>"
                                   "<w:delText>old</w:delText></w:r></w:del>")
                        .arg(QStringLiteral("<w:r><w:rPr><w:b/><w:rPrChange "
                                            "w:id=\"5\"><w:rPr/></w:rPrChange></w:rPr>"
                                            "<w:t>new</w:t></w:r>"))),
       {"xnew\r"}},
      {"a deleted paragraph goes",
       paragraphXml(runXml("keep")) +
           QStringLiteral("<w:p>%1<w:del w:id=\"3\"><w:r><w:delText>gone</w:delText></w:r>"
                          "</w:del></w:p>")
               .arg(deletedMark) +
           paragraphXml(runXml("next")),
       {"keep\r", "next\r"}},
      {"a paragraph whose mark was deleted joins the next",
       QStringLiteral("<w:p>%1%2</w:p>").arg(deletedMark, runXml("first ")) +
           paragraphXml(runXml("second")),
       {"first second\r"}},
      {"a paragraph moved before another",
       QStringLiteral("<w:p>%1<w:moveFrom w:id=\"6\">%2</w:moveFrom></w:p>")
               .arg(movedMark, runXml("B")) +
           paragraphXml(runXml("A")) +
           QStringLiteral("<w:p><w:moveTo w:id=\"7\">%1</w:moveTo></w:p>").arg(runXml("B")),
       {"A\r", "B\r"}},
      {"a deleted table row goes",
       QStringLiteral("<w:tbl><w:tr><w:tc><w:p>%1</w:p></w:tc></w:tr><w:tr><w:trPr><w:del "
                      "w:id=\"4\"/></w:trPr><w:tc><w:p>%2</w:p></w:tc></w:tr></w:tbl>")
               .arg(runXml("row one"), runXml("row two")) +
           paragraphXml(runXml("after")),
       {"row one\r", "after\r"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const WordDocument doc = openBody(c.body);
    EXPECT_EQ(documenttest::textsOf(doc), c.texts);
    // A copy carries no change marks: it shows what was read.
    WordDocument copy;
    // The paragraphs are copied one by one into an empty document, the path that has to strip the
    // marks.
    for (int i = 1; i <= doc.paragraphCount(); ++i) copy.copyParagraph(doc, i);
    const QByteArray xml = saved(copy, QStringLiteral("copy.docx")).at("word/document.xml");
    // These are looked for as plain substrings: "w:del" also catches w:delText, "w:moveFrom" its
    // range marks, and "Change" the record of former formatting, w:rPrChange.
    for (const char* mark : {"w:del", "w:ins", "w:moveFrom", "w:moveTo", "Change"})
      EXPECT_FALSE(xml.contains(mark)) << mark << ": " << xml.toStdString();
  }
}

// Each structure is checked for where its linear form needs brackets. An operand with an operator
// in it gets them, as in (a+b)/c, while a number of several digits stays bare, as in 12/35.
TEST_F(WordContentTest, EquationsReadAsTheirLinearText) {
  const auto frac = [](const QString& num, const QString& den) {
    return QStringLiteral("<m:f><m:num>%1</m:num><m:den>%2</m:den></m:f>").arg(num, den);
  };
  struct Case {
    const char* what;
    QString math;
    QString text;
  };
  // The power needs brackets around n+1, but the base "+a" of the index gets none, giving "+a_i".
  // A root with a degree puts it before an ampersand, √(3&x). The two elements inside the square
  // brackets are parted by a bar that the XML does not spell out, and a matrix parts cells by &
  // and rows by @.
  const std::vector<Case> cases{
      {"a fraction", mathRunXml("x=") + frac(mathRunXml("1"), mathRunXml("2")), "x=1/2"},
      {"a fraction of sums",
       frac(mathRunXml("a+b"), mathRunXml("c")) + mathRunXml("+") +
           frac(mathRunXml("12"), mathRunXml("35")),
       "(a+b)/c+12/35"},
      {"a power and an index",
       QStringLiteral("<m:sSup><m:e>%1</m:e><m:sup>%2</m:sup></m:sSup><m:sSub><m:e>%3</m:e>"
                      "<m:sub>%4</m:sub></m:sSub>")
           .arg(mathRunXml("x"), mathRunXml("n+1"), mathRunXml("+a"), mathRunXml("i")),
       "x^(n+1)+a_i"},
      {"a square root and a cube root",
       QStringLiteral("<m:rad><m:radPr><m:degHide m:val=\"1\"/></m:radPr><m:deg/><m:e>%1</m:e>"
                      "</m:rad><m:rad><m:deg>%2</m:deg><m:e>%3</m:e></m:rad>")
           .arg(mathRunXml("a+b"), mathRunXml("3"), mathRunXml("x")),
       "√(a+b)√(3&x)"},
      {"brackets, a sum and a function",
       QStringLiteral("<m:d><m:dPr><m:begChr m:val=\"[\"/><m:endChr m:val=\"]\"/></m:dPr>"
                      "<m:e>%1</m:e><m:e>%2</m:e></m:d><m:nary><m:naryPr><m:chr m:val=\"∑\"/>"
                      "</m:naryPr><m:sub>%3</m:sub><m:sup>%4</m:sup><m:e>%5</m:e></m:nary>"
                      "<m:func><m:fName>%6</m:fName><m:e>%7</m:e></m:func>")
           .arg(mathRunXml("a"), mathRunXml("b"), mathRunXml("i=1"), mathRunXml("n"),
                mathRunXml("i"), mathRunXml("sin"), mathRunXml("x")),
       "[a|b]∑_(i=1)^n▒isinx"},
      {"a matrix",
       QStringLiteral("<m:m><m:mr><m:e>%1</m:e><m:e>%2</m:e></m:mr><m:mr><m:e>%3</m:e>"
                      "<m:e>%4</m:e></m:mr></m:m>")
           .arg(mathRunXml("1"), mathRunXml("0"), mathRunXml("0"), mathRunXml("1")),
       "■(1&0@0&1)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The plain run ahead of the zone shows that text and equation are joined in document order,
    // with one paragraph mark at the end.
    const WordDocument doc = openBody(paragraphXml(runXml("Answer: ") + mathXml(c.math)));
    EXPECT_EQ(doc.paragraphText(1), QStringLiteral("Answer: ") + c.text + QLatin1Char('\r'));
  }
  // An equation of its own paragraph (a display equation) reads the same.
  const WordDocument display = openBody(
      QStringLiteral("<w:p><m:oMathPara "
                     "xmlns:m=\"http://schemas.openxmlformats.org/officeDocument/2006/math\">"
                     "<m:oMath>%1</m:oMath></m:oMathPara></w:p>")
          .arg(mathRunXml("y=2")));
  EXPECT_EQ(display.paragraphText(1), QStringLiteral("y=2\r"));
}

// An object here is a picture, an embedded object, a drawing or an equation. Text, tables, links
// and empty paragraphs do not count.
TEST_F(WordContentTest, PicturesDrawingsAndEquationsMarkTheirParagraph) {
  documenttest::DocxBuilder b = documenttest::sampleDocument();
  // The object reuses rId10, the image relationship of the sample, so no further part is needed.
  const QString ole = QStringLiteral(
      "<w:p><w:r><w:object><v:shape xmlns:v=\"urn:schemas-microsoft-com:vml\"><v:imagedata "
      "r:id=\"rId10\"/></v:shape></w:object></w:r></w:p>");
  // The Choice branch is empty and the picture stands only in the Fallback, so both branches have
  // to be searched.
  const QString shape = QStringLiteral(
      "<w:p><w:r><mc:AlternateContent><mc:Choice Requires=\"wps\"/><mc:Fallback><w:pict/>"
      "</mc:Fallback></mc:AlternateContent></w:r></w:p>");
  // These add paragraphs 10 to 14 to the sample's nine: three that hold an object, then an empty
  // one and one with a single blank.
  b.body += ole + shape + paragraphXml(mathXml(mathRunXml("1"))) + paragraphXml({}) +
            paragraphXml(runXml(" "));
  const WordDocument doc = open(b);
  // Paragraph 5 is the sample's picture, 6 to 8 its table.
  std::vector<bool> objects;
  std::vector<bool> inTable;
  for (int i = 1; i <= doc.paragraphCount(); ++i) {
    objects.push_back(doc.paragraphHoldsObject(i));
    inTable.push_back(doc.paragraphInTable(i));
  }
  EXPECT_EQ(objects, (std::vector<bool>{false, false, false, false, true, false, false, false,
                                        false, true, true, true, false, false}));
  EXPECT_EQ(inTable, (std::vector<bool>{false, false, false, false, false, true, true, true, false,
                                        false, false, false, false, false}));
  // Numbers outside 1 to 14 answer false and raise no error.
  EXPECT_FALSE(doc.paragraphHoldsObject(0));
  EXPECT_FALSE(doc.paragraphInTable(99));
}

TEST_F(WordContentTest, ATableListedWholeIsCopiedAsATableAndReadsAsRows) {
  const WordDocument source = open(documenttest::sampleDocument());
  // lines() joins the cells of a row by tabs and the paragraphs of a cell by blanks, and leaves
  // out the paragraph marks. So the nine paragraphs give seven lines.
  EXPECT_EQ(source.lines(),
            (QStringList{"Question heading", "Bold red\ttail\x0Bnext line", "first item",
                         "second item", "Picture: ", "cell one\tcell two a cell two b", "a link"}));
  struct Case {
    const char* what;
    std::vector<int> indices;
    int tables;
    QStringList texts;
  };
  // The table is paragraphs 6, 7 and 8. It is kept as a table only when all three are listed in
  // their order: 7 and 8 alone, or 8, 7, 6, come as plain paragraphs in the order asked for.
  const std::vector<Case> cases{
      {"the table's paragraphs listed whole",
       {1, 6, 7, 8, 9},
       1,
       {"Question heading\r", "cell one\r", "cell two a\r", "cell two b\r", "a link\r"}},
      {"a part of the table comes as paragraphs", {7, 8}, 0, {"cell two a\r", "cell two b\r"}},
      {"out of order", {8, 7, 6}, 0, {"cell two b\r", "cell two a\r", "cell one\r"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WordDocument copy;
    copy.copyParagraphs(source, c.indices);
    const QByteArray xml = saved(copy, QStringLiteral("copy.docx")).at("word/document.xml");
    // The closing bracket in the search text keeps w:tblPr from being counted.
    EXPECT_EQ(xml.count("<w:tbl>"), c.tables);
    // This reads the file that saved() wrote just above, so the two steps must keep their order.
    EXPECT_EQ(documenttest::textsOf(WordDocument::open(path(QStringLiteral("copy.docx")))),
              c.texts);
  }
}

// Both sources number their footnote 2, so the copies would clash unless the paper gives new
// numbers. The first becomes 1 and the second 2, in the order of copying.
TEST_F(WordContentTest, NotesComeAlongWithTheParagraphsThatReferToThem) {
  const auto withNote = [](const QString& said, const QString& note) {
    documenttest::DocxBuilder b;
    b.body = paragraphXml(runXml(said) +
                          QStringLiteral("<w:r><w:footnoteReference w:id=\"2\"/></w:r>")) +
             paragraphXml(runXml("Endnoted") +
                          QStringLiteral("<w:r><w:endnoteReference w:id=\"1\"/></w:r>"));
    // The notes parts are written by hand through parts, so they need their own namespace
    // declarations; those DocxBuilder writes cover only its own parts.
    const QString w = QStringLiteral(
        "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"");
    b.rels = {{"rIdF", "footnotes", "footnotes.xml"}, {"rIdE", "endnotes", "endnotes.xml"}};
    // The separator is a note that no paragraph refers to, yet the copy must carry it along. The
    // real note contains a link, so that a relationship has to move with it.
    b.parts["word/footnotes.xml"] =
        QStringLiteral(
            "<?xml version=\"1.0\"?><w:footnotes %1><w:footnote w:type=\"separator\" "
            "w:id=\"-1\"><w:p><w:r><w:separator/></w:r></w:p></w:footnote><w:footnote "
            "w:id=\"2\"><w:p><w:hyperlink r:id=\"rIdL\">%2</w:hyperlink></w:p>"
            "</w:footnote></w:footnotes>")
            .arg(w, runXml(note))
            .toUtf8();
    // The rIdL inside a note is looked up in this part and not in the relationships of the main
    // document.
    b.parts["word/_rels/footnotes.xml.rels"] =
        "<?xml version=\"1.0\"?><Relationships "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
        "Id=\"rIdL\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
        "hyperlink\" Target=\"https://example.org/source\" TargetMode=\"External\"/>"
        "</Relationships>";
    b.parts["word/endnotes.xml"] =
        QStringLiteral(
            "<?xml version=\"1.0\"?><w:endnotes %1><w:endnote w:id=\"1\"><w:p>%2</w:p>"
            "</w:endnote></w:endnotes>")
            .arg(w, runXml("the end note"))
            .toUtf8();
    return b;
  };
  const WordDocument first = open(withNote("First", "note of the first"), "one.docx");
  const WordDocument second = open(withNote("Second", "note of the second"), "two.docx");
  WordDocument paper;
  // The paper gets both paragraphs of the first source and one of the second, so the second's
  // footnote ends up in paragraph 3.
  paper.copyParagraphs(first, {1, 2});
  paper.copyParagraph(second, 1);
  const auto entries = saved(paper, QStringLiteral("paper.docx"));
  const QByteArray body = entries.at("word/document.xml");
  EXPECT_TRUE(body.contains("<w:footnoteReference w:id=\"1\"/>")) << body.toStdString();
  EXPECT_TRUE(body.contains("<w:footnoteReference w:id=\"2\"/>"));
  EXPECT_TRUE(body.contains("<w:endnoteReference w:id=\"1\"/>"));
  const QByteArray notes = entries.at("word/footnotes.xml");
  EXPECT_TRUE(notes.contains("w:type=\"separator\""));
  // indexOf gives -1 for a missing text, which would pass as smaller; the next check rules that
  // out by asking for both notes.
  EXPECT_LT(notes.indexOf("note of the first"), notes.indexOf("note of the second"));
  EXPECT_TRUE(notes.contains("note of the first") && notes.contains("note of the second"));
  EXPECT_TRUE(entries.at("word/endnotes.xml").contains("the end note"));
  // Each note's link is a relationship of the notes part.
  const QByteArray noteRels = entries.at("word/_rels/footnotes.xml.rels");
  // Both links have the same target and the same id in their sources, yet each note keeps a
  // relationship of its own.
  EXPECT_EQ(noteRels.count("https://example.org/source"), 2);
  EXPECT_TRUE(entries.at("word/_rels/document.xml.rels").contains("footnotes.xml"));
  // The sources list no content type for their notes parts, so this entry must come from the
  // writer.
  EXPECT_TRUE(entries.at("[Content_Types].xml").contains("footnotes+xml"));
  // The paper reads again with its notes.
  const WordDocument reread = WordDocument::open(path(QStringLiteral("paper.docx")));
  WordDocument again;
  // Copying on from the file shows that the notes were written in a form that can be copied again,
  // not just displayed.
  again.copyParagraph(reread, 3);
  EXPECT_TRUE(saved(again, QStringLiteral("again.docx"))
                  .at("word/footnotes.xml")
                  .contains("note of the second"));
}

// Each copy counts against one total for the receiving document, and going over it throws an Error
// before anything is added.
TEST_F(WordContentTest, CopiesStopAtTheirBoundWithAMessage) {
  // One paragraph of 8 M characters takes some 16 MB; the copies fail
  // before they pass the bound, and the document stays whole.
  const WordDocument big =
      openBody(paragraphXml(runXml(QString(8 * 1024 * 1024, QLatin1Char('x')))));
  WordDocument paper;
  int copies = 0;
  QString failure;
  try {
    // The failing call leaves by the exception before the count rises, so copies holds only those
    // that succeeded. The limit of 20 ends the loop should no error come, and the empty failure
    // text then fails the test.
    for (; copies < 20; ++copies) paper.copyParagraph(big, 1);
  } catch (const Error& e) {
    failure = e.description();
  }
  // With the 128 MB of the message this is 128 / 16 - 1 = 7. An eighth copy would fill the bound
  // by its characters alone, and the overhead of each copy takes it past.
  EXPECT_EQ(copies, static_cast<int>(WordDocument::kMaxCopiedMemory / (16 * 1024 * 1024)) - 1);
  EXPECT_EQ(failure, QStringLiteral("The document can take no more copies: they would hold more "
                                    "than 128 MB."));
  // The paragraph count equals the successful copies, so the refused one left nothing behind.
  EXPECT_EQ(paper.paragraphCount(), copies);
}

// The soffice program's folder holds LibreOffice's formula module.
bool formulasInstalled() {
  // The converter on the PATH is often a symbolic link; the canonical path leads to the real
  // program folder, where the module lies. It is empty if there is no such file, and the answer is
  // then false.
  const QString program = QFileInfo(officeConverter()).canonicalFilePath();
  return !program.isEmpty() &&
         QFileInfo::exists(QFileInfo(program).path() + QStringLiteral("/libsmlo.so"));
}

TEST_F(WordContentTest, LibreOfficeFormulasSavedAsDocxAndDocReadAsLinearText) {
  // SetUp hides the installed LibreOffice, and this test needs the real one. It has to come before
  // officeConverter() is asked.
  restorePath();
  if (officeConverter().isEmpty() || !formulasInstalled())
    GTEST_SKIP() << "LibreOffice or its formula module is not installed";
  documenttest::DocxBuilder b;
  // The fraction and the power follow each other directly, with the plus sign inside the power's
  // base, so the text to expect is x=1/2 followed by +y^2.
  b.body = paragraphXml(
      runXml("Answer: ") +
      mathXml(mathRunXml("x=") +
              QStringLiteral("<m:f><m:num>%1</m:num><m:den>%2</m:den></m:f>"
                             "<m:sSup><m:e>%3</m:e><m:sup>%4</m:sup></m:sSup>")
                  .arg(mathRunXml("1"), mathRunXml("2"), mathRunXml("+y"), mathRunXml("2"))));
  const QString written = writeFile(QStringLiteral("formula.docx"), b.bytes());
  // LibreOffice reads the equation as a formula of its own and saves it as
  // a Word 97 document; reading that back goes through LibreOffice's own
  // Word package of it.
  OfficeRun run;
  const auto converted =
      run.convert(written, QStringLiteral("formula.docx"), QStringLiteral("doc:MS Word 97"));
  // The result is dereferenced below, so the test has to stop here if the conversion gave nothing.
  ASSERT_TRUE(converted);
  const QString doc = path(QStringLiteral("formula.doc"));
  ASSERT_TRUE(QFile::copy(*converted, doc));
  EXPECT_EQ(WordDocument::open(doc).paragraphText(1), QStringLiteral("Answer: x=1/2+y^2\r"));
}

}  // namespace
}  // namespace platform::document
