/*
 * Checks how a question document is split at its answer marker into a question part and an answer
 * part, and how the record is filled on the way. A test writes a source into the temporary
 * directory, passes it to split(), and compares the fixture's members and the paragraphs read back
 * by textsOf(). The sources are Word packages, plain text, rich text that goes through a
 * converter, and files that cannot be read. Each split overwrites the same members, so a path
 * needed later has to be copied first.
 */
#include "study/question_document.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "foundation/cls_file_path.h"
#include "platform/document/word_document.h"
#include "platform/locations.h"
#include "tests/document/docx_fixture.h"
#include "tests/support/temp_dir.h"

namespace study {
namespace {

using platform::document::WordDocument;

// Paragraph numbers start at 1, and each text keeps its closing \r, so expected texts spell it out
// or go through marked().
QStringList textsOf(const QString& path) {
  const WordDocument doc = WordDocument::open(path);
  QStringList texts;
  for (int i = 1; i <= doc.paragraphCount(); ++i) texts << doc.paragraphText(i);
  return texts;
}

// Adds the paragraph mark, so that the case table can list plain text.
QStringList marked(const QStringList& texts) {
  QStringList out;
  for (const QString& t : texts) out << t + QLatin1Char('\r');
  return out;
}

class QuestionDocumentTest : public documenttest::DocumentTest {
 protected:
  // Returns the path of the question document, or an empty string when the source cannot be read.
  // The two paths, the record and the failure text are left in the members.
  QString split(const QString& source) {
    return splitQuestionDoc(source, questionDoc, answerDoc, record, paths, failure);
  }
  // Supplies the temporary names of the output files in rotation, so successive splits through one
  // object move on to other names.
  clsFilePath paths;
  QuestionRecord record;
  QString questionDoc;
  QString answerDoc;
  QString failure;
};

// The first paragraph that begins with an answer label ends the question. From there on,
// paragraphs that begin with a source, difficulty or type label go to the information and are left
// out of the answer document; the others are the answer. Before the marker such labels are plain
// question text.
TEST_F(QuestionDocumentTest, SplitsAtTheAnswerMarkerAndGathersTheInformation) {
  struct Case {
    const char* what;
    QStringList paragraphs;
    QStringList question;  // paragraph texts, without marks; {} for none
    QStringList answer;
    // The answer paragraphs run together without their marks, in lower case and without the label
    // that began them. Blanks after that label go, a blank at the end stays: " A" and "B " give
    // "ab ".
    QString rightAnswer;
    // A source replaces what was gathered so far, while difficulty and type are appended behind
    // "，". That is why a type alone starts with the separator and why a difficulty ahead of the
    // source is lost.
    QString information;
  };
  const QString q = QStringLiteral("Which letter?");
  // Labels count only at the very start of a paragraph and in their exact spelling, so leading
  // blanks, a half-width colon or another case leave it as question text. Once the answer has
  // begun, a second answer label is ordinary text: "Answer: E" and "答案：C" give "e答案：c".
  const std::vector<Case> cases{
      {"an answer in the first paragraph",
       {QStringLiteral("答案：A"), QStringLiteral("because")},
       {},
       {QStringLiteral("答案：A"), QStringLiteral("because")},
       QStringLiteral("abecause"),
       {}},
      {"no answer marker",
       {q, QStringLiteral("来源：not yet information")},
       {q, QStringLiteral("来源：not yet information")},
       {},
       {},
       {}},
      {"letters run together, a blank before the last mark stays",
       {q, QStringLiteral("答案： A"), QStringLiteral("B ")},
       {q},
       {QStringLiteral("答案： A"), QStringLiteral("B ")},
       QStringLiteral("ab "),
       {}},
      {"source, difficulty and type in that order",
       {q, QStringLiteral("答案：C"), QStringLiteral("来源：Book 1"), QStringLiteral("难度：hard"),
        QStringLiteral("题型：choice")},
       {q},
       {QStringLiteral("答案：C")},
       QStringLiteral("c"),
       QStringLiteral("来源：Book 1，难度：hard，题型：choice")},
      {"a type alone",
       {q, QStringLiteral("答案：x"), QStringLiteral("题型：single")},
       {q},
       {QStringLiteral("答案：x")},
       QStringLiteral("x"),
       QStringLiteral("，题型：single")},
      {"a later source discards what came before",
       {q, QStringLiteral("答案：x"), QStringLiteral("难度：easy"), QStringLiteral("来源：S"),
        QStringLiteral("more answer")},
       {q},
       {QStringLiteral("答案：x"), QStringLiteral("more answer")},
       QStringLiteral("xmore answer"),
       QStringLiteral("来源：S")},
      {"blanks before the marker make question text",
       {q, QStringLiteral("  答案：no"), QStringLiteral("答案：Yes")},
       {q, QStringLiteral("  答案：no")},
       {QStringLiteral("答案：Yes")},
       QStringLiteral("yes"),
       {}},
      {"the English labels: the whole label dropped, mode and level appended",
       {q, QStringLiteral("Answer:  B"), QStringLiteral("Come From: Book 2"),
        QStringLiteral("more"), QStringLiteral("Quition Level: 3"),
        QStringLiteral("Quition Mode: m")},
       {q},
       {QStringLiteral("Answer:  B"), QStringLiteral("more")},
       QStringLiteral("bmore"),
       QStringLiteral("Come From: Book 2，Quition Level: 3，Quition Mode: m")},
      {"the first answer label of either set ends the question",
       {q, QStringLiteral("Answer: E"), QStringLiteral("答案：C"), QStringLiteral("题型：t")},
       {q},
       {QStringLiteral("Answer: E"), QStringLiteral("答案：C")},
       QStringLiteral("e答案：c"),
       QStringLiteral("，题型：t")},
      {"the English label is compared with its case and its blank",
       {q, QStringLiteral("answer: no"), QStringLiteral("Answer:no")},
       {q, QStringLiteral("answer: no"), QStringLiteral("Answer:no")},
       {},
       {},
       {}},
      {"a half-width colon is no marker",
       {q, QStringLiteral("答案:no")},
       {q, QStringLiteral("答案:no")},
       {},
       {},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The record is shared by all cases, so it is emptied here; otherwise a value left by one case
    // could pass for the result of the next.
    record = QuestionRecord{};
    // The name ends in .doc while the bytes are a docx package: the content decides how a source
    // is read, not its extension.
    const QString source =
        writeFile(QStringLiteral("tmp4301.doc"), documenttest::paragraphsDocx(c.paragraphs));
    EXPECT_EQ(split(source), questionDoc);
    EXPECT_EQ(failure, QString());
    EXPECT_TRUE(questionDoc.endsWith(QStringLiteral(".docx")));
    EXPECT_TRUE(answerDoc.endsWith(QStringLiteral(".docx")));
    EXPECT_NE(questionDoc, answerDoc);
    // The heading is the first paragraph of the source with its mark, even when that paragraph is
    // already the answer.
    EXPECT_EQ(record.heading, c.paragraphs.first() + QLatin1Char('\r'));
    // An empty document holds the one empty paragraph Word needs.
    EXPECT_EQ(textsOf(questionDoc),
              c.question.isEmpty() ? QStringList{QStringLiteral("\r")} : marked(c.question));
    EXPECT_EQ(textsOf(answerDoc),
              c.answer.isEmpty() ? QStringList{QStringLiteral("\r")} : marked(c.answer));
    EXPECT_EQ(record.rightAnswer, c.rightAnswer);
    EXPECT_EQ(record.information, c.information);
  }
}

// Splitting must carry over more than plain text: table rows, a footnote kept in a part of its
// own, a tracked move and an equation.
TEST_F(QuestionDocumentTest, ATableANoteATrackedMoveAndAnEquationAnswerKeepTheirMeaning) {
  // The space attribute keeps blanks at the ends of a run, which XML readers of this format may
  // otherwise drop.
  const QString run = QStringLiteral("<w:r><w:t xml:space=\"preserve\">%1</w:t></w:r>");
  documenttest::DocxBuilder b;
  // The footnotes live in a separate part, which the document reaches through this relationship.
  b.rels = {{QStringLiteral("rIdF"), QStringLiteral("footnotes"), QStringLiteral("footnotes.xml")}};
  b.parts[QStringLiteral("word/footnotes.xml")] =
      QStringLiteral(
          "<?xml version=\"1.0\"?><w:footnotes "
          "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
          "<w:footnote w:id=\"1\"><w:p>%1</w:p></w:footnote></w:footnotes>")
          .arg(run.arg(QStringLiteral("from the 2019 paper")))
          .toUtf8();
  // The teacher moved "b" behind "a" with changes tracked.
  b.body = QStringLiteral("<w:p>%1<w:r><w:footnoteReference w:id=\"1\"/></w:r></w:p>")
               .arg(run.arg(QStringLiteral("Fill in the table"))) +
           QStringLiteral(
               "<w:tbl><w:tr><w:tc><w:p>%1</w:p></w:tc><w:tc><w:p>%2</w:p></w:tc></w:tr>"
               "<w:tr><w:tc><w:p/></w:tc><w:tc><w:p/></w:tc></w:tr></w:tbl>")
               .arg(run.arg(QStringLiteral("x")), run.arg(QStringLiteral("y"))) +
           QStringLiteral(
               "<w:p><w:moveFrom w:id=\"2\">%1</w:moveFrom>%2<w:moveTo w:id=\"3\">%1"
               "</w:moveTo></w:p>")
               .arg(run.arg(QStringLiteral("b")), run.arg(QStringLiteral("a"))) +
           QStringLiteral(
               "<w:p>%1<m:oMath "
               "xmlns:m=\"http://schemas.openxmlformats.org/officeDocument/2006/math\">"
               "<m:r><m:t>X=</m:t></m:r><m:f><m:num><m:r><m:t>1</m:t></m:r></m:num><m:den>"
               "<m:r><m:t>2</m:t></m:r></m:den></m:f></m:oMath></w:p>")
               .arg(run.arg(QStringLiteral("答案：")));
  split(writeFile(QStringLiteral("tmp4301.doc"), b.bytes()));
  EXPECT_EQ(failure, QString());
  // For the record the equation is flattened to a line of text, the fraction as 1/2, and
  // lower-cased like other answers.
  EXPECT_EQ(record.rightAnswer, QStringLiteral("x=1/2"));
  // Each cell counts as a paragraph, an empty one as a bare mark: one line of text, four cells and
  // the moved line make six.
  EXPECT_EQ(textsOf(questionDoc),
            (QStringList{"Fill in the table\r", "x\r", "y\r", "\r", "\r", "ab\r"}));
  const auto question = documenttest::entriesOf(readFile(questionDoc));
  // The table must survive as a table and not as loose paragraphs, and the text of the note must
  // come along with its reference.
  EXPECT_EQ(question.at(QStringLiteral("word/document.xml")).count("<w:tr>"), 2);
  EXPECT_TRUE(question.at(QStringLiteral("word/footnotes.xml")).contains("from the 2019 paper"));
  // lines() joins the cells of a row with tabs, so the same six paragraphs make four lines, and
  // the empty row is a lone tab.
  EXPECT_EQ(WordDocument::open(questionDoc).lines(),
            (QStringList{"Fill in the table", "x\ty", "\t", "ab"}));
  // The answer document keeps the real equation, although the record holds just its text.
  EXPECT_TRUE(documenttest::entriesOf(readFile(answerDoc))
                  .at(QStringLiteral("word/document.xml"))
                  .contains("<m:oMath>"));
}

TEST_F(QuestionDocumentTest, APlainTextBookSplitsAllTheSame) {
  // The lines end in \r\n, but each paragraph read back ends in \r alone. The break after the last
  // line adds no empty paragraph, which would otherwise show up in the answer document.
  const QString source = writeFile(QStringLiteral("tmp4301.doc"),
                                   QStringLiteral("题目\r\n答案：D\r\n来源：练习\r\n").toUtf8());
  split(source);
  EXPECT_EQ(textsOf(questionDoc), QStringList{QStringLiteral("题目\r")});
  EXPECT_EQ(textsOf(answerDoc), QStringList{QStringLiteral("答案：D\r")});
  EXPECT_EQ(record.rightAnswer, QStringLiteral("d"));
  EXPECT_EQ(record.information, QStringLiteral("来源：练习"));
}

TEST_F(QuestionDocumentTest, ARichTextBookGoesThroughTheConverter) {
  // The converter is set to return an answer that the rich text itself does not contain, so "r" in
  // the record shows that the converted document was the one split.
  useStandIn(documenttest::paragraphsDocx({QStringLiteral("Rich"), QStringLiteral("答案：R")}));
  const QString source = writeFile(QStringLiteral("tmp4301.doc"), "{\\rtf1 Rich\\par}");
  split(source);
  EXPECT_EQ(failure, QString());
  EXPECT_EQ(textsOf(questionDoc), QStringList{QStringLiteral("Rich\r")});
  EXPECT_EQ(record.rightAnswer, QStringLiteral("r"));
  // A question shown again under a new temporary name converts no more.
  split(writeFile(QStringLiteral("tmp4304.doc"), "{\\rtf1 Rich\\par}"));
  EXPECT_EQ(record.rightAnswer, QStringLiteral("r"));
  // The second source has the same bytes under another name, so one run for two splits means the
  // earlier conversion was used again.
  EXPECT_EQ(standInRuns(), 1);
}

TEST_F(QuestionDocumentTest, AnUnreadableBookGivesNoDocumentsAndTheReason) {
  split(
      writeFile(QStringLiteral("good.docx"),
                documenttest::paragraphsDocx({QStringLiteral("Old"), QStringLiteral("答案：o")})));
  // Copied now, because later calls overwrite both members.
  const QString oldQuestion = questionDoc;
  const QString oldAnswer = answerDoc;
  ASSERT_TRUE(QFileInfo::exists(oldQuestion) && QFileInfo::exists(oldAnswer));

  // Each path object's rotation of temporary names starts at the same two
  // names, as one rotation comes back to them after ten questions.
  struct Case {
    const char* name;
    QByteArray bytes;
    const char* reason;
  };
  const QByteArray docx = documenttest::paragraphsDocx({QStringLiteral("x")});
  // The damaged file is half a package, so its reason is compared by its beginning only. The test
  // sets up no converter, so old.doc, which needs one, fails with a reason that names the
  // converter.
  const std::vector<Case> cases{
      {"damaged.doc", docx.left(docx.size() / 2), "The document damaged.doc can not be read: "},
      {"old.doc", QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(100, '\1'),
       "LibreOffice could not convert old.doc: it is not installed"},
      {"empty.doc", QByteArray(), "The document empty.doc can not be read: it is empty."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(QStringLiteral("good.docx"),
              documenttest::paragraphsDocx({QStringLiteral("Old"), QStringLiteral("答案：o")}));
    // Two fresh objects start at the same names. The good split therefore recreates the old pair,
    // and the failing split is due to use those very files; if it left them there, the previous
    // question could be shown in place of the unreadable one.
    clsFilePath first;
    clsFilePath second;
    QString failed;
    // The good split replaces this text with "Old" and its mark.
    record.heading = QStringLiteral("kept");
    EXPECT_EQ(splitQuestionDoc(path(QStringLiteral("good.docx")), questionDoc, answerDoc, record,
                               first, failed),
              oldQuestion);
    EXPECT_EQ(splitQuestionDoc(writeFile(QString::fromLatin1(c.name), c.bytes), questionDoc,
                               answerDoc, record, second, failed),
              QString());
    EXPECT_EQ(questionDoc, QString());
    EXPECT_EQ(answerDoc, QString());
    EXPECT_TRUE(failed.startsWith(QString::fromLatin1(c.reason))) << failed.toStdString();
    // The failing split leaves the heading of the good one before it, but clears the right answer,
    // which was "o".
    EXPECT_EQ(record.heading, QStringLiteral("Old\r"));
    EXPECT_EQ(record.rightAnswer, QString());
    EXPECT_FALSE(QFileInfo::exists(oldQuestion));
    EXPECT_FALSE(QFileInfo::exists(oldAnswer));
  }
}

}  // namespace
}  // namespace study
