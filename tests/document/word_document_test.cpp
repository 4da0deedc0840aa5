#include "platform/document/word_document.h"

#include <QDir>
#include <QFile>
#include <QTimer>
#include <QXmlStreamReader>
#include <set>

#include "platform/document/office_converter.h"
#include "platform/error.h"
#include "platform/locations.h"
#include "tests/document/docx_fixture.h"
#include "tests/support/child_run.h"
#include "tests/support/temp_dir.h"

namespace platform::document {
namespace {

using documenttest::entriesOf;
using documenttest::textsOf;

QString failureOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const Error& e) {
    return e.description();
  }
  return {};
}

class WordDocumentTest : public documenttest::DocumentTest {
 protected:
  QString sample() const {
    return writeFile(QStringLiteral("sample.docx"), documenttest::sampleDocument().bytes());
  }
  // Saves `doc` and answers the saved package's entries.
  std::map<QString, QByteArray> saved(const WordDocument& doc, const QString& name) {
    doc.saveAs(path(name));
    return entriesOf(readFile(path(name)));
  }
  // Opens the package at `file` in a child process, copies every paragraph
  // into a new document, saves that and reads it back: answers the copy's
  // paragraph texts joined by "|", then its styles and numbering parts, or
  // the failure's description.
  testsupport::ChildRun copiedInChild(const QString& file, const QString& copy) {
    return testsupport::runInChild(
        [&] {
          try {
            const WordDocument source = WordDocument::open(file);
            WordDocument target;
            for (int i = 1; i <= source.paragraphCount(); ++i) target.copyParagraph(source, i);
            target.saveAs(copy);
            const auto entries = entriesOf(readFile(copy));
            const auto part = [&](const char* name) {
              const auto found = entries.find(QString::fromLatin1(name));
              return found != entries.end() ? found->second : QByteArray();
            };
            return textsOf(WordDocument::open(copy)).join(QLatin1Char('|')).toUtf8() + "\n" +
                   part("word/styles.xml") + "\n" + part("word/numbering.xml");
          } catch (const Error& e) {
            return QByteArray("failed: ") + e.description().toUtf8();
          }
        },
        120);
  }
};

TEST_F(WordDocumentTest, ParagraphsAndTheirTextsAreThoseWordGives) {
  const WordDocument doc = WordDocument::open(sample());
  EXPECT_EQ(textsOf(doc), documenttest::sampleTexts());
  EXPECT_EQ(doc.paragraphText(0), QString());
  EXPECT_EQ(doc.paragraphText(doc.paragraphCount() + 1), QString());

  // Opened by content: the name says nothing.
  const WordDocument renamed = WordDocument::open(
      writeFile(QStringLiteral("tmp4301.doc"), documenttest::sampleDocument().bytes()));
  EXPECT_EQ(renamed.paragraphCount(), 9);

  // Page and column breaks, symbols, hyphens; deleted text and field codes
  // are not the paragraph's text.
  documenttest::DocxBuilder b;
  b.body = QStringLiteral(
      "<w:p><w:r><w:t>a</w:t><w:br w:type=\"page\"/><w:t>b</w:t><w:br w:type=\"column\"/>"
      "<w:noBreakHyphen/><w:softHyphen/><w:sym w:font=\"Wingdings\" w:char=\"F04A\"/></w:r>"
      "<w:del><w:r><w:delText>gone</w:delText></w:r></w:del>"
      "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText> PAGE </w:instrText></w:r>"
      "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>3</w:t></w:r>"
      "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r></w:p><w:p/>");
  const WordDocument marks = WordDocument::open(writeFile(QStringLiteral("marks.docx"), b.bytes()));
  EXPECT_EQ(textsOf(marks), (QStringList{QStringLiteral("a\fb\x0E\x1E\x1F\uF04A"
                                                        "3\r"),
                                         QStringLiteral("\r")}));
}

TEST_F(WordDocumentTest, ACopiedParagraphKeepsItsFormattingPictureLinkAndList) {
  const WordDocument source = WordDocument::open(sample());
  WordDocument target;
  for (int i : {1, 2, 3, 4, 5, 7, 9}) target.copyParagraph(source, i);
  const auto entries = saved(target, QStringLiteral("copy.docx"));

  const QString document = QString::fromUtf8(entries.at(QStringLiteral("word/document.xml")));
  EXPECT_TRUE(document.contains(QStringLiteral("<w:pStyle w:val=\"Heading1\"/>")));
  EXPECT_TRUE(document.contains(QStringLiteral("<w:rPr><w:b/></w:rPr>")));
  EXPECT_TRUE(document.contains(QStringLiteral("<w:color w:val=\"FF0000\"/>")));
  EXPECT_TRUE(document.contains(QStringLiteral("<w:u w:val=\"single\"/>")));
  EXPECT_FALSE(document.contains(QStringLiteral("paraId")));
  // Both items of the list are items of one list here.
  EXPECT_EQ(document.count(QStringLiteral("<w:numId w:val=\"1\"/>")), 2);

  const QString styles = QString::fromUtf8(entries.at(QStringLiteral("word/styles.xml")));
  EXPECT_TRUE(styles.contains(QStringLiteral("w:styleId=\"Heading1\"")));
  EXPECT_TRUE(styles.contains(QStringLiteral("w:styleId=\"Normal\"")));
  EXPECT_TRUE(styles.contains(QStringLiteral("<w:docDefaults>")));
  EXPECT_FALSE(styles.contains(QStringLiteral("Unused")));
  const QString numbering = QString::fromUtf8(entries.at(QStringLiteral("word/numbering.xml")));
  EXPECT_TRUE(numbering.contains(QStringLiteral("<w:abstractNum w:abstractNumId=\"1\">")));
  EXPECT_TRUE(numbering.contains(QStringLiteral("<w:lvlText w:val=\"%1.\"/>")));

  // The picture's part came along under the id its reference now has, the
  // link stays outside, and the macro did not come.
  const QString rels =
      QString::fromUtf8(entries.at(QStringLiteral("word/_rels/document.xml.rels")));
  const QString embed =
      document.section(QStringLiteral("r:embed=\""), 1).section(QLatin1Char('"'), 0, 0);
  ASSERT_FALSE(embed.isEmpty());
  const QString target1 = rels.section(QStringLiteral("Id=\"%1\"").arg(embed), 1)
                              .section(QStringLiteral("Target=\""), 1)
                              .section(QLatin1Char('"'), 0, 0);
  EXPECT_EQ(entries.at(QStringLiteral("word/") + target1), documenttest::pictureBytes());
  EXPECT_TRUE(
      rels.contains(QStringLiteral("Target=\"https://example.org/a?b=1&amp;c=2\" "
                                   "TargetMode=\"External\"")));
  for (const auto& [name, bytes] : entries) {
    EXPECT_FALSE(name.contains(QStringLiteral("vba"))) << name.toStdString();
    EXPECT_FALSE(bytes.contains("macro code")) << name.toStdString();
  }

  // The copy opens again, and so does a copy of the copy.
  const WordDocument again = WordDocument::open(path(QStringLiteral("copy.docx")));
  const QStringList all = documenttest::sampleTexts();
  EXPECT_EQ(textsOf(again), (QStringList{all[0], all[1], all[2], all[3], all[4], all[6], all[8]}));
  WordDocument second;
  second.copyParagraph(again, 5);
  second.copyParagraph(again, 3);
  const auto secondEntries = saved(second, QStringLiteral("second.docx"));
  EXPECT_EQ(secondEntries.count(QStringLiteral("word/media/vorn1.png")), 1u);
  EXPECT_EQ(textsOf(WordDocument::open(path(QStringLiteral("second.docx")))),
            (QStringList{all[4], all[2]}));
}

// What a styles part keeps of the styles of CopiedStylesKeepTheirNamespaces:
// the namespaces of the elements "x" that carry their number in an
// attribute of their namespace, the attribute of element "d" in "urn:d",
// and the namespace element "plain" is in.
struct KeptNamespaces {
  std::set<QString> numbered;
  QString defaultAttribute;
  QString plainNamespace = QStringLiteral("none read");
  QString error;
};

KeptNamespaces keptNamespaces(const QByteArray& styles) {
  KeptNamespaces kept;
  QXmlStreamReader reader(styles);
  while (!reader.atEnd()) {
    if (reader.readNext() != QXmlStreamReader::StartElement) continue;
    const QString uri = reader.namespaceUri().toString();
    if (reader.name() == u"x" && reader.attributes().value(uri, QStringLiteral("a")) == uri.mid(5))
      kept.numbered.insert(uri);
    if (reader.name() == u"d" && uri == u"urn:d")
      kept.defaultAttribute =
          reader.attributes().value(QStringLiteral("urn:d"), QStringLiteral("a")).toString();
    if (reader.name() == u"plain") kept.plainNamespace = uri;
  }
  kept.error = reader.errorString();
  return kept;
}

// Copied styles keep every namespace their elements and attributes are in:
// thousands of them (more than the reader takes in force at once), an
// element of the default namespace with an attribute of that same
// namespace, which needs a prefix of its own, and beside it an element of
// no namespace. The copy reads back through this reader, and a copy of the
// copy keeps them all again.
TEST_F(WordDocumentTest, CopiedStylesKeepTheirNamespaces) {
  documenttest::DocxBuilder b;
  constexpr int kStyles = 2000;
  for (int i = 0; i < kStyles; ++i) {
    b.styles += QStringLiteral(
                    "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"S%1\">"
                    "<n:x xmlns:n=\"urn:n%1\" n:a=\"%1\"/></w:style>")
                    .arg(i);
  }
  b.styles += QStringLiteral(
      "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"D\">"
      "<d xmlns=\"urn:d\" xmlns:p=\"urn:d\" p:a=\"da\"><plain xmlns=\"\"/></d></w:style>");
  b.body = QStringLiteral("<w:p><w:r><w:t>Q</w:t></w:r></w:p>");
  QString source = writeFile(QStringLiteral("ns.docx"), b.bytes());
  for (const QString& copy : {QStringLiteral("copy.docx"), QStringLiteral("copy2.docx")}) {
    SCOPED_TRACE(copy.toStdString());
    WordDocument target;
    target.copyParagraph(WordDocument::open(source), 1);
    const KeptNamespaces kept =
        keptNamespaces(saved(target, copy).at(QStringLiteral("word/styles.xml")));
    EXPECT_EQ(kept.error, QString());
    EXPECT_EQ(kept.numbered.size(), static_cast<std::size_t>(kStyles));
    EXPECT_EQ(kept.defaultAttribute, QStringLiteral("da"));
    EXPECT_EQ(kept.plainNamespace, QString());
    EXPECT_EQ(failureOf([&] {
                EXPECT_EQ(textsOf(WordDocument::open(path(copy))),
                          QStringList{QStringLiteral("Q\r")});
              }),
              QString());
    source = path(copy);
  }
}

TEST_F(WordDocumentTest, ListsOfTwoSourcesStayApart) {
  const WordDocument one = WordDocument::open(sample());
  const WordDocument two = WordDocument::open(
      writeFile(QStringLiteral("two.docx"), documenttest::sampleDocument().bytes()));
  WordDocument target;
  target.copyParagraph(one, 3);
  target.copyParagraph(two, 3);
  target.copyParagraph(one, 4);
  const auto entries = saved(target, QStringLiteral("lists.docx"));
  const QString document = QString::fromUtf8(entries.at(QStringLiteral("word/document.xml")));
  EXPECT_EQ(document.count(QStringLiteral("<w:numId w:val=\"1\"/>")), 2);
  EXPECT_EQ(document.count(QStringLiteral("<w:numId w:val=\"2\"/>")), 1);
  // Word reads the abstract lists before the lists that use them.
  const QString numbering = QString::fromUtf8(entries.at(QStringLiteral("word/numbering.xml")));
  EXPECT_EQ(numbering.count(QStringLiteral("<w:abstractNum ")), 2);
  EXPECT_LT(numbering.lastIndexOf(QStringLiteral("<w:abstractNum ")),
            numbering.indexOf(QStringLiteral("<w:num ")));
}

TEST_F(WordDocumentTest, AppendedParagraphsCarryTheirFontAndInsertedDocumentsFollow) {
  WordDocument paper;
  paper.appendParagraph(QStringLiteral("[Quition 1 ]\r\n"), {QStringLiteral("Tahoma"), 12, true});
  paper.insertFile(sample());
  paper.appendParagraph(QStringLiteral("two\nlines"), {QStringLiteral("宋体"), 10.5, false});
  const auto entries = saved(paper, QStringLiteral("paper.docx"));
  const QString document = QString::fromUtf8(entries.at(QStringLiteral("word/document.xml")));
  EXPECT_TRUE(document.contains(
      QStringLiteral("<w:rPr><w:rFonts w:ascii=\"Tahoma\" w:hAnsi=\"Tahoma\" w:eastAsia=\"Tahoma\" "
                     "w:cs=\"Tahoma\"/><w:b/><w:sz w:val=\"24\"/><w:szCs w:val=\"24\"/></w:rPr>")));
  EXPECT_TRUE(document.contains(QStringLiteral("w:eastAsia=\"宋体\"")));
  EXPECT_TRUE(document.contains(QStringLiteral("<w:sz w:val=\"21\"/>")));
  // The inserted document's table comes whole.
  EXPECT_EQ(document.count(QStringLiteral("<w:tbl>")), 1);

  const WordDocument again = WordDocument::open(path(QStringLiteral("paper.docx")));
  const QStringList expected = QStringList{QStringLiteral("[Quition 1 ]\r")} +
                               documenttest::sampleTexts() +
                               QStringList{QStringLiteral("two\r"), QStringLiteral("lines\r")};
  EXPECT_EQ(textsOf(again), expected);
}

TEST_F(WordDocumentTest, ANewDocumentSavesAsAPackageWordOpens) {
  const auto entries = saved(WordDocument(), QStringLiteral("new.docx"));
  for (const char* part :
       {"[Content_Types].xml", "_rels/.rels", "word/document.xml", "word/_rels/document.xml.rels"})
    EXPECT_EQ(entries.count(QString::fromLatin1(part)), 1u) << part;
  const WordDocument again = WordDocument::open(path(QStringLiteral("new.docx")));
  EXPECT_EQ(textsOf(again), QStringList{QStringLiteral("\r")});
  EXPECT_EQ(QFile::permissions(path(QStringLiteral("new.docx"))) & 0x0077, 0);
}

TEST_F(WordDocumentTest, AFailedSaveLeavesNoFileAndKeepsTheOldOne) {
  writeFile(QStringLiteral("file"), "a file, not a folder");
  WordDocument doc;
  doc.appendParagraph(QStringLiteral("x"), {QStringLiteral("Tahoma"), 12, false});
  EXPECT_TRUE(failureOf([&] {
                doc.saveAs(path(QStringLiteral("file/new.docx")));
              }).startsWith(QStringLiteral("The document new.docx can not be saved: ")));
  // Over a folder of that name.
  QDir().mkpath(path(QStringLiteral("taken.docx")));
  EXPECT_FALSE(failureOf([&] { doc.saveAs(path(QStringLiteral("taken.docx"))); }).isEmpty());
  EXPECT_TRUE(QFileInfo(path(QStringLiteral("taken.docx"))).isDir());
  EXPECT_EQ(QDir(dir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            (QStringList{QStringLiteral("app"), QStringLiteral("bin"), QStringLiteral("file"),
                         QStringLiteral("taken.docx")}));
}

TEST_F(WordDocumentTest, AListWhoseDefinitionLacksItsIdsIsCopiedAsPlainParagraphs) {
  const QString goodLevel = QStringLiteral(
      "<w:lvl w:ilvl=\"0\"><w:numFmt w:val=\"decimal\"/><w:lvlText w:val=\"%1.\"/></w:lvl>");
  const struct {
    const char* what;
    QString numbering;
  } cases[] = {
      {"an abstract list and a list without ids",
       QStringLiteral("<w:abstractNum>%1</w:abstractNum><w:num w:numId=\"1\"/>").arg(goodLevel)},
      {"a list whose abstract id has no value",
       QStringLiteral("<w:abstractNum>%1</w:abstractNum><w:num w:numId=\"1\"><w:abstractNumId/>"
                      "</w:num>")
           .arg(goodLevel)},
      {"a list without its abstract id",
       QStringLiteral("<w:abstractNum w:abstractNumId=\"0\">%1</w:abstractNum>"
                      "<w:num w:numId=\"1\"/>")
           .arg(goodLevel)},
      {"a list naming an abstract list that is not there",
       QStringLiteral("<w:num w:numId=\"1\"><w:abstractNumId w:val=\"7\"/></w:num>")},
      {"no list of that id", QStringLiteral("<w:num w:numId=\"2\"/>")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    documenttest::DocxBuilder b;
    b.numbering = c.numbering;
    b.body = QStringLiteral(
        "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"1\"/></w:numPr></w:pPr>"
        "<w:r><w:t>item</w:t></w:r></w:p><w:p><w:r><w:t>after</w:t></w:r></w:p>");
    const testsupport::ChildRun run = copiedInChild(
        writeFile(QStringLiteral("list.docx"), b.bytes()), path(QStringLiteral("copy.docx")));
    ASSERT_EQ(run.end, testsupport::ChildRun::End::Returned) << "signal " << run.signal;
    const QList<QByteArray> parts = run.output.split('\n');
    EXPECT_EQ(parts[0], QByteArray("item\r|after\r"));
    const QString document =
        QString::fromUtf8(entriesOf(readFile(path(QStringLiteral("copy.docx"))))
                              .at(QStringLiteral("word/document.xml")));
    EXPECT_TRUE(document.contains(QStringLiteral("<w:numId w:val=\"0\"/>")))
        << document.toStdString();
    EXPECT_FALSE(parts.value(2).contains("<w:num ")) << parts.value(2).toStdString();
  }
}

TEST_F(WordDocumentTest, ALongChainOfBasedOnStylesIsCopiedWholeAndACycleEnds) {
  constexpr int kChain = 20000;
  QString styles;
  for (int i = 0; i < kChain; ++i) {
    styles +=
        QStringLiteral("<w:style w:type=\"paragraph\" w:styleId=\"S%1\"><w:name w:val=\"s%1\"/>")
            .arg(i);
    if (i > 0) styles += QStringLiteral("<w:basedOn w:val=\"S%1\"/>").arg(i - 1);
    styles += QStringLiteral("</w:style>");
  }
  // Two styles based on each other, and one based on itself.
  styles += QStringLiteral(
      "<w:style w:styleId=\"A\"><w:basedOn w:val=\"B\"/></w:style>"
      "<w:style w:styleId=\"B\"><w:basedOn w:val=\"A\"/><w:next w:val=\"A\"/></w:style>"
      "<w:style w:styleId=\"Self\"><w:basedOn w:val=\"Self\"/></w:style>");
  documenttest::DocxBuilder b;
  b.styles = styles;
  for (const char* style : {"S19999", "A", "Self"})
    b.body +=
        QStringLiteral("<w:p><w:pPr><w:pStyle w:val=\"%1\"/></w:pPr><w:r><w:t>%1</w:t></w:r></w:p>")
            .arg(QLatin1String(style));
  const QByteArray bytes = b.bytes();
  ASSERT_LT(bytes.size(), 200 * 1024);
  const testsupport::ChildRun run = copiedInChild(writeFile(QStringLiteral("chain.docx"), bytes),
                                                  path(QStringLiteral("copy.docx")));
  ASSERT_EQ(run.end, testsupport::ChildRun::End::Returned) << "signal " << run.signal;
  const QList<QByteArray> parts = run.output.split('\n');
  EXPECT_EQ(parts[0], QByteArray("S19999\r|A\r|Self\r"));
  const QByteArray copiedStyles = parts.value(1);
  EXPECT_EQ(copiedStyles.count("<w:style "), kChain + 3);
  for (const char* id : {"S0", "S19999", "A", "B", "Self"})
    EXPECT_EQ(copiedStyles.count(QByteArray("w:styleId=\"") + id + '"'), 1) << id;
}

// The sample package with the entry `name` holding `data`.
QByteArray withEntry(const QString& name, const QByteArray& data) {
  auto entries = entriesOf(documenttest::sampleDocument().bytes());
  entries[name] = data;
  return platform::document::writeZip({entries.begin(), entries.end()});
}

TEST_F(WordDocumentTest, BadDocumentsAreRefusedWithTheirNameAndReason) {
  const QByteArray good = documenttest::sampleDocument().bytes();
  auto noDocument = entriesOf(good);
  noDocument.erase(QStringLiteral("word/document.xml"));
  std::vector<std::pair<QString, QByteArray>> withoutDocument(noDocument.begin(), noDocument.end());
  documenttest::DocxBuilder malformed;
  malformed.body = QStringLiteral("<w:p><w:r><w:t>open</w:r></w:p>");
  std::vector<std::pair<QString, QByteArray>> manyEntries;
  for (int i = 0; i <= 10000; ++i)
    manyEntries.emplace_back(QStringLiteral("e/%1").arg(i), QByteArray("x"));
  QByteArray encrypted("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
  encrypted += QByteArray(500, '\0') +
               QByteArray(reinterpret_cast<const char*>(u"EncryptedPackage"), 32) +
               QByteArray(500, '\0');
  documenttest::DocxBuilder deep;
  deep.body = QStringLiteral("<w:customXml>").repeated(300) + QStringLiteral("<w:p/>") +
              QStringLiteral("</w:customXml>").repeated(300);
  std::vector<std::pair<QString, QByteArray>> twice(noDocument.begin(), noDocument.end());
  twice.emplace_back(QStringLiteral("word/document.xml"),
                     documenttest::sampleDocument().documentXml());
  twice.emplace_back(QStringLiteral("word/document.xml"), QByteArray("<other/>"));

  struct Case {
    const char* name;
    QByteArray bytes;
    const char* reason;
  };
  const std::vector<Case> cases{
      {"empty.docx", QByteArray(), "it is empty."},
      {"truncated.docx", good.left(good.size() / 2), "its package is damaged"},
      {"torn.docx", good.left(good.size() - 30), "its package is damaged"},
      {"nodoc.docx", platform::document::writeZip(withoutDocument),
       "it holds no word/document.xml."},
      {"malformed.docx", malformed.bytes(), "its part word/document.xml: not well-formed XML"},
      {"doctype.docx",
       withEntry(QStringLiteral("word/document.xml"),
                 "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\">"
                 "<!ENTITY lol2 \"&lol;&lol;&lol;&lol;\">]><w:document "
                 "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
                 "<w:body><w:p><w:r><w:t>&lol2;</w:t></w:r></w:p></w:body></w:document>"),
       "its part word/document.xml: it holds a document type declaration"},
      {"external.docx",
       withEntry(QStringLiteral("word/styles.xml"),
                 "<?xml version=\"1.0\"?><!DOCTYPE s [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
                 "<w:styles xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/"
                 "main\">&x;</w:styles>"),
       "its part word/styles.xml: it holds a document type declaration"},
      {"big.docx",
       withEntry(QStringLiteral("word/media/big.bin"), QByteArray(kMaxEntrySize + 1, '\0')),
       "its entry word/media/big.bin is larger than 32 MB."},
      {"many.docx", platform::document::writeZip(manyEntries),
       "its package holds more than 10000 entries."},
      {"locked.docx", encrypted, "it is protected by a password."},
      {"html.docx",
       withEntry(QStringLiteral("word/document.xml"),
                 "<?xml version=\"1.0\"?><html><body/></html>"),
       "its word/document.xml holds no Word document body."},
      {"deep.docx", deep.bytes(), "its part word/document.xml: its elements are nested too deep."},
      {"twice.docx", platform::document::writeZip(twice),
       "its package holds the entry word/document.xml twice."},
  };
  for (const Case& c : cases) {
    const QString name = QString::fromLatin1(c.name);
    const QString file = writeFile(name, c.bytes);
    const QString failure = failureOf([&] { WordDocument::open(file); });
    EXPECT_TRUE(failure.startsWith(QStringLiteral("The document %1 can not be read: ").arg(name)) &&
                failure.contains(QString::fromLatin1(c.reason)))
        << c.name << ": " << failure.toStdString();
    EXPECT_EQ(readFile(file), c.bytes) << c.name;
  }
  EXPECT_EQ(failureOf([&] { WordDocument::open(path(QStringLiteral("absent.docx"))); }),
            QStringLiteral("The document absent.docx was not found."));
  EXPECT_TRUE(failureOf([&] {
                WordDocument::open(path(QStringLiteral("app")));
              }).endsWith(QStringLiteral("it is a folder.")));
  // Nothing was unpacked anywhere.
  EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("app/tmp"))) &&
               !QDir(path(QStringLiteral("app/tmp"))).isEmpty(QDir::Files));
}

// Packages of a few kilobytes that unpack to more than a document may
// take, and texts that would take more than it may: each is refused while it
// is read, with a reason, in bounded memory.
TEST_F(WordDocumentTest, ASmallPackageThatUnpacksToTooMuchIsRefusedWhileItIsRead) {
  const QString paragraph = QStringLiteral("<w:p><w:r><w:t>text</w:t></w:r></w:p>");
  documenttest::DocxBuilder emptyParagraphs;
  emptyParagraphs.body = QStringLiteral("<w:p/>").repeated(1000000);
  documenttest::DocxBuilder longText;
  longText.body = QStringLiteral("<w:p><w:r><w:t>%1</w:t></w:r></w:p>")
                      .arg(QString(30 * 1000 * 1000, QLatin1Char('a')));
  documenttest::DocxBuilder attributes;
  attributes.body =
      QStringLiteral("<w:p w:rsidR=\"00A1B2C3\" w:rsidRDefault=\"00A1B2C3\" w:rsidP=\"00A1\"/>")
          .repeated(300000);
  documenttest::DocxBuilder styles;
  styles.body = paragraph;
  for (int i = 0; i < 200000; ++i)
    styles.styles += QStringLiteral("<w:style w:styleId=\"S%1\"/>").arg(i);
  documenttest::DocxBuilder inflating;
  inflating.body = paragraph;
  for (int i = 0; i < 5; ++i)
    inflating.parts[QStringLiteral("word/media/big%1.bin").arg(i)] = QByteArray(30000000, '\0');

  const QString tooMuch = QStringLiteral("it holds more than a document may hold (more than 48 MB");
  const struct {
    const char* name;
    QByteArray bytes;
    QString reason;
  } cases[] = {
      {"paragraphs.docx", emptyParagraphs.bytes(), QStringLiteral("word/document.xml: ") + tooMuch},
      {"text.docx", longText.bytes(), QStringLiteral("word/document.xml: ") + tooMuch},
      {"attributes.docx", attributes.bytes(), QStringLiteral("word/document.xml: ") + tooMuch},
      {"styles.docx", styles.bytes(), QStringLiteral("word/styles.xml: ") + tooMuch},
      {"inflating.docx", inflating.bytes(),
       QStringLiteral("its entries add up to more than 64 MB.")},
      // Plain texts: a paragraph a line, an element a tab or line break, a
      // text element each stretch between them.
      {"lines.doc", QByteArray(1000000, '\n'), tooMuch},
      {"tabs.doc", "x" + QByteArray(1000000, '\t'), tooMuch},
      {"breaks.doc", QByteArray(1000000, '\v'), tooMuch},
      {"words.doc", QByteArray("a\v").repeated(500000), tooMuch},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_LT(c.bytes.size(), 1024 * 1024);
    const QString file = writeFile(QString::fromLatin1(c.name), c.bytes);
    const testsupport::ChildRun run = testsupport::runInChild(
        [&] { return failureOf([&] { WordDocument::open(file); }).toUtf8(); }, 60);
    ASSERT_EQ(run.end, testsupport::ChildRun::End::Returned) << "signal " << run.signal;
    const QString failure = QString::fromUtf8(run.output);
    EXPECT_TRUE(
        failure.startsWith(
            QStringLiteral("The document %1 can not be read: ").arg(QString::fromLatin1(c.name))) &&
        failure.contains(c.reason))
        << failure.toStdString();
    if (!testsupport::kSanitized) {
      EXPECT_LT(run.grownKilobytes(), 200 * 1024);
    }
  }
}

// An element of more attributes, or more namespace declarations in force,
// than any real part has is refused before the part is parsed; attributes
// spread over many elements, declarations that go out of force with their
// element, and markup inside values, comments and character data are read.
TEST_F(WordDocumentTest, AnElementOfTooManyAttributesOrNamespacesIsRefused) {
  const auto attributes = [](int count, const char* form) {
    QString all;
    for (int i = 0; i < count; ++i) all += QString::fromLatin1(form).arg(i);
    return all;
  };
  const QString paragraph = QStringLiteral("<w:p><w:r><w:t>text</w:t></w:r></w:p>");
  documenttest::DocxBuilder style;
  style.body = paragraph;
  style.styles = QStringLiteral("<w:style w:styleId=\"S\"%1/>").arg(attributes(300, " a%1=\"1\""));
  documenttest::DocxBuilder spaced;
  spaced.body = QStringLiteral("<w:p%1/>").arg(attributes(300, " a%1 =\t'x>y'"));
  documenttest::DocxBuilder nested;
  nested.body = QStringLiteral("<w:customXml%1><w:customXml%2>%3</w:customXml></w:customXml>")
                    .arg(attributes(150, " xmlns:a%1=\"urn:a\""),
                         attributes(150, " xmlns:b%1 = \"urn:b\""), paragraph);
  const QString utf16Part =
      QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?><w:document%1/>")
          .arg(attributes(300, " a%1=\"1\""));
  const QByteArray utf16 =
      QByteArray("\xFF\xFE") +
      QByteArray(reinterpret_cast<const char*>(utf16Part.utf16()), 2 * utf16Part.size());

  const QString tooMany = QStringLiteral(
      ": one of its elements carries more attributes than a "
      "document may hold.");
  const struct {
    const char* name;
    QByteArray bytes;
    QString reason;
  } refused[] = {
      {"style.docx", style.bytes(), QStringLiteral("word/styles.xml") + tooMany},
      {"spaced.docx", spaced.bytes(), QStringLiteral("word/document.xml") + tooMany},
      {"nested.docx", nested.bytes(),
       QStringLiteral("word/document.xml: it declares more namespaces at once than a document "
                      "may hold.")},
      {"utf16.docx", withEntry(QStringLiteral("word/document.xml"), utf16),
       QStringLiteral("word/document.xml") + tooMany},
  };
  for (const auto& c : refused) {
    const QString name = QString::fromLatin1(c.name);
    EXPECT_EQ(failureOf([&] { WordDocument::open(writeFile(name, c.bytes)); }).toStdString(),
              QStringLiteral("The document %1 can not be read: its part %2")
                  .arg(name, c.reason)
                  .toStdString());
  }

  documenttest::DocxBuilder spread;
  for (int i = 0; i < 400; ++i)
    spread.body += QStringLiteral(
                       "<w:p xmlns:x=\"urn:x\" xmlns:y=\"urn:y\" x:a=\"1\"><w:r><w:t>"
                       "%1</w:t></w:r></w:p><w:bookmarkStart xmlns:z=\"urn:z\"/>")
                       .arg(i);
  spread.body += QStringLiteral(
                     "<!-- <w:p%1/> --><w:p w:rsidR=\"%2\"><w:r><w:t><![CDATA[<a%1>]]>"
                     "</w:t></w:r></w:p>")
                     .arg(attributes(300, " b%1=\"1\""), QString(300, QLatin1Char('=')));
  const WordDocument doc =
      WordDocument::open(writeFile(QStringLiteral("spread.docx"), spread.bytes()));
  ASSERT_EQ(doc.paragraphCount(), 401);
  EXPECT_EQ(doc.paragraphText(400), QStringLiteral("399\r"));
  EXPECT_TRUE(doc.paragraphText(401).startsWith(QStringLiteral("<a b0=\"1\"")));
}

// A question document of many pages is read whole.
TEST_F(WordDocumentTest, ALongDocumentIsReadWhole) {
  QStringList texts;
  for (int i = 0; i < 3000; ++i)
    texts << QStringLiteral("第 %1 段：这是一个很长的题目的一段文字。").arg(i);
  const WordDocument doc = WordDocument::open(
      writeFile(QStringLiteral("long.docx"), documenttest::paragraphsDocx(texts)));
  ASSERT_EQ(doc.paragraphCount(), 3000);
  EXPECT_EQ(doc.paragraphText(3000), texts.last() + QLatin1Char('\r'));
}

TEST_F(WordDocumentTest, PlainTextReadsAsOneParagraphPerLineWithoutLibreOffice) {
  ASSERT_TRUE(officeConverter().isEmpty());
  const QString utf8 = writeFile(QStringLiteral("tmp4302.doc"),
                                 QStringLiteral("第一行\r\n\t第二行\n答案：A\n").toUtf8());
  EXPECT_EQ(textsOf(WordDocument::open(utf8)),
            (QStringList{QStringLiteral("第一行\r"), QStringLiteral("\t第二行\r"),
                         QStringLiteral("答案：A\r")}));
  const QString gb = writeFile(QStringLiteral("gb.txt"), QByteArray("\xB5\xDA\xD2\xBB\r\n\r\nx"));
  EXPECT_EQ(textsOf(WordDocument::open(gb)),
            (QStringList{QStringLiteral("第一\r"), QStringLiteral("\r"), QStringLiteral("x\r")}));
}

TEST_F(WordDocumentTest, OtherDocumentsNeedLibreOffice) {
  ASSERT_TRUE(officeConverter().isEmpty());
  const QByteArray doc = QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(600, '\1');
  const QString file = writeFile(QStringLiteral("old.doc"), doc);
  EXPECT_EQ(failureOf([&] { WordDocument::open(file); }),
            QStringLiteral("LibreOffice could not convert old.doc: it is not installed"));
  const QString rtf = writeFile(QStringLiteral("rich.doc"), "{\\rtf1 Hello\\par}");
  EXPECT_EQ(failureOf([&] { WordDocument::open(rtf); }),
            QStringLiteral("LibreOffice could not convert rich.doc: it is not installed"));
  EXPECT_EQ(readFile(file), doc);
}

// Exam sites hand out web pages, web archives and Word 2003 XML under
// ".doc": LibreOffice reads them; a plain text, tags mentioned in it or not,
// reads as text without it.
struct MarkupCase {
  const char* what;
  QByteArray bytes;
  const char* convertedAs;  // the extension LibreOffice is given
};

std::vector<MarkupCase> markupCases() {
  const QByteArray page =
      "<html><head><meta charset=\"utf-8\"></head><body><p>\xE7\xAC\xAC\xE4\xB8\x80"
      "</p><p>\xE7\xAD\x94\xE6\xA1\x88\xEF\xBC\x9A"
      "A</p></body></html>";
  QString utf16 = QStringLiteral("\uFEFF<!DOCTYPE html><html><body>题</body></html>");
  return {
      {"a web page", "<!DOCTYPE html>\n" + page, "html"},
      {"a page saved by a browser", "\r\n<!-- saved from url=(0014)about:internet -->\r\n" + page,
       "html"},
      {"a page fragment", "  <P>Question</P><p>Answer</p>", "html"},
      {"a UTF-16 page", QByteArray(reinterpret_cast<const char*>(utf16.utf16()), utf16.size() * 2),
       "html"},
      {"an XHTML page", "<?xml version=\"1.0\"?>\n" + page, "html"},
      {"a web archive",
       "MIME-Version: 1.0\r\nContent-Type: multipart/related; boundary=\"b\"\r\n\r\n--b\r\n"
       "Content-Type: text/html\r\n\r\n" +
           page + "\r\n--b--\r\n",
       "mht"},
      {"Word 2003 XML",
       "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<?mso-application "
       "progid=\"Word.Document\"?>\n<w:wordDocument "
       "xmlns:w=\"http://schemas.microsoft.com/office/word/2003/wordml\"><w:body><w:p><w:r>"
       "<w:t>Q</w:t></w:r></w:p></w:body></w:wordDocument>",
       "xml"},
  };
}

const QByteArray kPlainTexts[] = {
    "1 < 2 and <b> is bold\n\xE7\xAD\x94\xE6\xA1\x88\xEF\xBC\x9A"
    "A\n",
    "<A> which tag opens a page: <html>?\nAnswer",
    "<<choice>>\n<?>\n",
};

TEST_F(WordDocumentTest, WebPagesAndWordXmlNeedLibreOfficeAndPlainTextDoesNot) {
  ASSERT_TRUE(officeConverter().isEmpty());
  for (const MarkupCase& c : markupCases()) {
    SCOPED_TRACE(c.what);
    const QString file = writeFile(QStringLiteral("page.doc"), c.bytes);
    EXPECT_EQ(failureOf([&] { WordDocument::open(file); }),
              QStringLiteral("The document page.doc is a web page or an XML document, which "
                             "needs LibreOffice to be read; LibreOffice is not installed."));
    EXPECT_EQ(readFile(file), c.bytes);
  }
  for (const QByteArray& text : kPlainTexts) {
    SCOPED_TRACE(text.toStdString());
    const WordDocument doc = WordDocument::open(writeFile(QStringLiteral("plain.doc"), text));
    EXPECT_EQ(doc.paragraphText(1), QString::fromUtf8(text.split('\n')[0]) + QLatin1Char('\r'));
  }
}

TEST_F(WordDocumentTest, WebPagesAndWordXmlAreConvertedUnderTheNameOfWhatTheyAre) {
  useStandIn(documenttest::paragraphsDocx({QStringLiteral("第一"), QStringLiteral("答案：A")}));
  int runs = 0;
  for (const MarkupCase& c : markupCases()) {
    SCOPED_TRACE(c.what);
    const QString file = writeFile(QStringLiteral("page.doc"), c.bytes);
    EXPECT_EQ(textsOf(WordDocument::open(file)),
              (QStringList{QStringLiteral("第一\r"), QStringLiteral("答案：A\r")}));
    EXPECT_EQ(standInRuns(), ++runs);
    EXPECT_TRUE(
        standInArguments().last().endsWith(QStringLiteral("/page.") + QLatin1String(c.convertedAs)))
        << standInArguments().last().toStdString();
  }
  for (const QByteArray& text : kPlainTexts)
    WordDocument::open(writeFile(QStringLiteral("plain.doc"), text));
  EXPECT_EQ(standInRuns(), runs) << "plain texts are read without LibreOffice";
}

// Conversions that run at the same time, one started while another one
// lets messages run, never share a LibreOffice profile; a conversion alone
// takes the first profile again.
TEST_F(WordDocumentTest, ConversionsRunningAtOnceHaveProfilesOfTheirOwn) {
  writeFile(QStringLiteral("converted.docx"), documenttest::paragraphsDocx({QStringLiteral("x")}));
  useStandInScript(R"sh(
for a in "$@"; do
  case "$a" in -env:UserInstallation=file://*) profile=${a#-env:UserInstallation=file://} ;; esac
done
echo "$profile" >> "$dir/profiles.txt"
mkdir "$profile/in-use" 2>/dev/null || echo "$profile" >> "$dir/shared.txt"
case "$(cat "$last")" in *slow*)
  i=0
  while [ ! -e "$dir/release" ] && [ $i -lt 300 ]; do sleep 0.1; i=$((i + 1)); done ;;
esac
rmdir "$profile/in-use"
name=$(basename "$last")
cp "$dir/converted.docx" "$outdir/${name%.*}.docx"
)sh");
  const QString outer = writeFile(QStringLiteral("outer.doc"), "{\\rtf1 outer slow\\par}");
  const QString inner = writeFile(QStringLiteral("inner.doc"), "{\\rtf1 inner\\par}");
  const QString after = writeFile(QStringLiteral("after.doc"), "{\\rtf1 after\\par}");
  // The inner conversion starts once the outer one has taken its profile.
  int innerParagraphs = 0;
  QTimer poll;
  poll.setInterval(5);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (!QFile::exists(path(QStringLiteral("profiles.txt")))) return;
    poll.stop();
    innerParagraphs = WordDocument::open(inner).paragraphCount();
    // The outer conversion ends once the inner one has.
    writeFile(QStringLiteral("release"), "");
  });
  poll.start();
  EXPECT_EQ(WordDocument::open(outer).paragraphCount(), 1);
  EXPECT_EQ(innerParagraphs, 1);
  EXPECT_EQ(WordDocument::open(after).paragraphCount(), 1);

  const QStringList profiles = QString::fromUtf8(readFile(path(QStringLiteral("profiles.txt"))))
                                   .split(u'\n', Qt::SkipEmptyParts);
  ASSERT_EQ(profiles.size(), 3);
  EXPECT_NE(profiles[0], profiles[1]);
  EXPECT_EQ(profiles[2], profiles[0]);
  EXPECT_TRUE(profiles[0].endsWith(QStringLiteral("/office-profile/")));
  EXPECT_FALSE(QFile::exists(path(QStringLiteral("shared.txt"))));
}

TEST_F(WordDocumentTest, OtherDocumentsAreConvertedOnceForEachContent) {
  useStandIn(
      documenttest::paragraphsDocx({QStringLiteral("converted"), QStringLiteral("答案：B")}));

  const QByteArray doc = QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(600, '\1');
  const QString first = writeFile(QStringLiteral("tmp4301.doc"), doc);
  const QString second = writeFile(QStringLiteral("tmp4304.doc"), doc);
  for (const QString& file : {first, first, second}) {
    EXPECT_EQ(textsOf(WordDocument::open(file)),
              (QStringList{QStringLiteral("converted\r"), QStringLiteral("答案：B\r")}));
  }
  EXPECT_EQ(standInRuns(), 1);
  const QStringList args = standInArguments();
  EXPECT_EQ(args.mid(1, 4),
            (QStringList{QStringLiteral("--headless"), QStringLiteral("--norestore"),
                         QStringLiteral("--convert-to"), QStringLiteral("docx:MS Word 2007 XML")}));
  EXPECT_TRUE(args.value(7).endsWith(QStringLiteral("/tmp4301.doc")));
  EXPECT_EQ(readFile(first), doc);

  // Rich text goes the same way, under the name of what it is.
  writeFile(QStringLiteral("rich.doc"), "{\\rtf1 Rich\\par}");
  EXPECT_EQ(WordDocument::open(path(QStringLiteral("rich.doc"))).paragraphCount(), 2);
  EXPECT_TRUE(standInArguments().last().endsWith(QStringLiteral("/rich.rtf")));
}

TEST_F(WordDocumentTest, AStoppedConversionFailsTheOpen) {
  useStandIn(documenttest::paragraphsDocx({QStringLiteral("never")}));
  // A converter that takes its time.
  writeFile(QStringLiteral("bin/soffice"), "#!/bin/sh\nexec sleep 30\n");
  const QString file = writeFile(QStringLiteral("slow.doc"), "{\\rtf1 slow\\par}");
  int asked = 0;
  EXPECT_EQ(failureOf([&] { WordDocument::open(file, [&] { return ++asked > 2; }); }),
            QStringLiteral("Opening the document slow.doc was stopped."));
  EXPECT_EQ(asked, 3);
}

TEST_F(WordDocumentTest, LibreOfficeConvertsAWebPageSavedAsDoc) {
  restorePath();
  if (officeConverter().isEmpty()) GTEST_SKIP() << "LibreOffice is not installed";
  const QString page =
      writeFile(QStringLiteral("tmp4305.doc"),
                "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"></head><body><p>First</p>"
                "<p>\xE7\xAD\x94\xE6\xA1\x88\xEF\xBC\x9A"
                "A</p></body></html>\n");
  EXPECT_EQ(textsOf(WordDocument::open(page)),
            (QStringList{QStringLiteral("First\r"), QStringLiteral("答案：A\r")}));
}

TEST_F(WordDocumentTest, LibreOfficeConvertsRichText) {
  restorePath();
  if (officeConverter().isEmpty()) GTEST_SKIP() << "LibreOffice is not installed";
  OfficeRun warmUp;
  const QString rtf =
      writeFile(QStringLiteral("tmp4301.doc"),
                "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Serif;}}\\f0 First \\b bold\\b0\\par "
                "\\u31572?\\u26696?\\u65306?A\\par}");
  const WordDocument doc = WordDocument::open(rtf);
  EXPECT_EQ(textsOf(doc),
            (QStringList{QStringLiteral("First bold\r"), QStringLiteral("答案：A\r")}));
}

}  // namespace
}  // namespace platform::document
