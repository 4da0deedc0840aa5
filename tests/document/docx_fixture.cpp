#include "tests/document/docx_fixture.h"

#include <QDir>
#include <QFile>

#include "platform/document/private/zip_package.h"
#include "platform/locations.h"

namespace documenttest {
namespace {

// Rel::type holds only what follows this prefix, "image" for example, and bytes() puts the two
// together.
const char kRelTypes[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

QString escaped(const QString& text) {
  // Quotes are escaped as well as angle brackets and ampersands, so the result fits both element
  // text and a quoted attribute: "a?b=1&c=2" becomes "a?b=1&amp;c=2".
  return text.toHtmlEscaped();
}

// The properties go in as raw XML, ahead of the text as the schema asks, while the text is
// escaped. The preserve attribute keeps blanks at the ends, which "Bold " and "Picture: " depend
// on. One arg call fills both places, so a text that itself contains %1 is left alone.
QString runOf(const QString& text, const QString& properties = {}) {
  return QStringLiteral("<w:r>%1<w:t xml:space=\"preserve\">%2</w:t></w:r>")
      .arg(properties, escaped(text));
}

constexpr char kStandIn[] = R"(
printf '%s\n' "$@" > "$dir/args.txt"
echo run >> "$dir/runs.txt"
name=$(basename "$last")
cp "$dir/converted.docx" "$outdir/${name%.*}.docx"
)";

}  // namespace

void DocumentTest::SetUp() {
  TempDirTest::SetUp();
  m_path = qgetenv("PATH");
  platform::locations::setAppPath(path(QStringLiteral("app/")));
  QDir().mkpath(path(QStringLiteral("app")));
  QDir().mkpath(path(QStringLiteral("bin")));
  qputenv("PATH", QFile::encodeName(path(QStringLiteral("bin"))));
}

void DocumentTest::TearDown() {
  restorePath();
  // The temporary folder goes while the program folder still points into the test's folder; only
  // then is that setting cleared.
  platform::locations::removeTempFolder();
  platform::locations::setAppPath(QString());
}

void DocumentTest::useStandIn(const QByteArray& converted) {
  writeFile(QStringLiteral("converted.docx"), converted);
  // The saved PATH is handed over because the script calls basename and cp, which are not in the
  // bin folder.
  putOfficeStandIn(kStandIn, m_path);
}

void DocumentTest::useStandInScript(const char* body) {
  putOfficeStandIn(body, m_path);
}

QStringList DocumentTest::standInArguments() const {
  // The script ends each argument with a newline, so skipping empty parts drops the piece after
  // the last one. An empty argument would be dropped too.
  return QString::fromUtf8(readFile(path(QStringLiteral("args.txt"))))
      .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

int DocumentTest::standInRuns() const {
  return static_cast<int>(readFile(path(QStringLiteral("runs.txt"))).count('\n'));
}

void DocumentTest::restorePath() {
  // A test may call this early to reach the installed LibreOffice; TearDown calls it again, which
  // changes nothing as m_path is kept.
  qputenv("PATH", m_path);
}

QByteArray DocxBuilder::documentXml() const {
  // The root declares the prefixes that body fragments may use. Others, such as m for equations or
  // v for VML shapes, must be declared by the fragment itself, or the part is not well-formed XML.
  return QStringLiteral(
             "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
             "<w:document "
             "xmlns:wpc=\"http://schemas.microsoft.com/office/word/2010/wordprocessingCanvas\" "
             "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
             "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
             "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\" "
             "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
             "xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\" "
             "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
             "xmlns:w14=\"http://schemas.microsoft.com/office/word/2010/wordml\" "
             "mc:Ignorable=\"w14\"><w:body>%1<w:sectPr><w:pgSz w:w=\"11906\" "
             "w:h=\"16838\"/></w:sectPr></w:body></w:document>")
      .arg(body)
      .toUtf8();
}

QByteArray DocxBuilder::bytes() const {
  const QString w = QStringLiteral(
      "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"");
  QString overrides = QStringLiteral(
      "<Override PartName=\"/word/document.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document."
      "main+xml\"/>");
  QString relXml;
  std::vector<std::pair<QString, QByteArray>> entries;
  // Target is escaped, but id and type go in as they are. All five values are filled by one arg
  // call, so a percent escape such as %20 in a target is not taken for a place marker.
  const auto addRel = [&](const Rel& rel) {
    relXml += QStringLiteral("<Relationship Id=\"%1\" Type=\"%2%3\" Target=\"%4\"%5/>")
                  .arg(rel.id, QLatin1String(kRelTypes), rel.type, escaped(rel.target),
                       rel.external ? QStringLiteral(" TargetMode=\"External\"") : QString());
  };
  if (!styles.isEmpty()) {
    // The ids rIdS and rIdN are used up here, so the entries of rels must have others: ids are
    // unique within a relationships part.
    addRel({QStringLiteral("rIdS"), QStringLiteral("styles"), QStringLiteral("styles.xml")});
    entries.emplace_back(QStringLiteral("word/styles.xml"),
                         QStringLiteral("<?xml version=\"1.0\"?><w:styles %1>%2</w:styles>")
                             .arg(w, styles)
                             .toUtf8());
  }
  if (!numbering.isEmpty()) {
    addRel({QStringLiteral("rIdN"), QStringLiteral("numbering"), QStringLiteral("numbering.xml")});
    entries.emplace_back(QStringLiteral("word/numbering.xml"),
                         QStringLiteral("<?xml version=\"1.0\"?><w:numbering %1>%2</w:numbering>")
                             .arg(w, numbering)
                             .toUtf8());
  }
  for (const Rel& rel : rels) addRel(rel);
  for (const auto& [part, type] : types)
    overrides += QStringLiteral("<Override PartName=\"/%1\" ContentType=\"%2\"/>").arg(part, type);
  entries.emplace_back(
      QStringLiteral("[Content_Types].xml"),
      QStringLiteral(
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
          "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default "
          "Extension=\"rels\" "
          "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/><Default "
          "Extension=\"xml\" ContentType=\"application/xml\"/><Default Extension=\"png\" "
          "ContentType=\"image/png\"/>%1</Types>")
          .arg(overrides)
          .toUtf8());
  // A reader starts from this entry: it leads from the package to word/document.xml, whose own
  // relationships part then leads to the rest.
  entries.emplace_back(
      QStringLiteral("_rels/.rels"),
      QByteArray("<?xml version=\"1.0\"?><Relationships "
                 "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                 "<Relationship Id=\"rId1\" Type=\"") +
          kRelTypes + "officeDocument\" Target=\"word/document.xml\"/></Relationships>");
  entries.emplace_back(QStringLiteral("word/document.xml"), documentXml());
  entries.emplace_back(
      QStringLiteral("word/_rels/document.xml.rels"),
      QStringLiteral("<?xml version=\"1.0\"?><Relationships "
                     "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">%1"
                     "</Relationships>")
          .arg(relXml)
          .toUtf8());
  // These are appended without a look at the names above, so a part called word/styles.xml beside
  // a filled styles field would make a second entry of that name.
  for (const auto& [name, data] : parts) entries.emplace_back(name, data);
  return platform::document::writeZip(entries);
}

QByteArray pictureBytes() {
  // The eight bytes of the PNG signature and 14 of text make 22. The file looks like a PNG from
  // its start but holds no image that could be decoded.
  return QByteArray("\x89PNG\r\n\x1a\n picture bytes", 22);
}

DocxBuilder sampleDocument() {
  DocxBuilder b;
  // Sizes are in half points: 21 is 10.5 pt for the defaults and 44 is 22 pt for the heading. No
  // paragraph of the body uses the style "Unused".
  b.styles = QStringLiteral(
      "<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Calibri\"/><w:sz "
      "w:val=\"21\"/></w:rPr></w:rPrDefault></w:docDefaults>"
      "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name "
      "w:val=\"Normal\"/></w:style>"
      "<w:style w:type=\"paragraph\" w:styleId=\"Heading1\"><w:name w:val=\"heading 1\"/>"
      "<w:basedOn w:val=\"Normal\"/><w:next w:val=\"Normal\"/><w:rPr><w:b/><w:sz "
      "w:val=\"44\"/></w:rPr></w:style>"
      "<w:style w:type=\"paragraph\" w:styleId=\"Unused\"><w:name w:val=\"unused\"/></w:style>");
  // The %1 in lvlText is Word's own marker for the item's number. It survives bytes() because text
  // inserted by an arg call is not searched for markers in that call.
  b.numbering = QStringLiteral(
      "<w:abstractNum w:abstractNumId=\"0\"><w:nsid w:val=\"1A2B3C4D\"/><w:lvl w:ilvl=\"0\">"
      "<w:start w:val=\"1\"/><w:numFmt w:val=\"decimal\"/><w:lvlText w:val=\"%1.\"/></w:lvl>"
      "</w:abstractNum><w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num>");
  // The body refers to rId10 and rId11 by id. The ampersand in the link's target makes the
  // escaping in bytes() matter.
  b.rels = {
      {QStringLiteral("rId10"), QStringLiteral("image"), QStringLiteral("media/image1.png")},
      {QStringLiteral("rId11"), QStringLiteral("hyperlink"),
       QStringLiteral("https://example.org/a?b=1&c=2"), true},
      {QStringLiteral("rId12"), QStringLiteral("vbaProject"), QStringLiteral("vbaProject.bin")}};
  b.parts = {{QStringLiteral("word/media/image1.png"), pictureBytes()},
             {QStringLiteral("word/vbaProject.bin"), QByteArray("macro code")}};
  // The png extension has a default content type in bytes() but bin has none, so the macro part
  // needs an entry of its own.
  b.types = {{QStringLiteral("word/vbaProject.bin"),
              QStringLiteral("application/vnd.ms-office.vbaProject")}};
  const QString listItem = QStringLiteral(
      "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"0\"/><w:numId "
      "w:val=\"1\"/></w:numPr></w:pPr>%1</w:p>");
  // The paragraphs count from 1 in document order: the heading, the formatted line, two list
  // items, the picture as 5, the table as 6 to 8 and the link as 9. Tests refer to them by these
  // numbers, so a new paragraph belongs at the end.
  b.body =
      QStringLiteral(
          "<w:p w14:paraId=\"1A000001\"><w:pPr><w:pStyle "
          "w:val=\"Heading1\"/></w:pPr>%1</w:p>")
          .arg(runOf(QStringLiteral("Question heading"))) +
      QStringLiteral(
          "<w:p>%1%2<w:r><w:tab/><w:t>tail</w:t><w:br/><w:t>next "
          "line</w:t></w:r></w:p>")
          .arg(runOf(QStringLiteral("Bold "), QStringLiteral("<w:rPr><w:b/></w:rPr>")),
               runOf(QStringLiteral("red"),
                     QStringLiteral("<w:rPr><w:color w:val=\"FF0000\"/></w:rPr>"))) +
      listItem.arg(runOf(QStringLiteral("first item"))) +
      listItem.arg(runOf(QStringLiteral("second item"))) +
      QStringLiteral(
          "<w:p>%1<w:r><w:drawing><wp:inline><wp:extent cx=\"952500\" cy=\"952500\"/>"
          "<wp:docPr id=\"7\" name=\"Picture 7\"/><a:graphic><a:graphicData "
          "uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic><pic:nvPicPr>"
          "<pic:cNvPr id=\"0\" name=\"image1.png\"/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill>"
          "<a:blip r:embed=\"rId10\"/></pic:blipFill><pic:spPr/></pic:pic></a:graphicData>"
          "</a:graphic></wp:inline></w:drawing></w:r></w:p>")
          .arg(runOf(QStringLiteral("Picture: "))) +
      QStringLiteral(
          "<w:tbl><w:tblPr/><w:tr><w:tc><w:p>%1</w:p></w:tc><w:tc><w:p>%2</w:p>"
          "<w:p>%3</w:p></w:tc></w:tr></w:tbl>")
          .arg(runOf(QStringLiteral("cell one")), runOf(QStringLiteral("cell two a")),
               runOf(QStringLiteral("cell two b"))) +
      QStringLiteral("<w:p><w:hyperlink r:id=\"rId11\">%1</w:hyperlink></w:p>")
          .arg(runOf(QStringLiteral("a link"),
                     QStringLiteral("<w:rPr><w:u w:val=\"single\"/></w:rPr>")));
  return b;
}

QStringList sampleTexts() {
  // A paragraph ends in \r, a tab element reads as \t and a line break as \x0B. The picture and
  // the list numbers add no characters.
  return {QStringLiteral("Question heading\r"),
          QStringLiteral("Bold red\ttail\x0Bnext line\r"),
          QStringLiteral("first item\r"),
          QStringLiteral("second item\r"),
          QStringLiteral("Picture: \r"),
          QStringLiteral("cell one\r"),
          QStringLiteral("cell two a\r"),
          QStringLiteral("cell two b\r"),
          QStringLiteral("a link\r")};
}

QByteArray paragraphsDocx(const QStringList& texts) {
  DocxBuilder b;
  // An empty text still makes a paragraph, so the document has as many as the list has texts.
  for (const QString& text : texts) b.body += QStringLiteral("<w:p>%1</w:p>").arg(runOf(text));
  return b.bytes();
}

QStringList textsOf(const platform::document::WordDocument& doc) {
  QStringList texts;
  // Paragraph numbers run from 1 up to and including the count.
  for (int i = 1; i <= doc.paragraphCount(); ++i) texts << doc.paragraphText(i);
  return texts;
}

std::map<QString, QByteArray> entriesOf(const QByteArray& zip) {
  return platform::document::readZip(zip, QStringLiteral("entries"));
}

}  // namespace documenttest
