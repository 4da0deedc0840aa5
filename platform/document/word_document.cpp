#include "platform/document/word_document.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringList>
#include <algorithm>
#include <optional>

#include "platform/document/office_converter.h"
#include "platform/document/private/math_text.h"
#include "platform/document/private/package.h"
#include "platform/document/private/revisions.h"
#include "platform/document/private/zip_package.h"
#include "platform/error.h"
#include "platform/locations.h"
#include "platform/regular_file.h"
#include "platform/text/text_reading.h"

namespace platform::document {
namespace {

using Package = WordDocument::Package;

const QString kRelationshipTypes =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/");
const QString kMainType = QStringLiteral(
    "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml");

[[noreturn]] void refuse(const QString& name, const QString& reason) {
  throw Error(QStringLiteral("The document %1 can not be read: %2.").arg(name, reason), 0,
              ErrorKind::Format);
}

QString partLabel(const QString& name, const QString& part) {
  return QStringLiteral("The document %1 can not be read: its part %2").arg(name, part);
}

// What a file's first bytes say it is; a text that holds markup is told
// by markupKindOf.
enum class Kind { Package, Compound, RichText, WebPage, WebArchive, XmlDocument, Other };

Kind kindOf(const QByteArray& bytes) {
  if (bytes.startsWith("PK\x03\x04") || bytes.startsWith("PK\x05\x06")) return Kind::Package;
  if (bytes.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) return Kind::Compound;
  if (bytes.startsWith("{\\rtf")) return Kind::RichText;
  return Kind::Other;
}

// The kind of markup a text holds: a web page (HTML), a web archive (MHT,
// a MIME message) or an XML document (Word 2003 XML among them); Other for a
// text without markup. Such documents say what they are at their start,
// after blanks; a plain text that merely mentions a tag is no markup.
Kind markupKindOf(const QString& text) {
  qsizetype start = 0;
  while (start < text.size() && (text[start].isSpace() || text[start] == QChar(0xFEFF))) ++start;
  const QStringView from = QStringView(text).mid(start);
  if (from.startsWith(u"MIME-Version:", Qt::CaseInsensitive) ||
      from.startsWith(u"Content-Type: multipart/", Qt::CaseInsensitive))
    return Kind::WebArchive;
  if (from.startsWith(u"<?xml") || from.startsWith(u"<w:wordDocument")) {
    constexpr qsizetype kHead = 4096;
    return from.left(kHead).contains(u"<html", Qt::CaseInsensitive) ? Kind::WebPage
                                                                    : Kind::XmlDocument;
  }
  static const QRegularExpression pageStart(
      QStringLiteral("^<(!|(html|head|body|meta|title|style|div|p|table)\\b)"),
      QRegularExpression::CaseInsensitiveOption);
  return pageStart.match(from).hasMatch() ? Kind::WebPage : Kind::Other;
}

// A Word package protected by a password is a compound file holding the
// encrypted package in a stream of that name.
bool isEncryptedPackage(const QByteArray& bytes) {
  static const QByteArray stream = QByteArray::fromRawData(
      reinterpret_cast<const char*>(u"EncryptedPackage"), 16 * sizeof(char16_t));
  return bytes.contains(stream);
}

std::optional<XmlNode> parsePartOf(const std::map<QString, QByteArray>& entries,
                                   const QString& part, const QString& name, TreeBudget& budget) {
  const auto found = entries.find(part);
  if (found == entries.end()) return std::nullopt;
  return parseXml(found->second, partLabel(name, part), budget);
}

void readContentTypes(Package& p, const std::map<QString, QByteArray>& entries,
                      TreeBudget& budget) {
  const auto types = parsePartOf(entries, QStringLiteral("[Content_Types].xml"), p.name, budget);
  if (!types) return;
  for (const XmlNode& c : types->children) {
    if (c.is(ns::types, u"Default"))
      p.defaultTypes[c.attribute({}, u"Extension").toLower()] = c.attribute({}, u"ContentType");
    else if (c.is(ns::types, u"Override"))
      p.partTypes[resolvePart(QStringLiteral("/"), c.attribute({}, u"PartName"))] =
          c.attribute({}, u"ContentType");
  }
}

// The main part: the package's office document, else word/document.xml.
QString mainPartOf(const std::map<QString, QByteArray>& entries, const QString& name,
                   TreeBudget& budget) {
  const QString rootRels = QStringLiteral("_rels/.rels");
  if (const auto found = entries.find(rootRels); found != entries.end()) {
    for (const Relationship& rel :
         parseRelationships(found->second, partLabel(name, rootRels), budget))
      if (!rel.external && rel.type == kRelationshipTypes + QStringLiteral("officeDocument"))
        return resolvePart(QStringLiteral("/"), rel.target);
  }
  return QStringLiteral("word/document.xml");
}

// The notes part `part` with its relationships, its changes taken as made;
// none when the package does not hold it.
std::optional<Notes> notesOf(const std::map<QString, QByteArray>& entries, const QString& part,
                             const QString& name, TreeBudget& budget) {
  auto tree = parsePartOf(entries, part, name, budget);
  if (!tree) return std::nullopt;
  acceptRevisions(*tree);
  Notes notes{std::move(*tree), part, {}, 0};
  const QString relsPart = relationshipsPart(part);
  if (const auto found = entries.find(relsPart); found != entries.end())
    notes.rels = parseRelationships(found->second, partLabel(name, relsPart), budget);
  for (const XmlNode& note : notes.tree.children)
    if (!note.isText)
      notes.largestId =
          std::max<qint64>(notes.largestId, note.attribute(ns::w, u"id").toLongLong());
  return notes;
}

std::unique_ptr<Package> fromPackage(std::map<QString, QByteArray> entries, const QString& name) {
  auto p = std::make_unique<Package>();
  p->name = name;
  TreeBudget budget(kMaxDocumentMemory);
  for (const auto& [part, bytes] : entries)
    if (!budget.take(bytes.size())) refuse(name, QStringLiteral("its entries are too large"));
  p->mainPart = mainPartOf(entries, name, budget);
  auto document = parsePartOf(entries, p->mainPart, name, budget);
  if (!document) refuse(name, QStringLiteral("it holds no %1").arg(p->mainPart));
  if (!document->is(ns::w, u"document") || !document->child(ns::w, u"body"))
    refuse(name, QStringLiteral("its %1 holds no Word document body").arg(p->mainPart));
  p->document = std::move(*document);
  acceptRevisions(p->document);
  readContentTypes(*p, entries, budget);
  const QString relsPart = relationshipsPart(p->mainPart);
  if (const auto found = entries.find(relsPart); found != entries.end())
    p->rels = parseRelationships(found->second, partLabel(name, relsPart), budget);
  for (const Relationship& rel : p->rels) {
    if (rel.external) continue;
    const QString part = resolvePart(p->mainPart, rel.target);
    if (rel.type == kRelationshipTypes + QStringLiteral("styles"))
      p->styles = parsePartOf(entries, part, name, budget);
    else if (rel.type == kRelationshipTypes + QStringLiteral("numbering"))
      p->numbering = parsePartOf(entries, part, name, budget);
    else if (rel.type == kRelationshipTypes + QStringLiteral("footnotes"))
      p->footnotes = notesOf(entries, part, name, budget);
    else if (rel.type == kRelationshipTypes + QStringLiteral("endnotes"))
      p->endnotes = notesOf(entries, part, name, budget);
  }
  p->parts = std::move(entries);
  return p;
}

// What a node made from a text takes: the node and the block of its own
// lists.
constexpr qint64 kNodeCost = static_cast<qint64>(sizeof(XmlNode)) + 32;

// Called with what each part of a paragraph made from a text takes in
// memory, before it is made; it throws to refuse the text.
using CostTaker = std::function<void(qint64)>;

// Characters a part cannot hold become nothing; tabs and line breaks become
// their elements. The characters between them go to a text element a
// stretch at a time.
void appendRuns(XmlNode& run, QStringView text, const CostTaker& take) {
  QString pending;
  const auto flush = [&] {
    if (pending.isEmpty()) return;
    // The text element with its room in the run, its attribute and its text.
    if (take) take(3 * kNodeCost + static_cast<qint64>(sizeof(XmlAttribute)) + 2 * pending.size());
    XmlNode t = XmlNode::element(ns::w, QStringLiteral("w"), QStringLiteral("t"));
    t.attributes.push_back({QStringLiteral("http://www.w3.org/XML/1998/namespace"),
                            QStringLiteral("xml"), QStringLiteral("space"),
                            QStringLiteral("preserve")});
    t.children.push_back(XmlNode::textNode(pending));
    run.children.push_back(std::move(t));
    pending.clear();
  };
  qsizetype kept = 0;  // where the characters not yet in `pending` begin
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (c >= 0x20 && c != 0xFFFE && c != 0xFFFF) continue;
    pending.append(text.sliced(kept, i - kept));
    kept = i + 1;
    if (c == u'\t' || c == 11) {
      flush();
      if (take) take(kNodeCost);
      run.children.push_back(XmlNode::element(
          ns::w, QStringLiteral("w"), c == u'\t' ? QStringLiteral("tab") : QStringLiteral("br")));
    }
  }
  pending.append(text.sliced(kept));
  flush();
}

XmlNode paragraphOf(QStringView line, const XmlNode* runProperties = nullptr,
                    const CostTaker& take = {}) {
  if (take) take(2 * kNodeCost);
  XmlNode p = XmlNode::element(ns::w, QStringLiteral("w"), QStringLiteral("p"));
  XmlNode r = XmlNode::element(ns::w, QStringLiteral("w"), QStringLiteral("r"));
  if (runProperties) r.children.push_back(*runProperties);
  appendRuns(r, line, take);
  p.children.push_back(std::move(r));
  return p;
}

// Calls `line` with each line of `text` in turn: CR LF, CR or LF end a
// line, and a line end at the very end makes no further line.
void forEachLine(QStringView text, const std::function<void(QStringView)>& line) {
  qsizetype start = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c != u'\r' && c != u'\n') continue;
    line(text.mid(start, i - start));
    if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  if (start < text.size() || start == 0) line(text.mid(start));
}

QStringList linesOf(const QString& text) {
  QStringList lines;
  forEachLine(text, [&](QStringView line) { lines << line.toString(); });
  return lines;
}

// The largest text read as a document: its text and its paragraphs fit the
// budget of a document.
constexpr qint64 kMaxTextSize = kMaxDocumentMemory / 2;

// A plain text as a document, one paragraph a line, bounded as a package's
// trees are: a text that would take more than a document may is refused
// while it is read.
std::unique_ptr<Package> fromText(const QString& text, const QString& name) {
  auto p = std::make_unique<Package>();
  p->name = name;
  TreeBudget budget(kMaxDocumentMemory);
  const CostTaker take = [&](qint64 bytes) {
    if (!budget.take(bytes))
      refuse(name, QStringLiteral("it holds more than a document may hold (more than %1 MB "
                                  "once read)")
                       .arg(kMaxDocumentMemory / (1024 * 1024)));
  };
  auto& paragraphs = p->body().children;
  forEachLine(text,
              [&](QStringView line) { paragraphs.push_back(paragraphOf(line, nullptr, take)); });
  return p;
}

// The name of the copy LibreOffice reads: the file's name with the extension
// of what its content is, as LibreOffice goes by both.
QString conversionName(const QString& fileName, Kind kind, const QByteArray& bytes) {
  const QString base = QFileInfo(fileName).completeBaseName();
  if (kind == Kind::RichText) return base + QStringLiteral(".rtf");
  if (kind == Kind::Compound) return base + QStringLiteral(".doc");
  if (kind == Kind::WebPage) return base + QStringLiteral(".html");
  if (kind == Kind::WebArchive) return base + QStringLiteral(".mht");
  if (kind == Kind::XmlDocument) return base + QStringLiteral(".xml");
  if (kind == Kind::Package && bytes.contains("application/vnd.oasis.opendocument.text"))
    return base + QStringLiteral(".odt");
  return fileName;
}

std::unique_ptr<Package> converted(const QString& path, const QString& name, Kind kind,
                                   const QByteArray& bytes, const std::function<bool()>& stop) {
  if (officeConverter().isEmpty()) {
    if (kind == Kind::WebPage || kind == Kind::WebArchive || kind == Kind::XmlDocument)
      throw Error(QStringLiteral("The document %1 is a web page or an XML document, which needs "
                                 "LibreOffice to be read; LibreOffice is not installed.")
                      .arg(name),
                  0, ErrorKind::NotFound);
    throw Error(cannotConvert(name, QStringLiteral("it is not installed")));
  }
  OfficeRun run;
  const auto docx = run.convert(path, conversionName(name, kind, bytes),
                                QStringLiteral("docx:MS Word 2007 XML"), stop);
  if (!docx) throw Error(QStringLiteral("Opening the document %1 was stopped.").arg(name));
  QByteArray package;
  QString why;
  if (!readRegularFile(*docx, WordDocument::kMaxFileSize, package, &why))
    refuse(name, QStringLiteral("its conversion can not be read (%1)").arg(why));
  if (kindOf(package) != Kind::Package)
    refuse(name, QStringLiteral("LibreOffice did not make a Word package of it"));
  return fromPackage(readZip(package, name), name);
}

std::unique_ptr<Package> openPackage(const QString& path, const std::function<bool()>& stop) {
  const QString name = QFileInfo(path).fileName();
  if (!QFileInfo::exists(path))
    throw Error(QStringLiteral("The document %1 was not found.").arg(name), 0, ErrorKind::NotFound);
  QByteArray bytes;
  QString why;
  if (!readRegularFile(path, WordDocument::kMaxFileSize, bytes, &why)) refuse(name, why);
  if (bytes.isEmpty()) refuse(name, QStringLiteral("it is empty"));
  Kind kind = kindOf(bytes);
  if (kind == Kind::Package) {
    auto entries = readZip(bytes, name);
    const auto mimetype = entries.find(QStringLiteral("mimetype"));
    const bool openDocument =
        mimetype != entries.end() && mimetype->second.startsWith("application/vnd.oasis");
    if (!openDocument) return fromPackage(std::move(entries), name);
  } else if (kind == Kind::Compound && isEncryptedPackage(bytes)) {
    refuse(name, QStringLiteral("it is protected by a password"));
  } else if (kind == Kind::Other) {
    // A plain text reads as it is; one holding markup goes to LibreOffice,
    // which reads the markup rather than showing it, and so does a file
    // larger than any text read as a document.
    const auto text =
        bytes.size() <= kMaxTextSize ? platform::text::readKnownText(bytes) : std::nullopt;
    if (text) {
      kind = markupKindOf(text->text);
      if (kind == Kind::Other) return fromText(text->text, name);
    }
  }
  return converted(path, name, kind, bytes, stop);
}

bool isMath(const XmlNode& node) {
  return node.is(ns::m, u"oMath") || node.is(ns::m, u"oMathPara");
}

void collectText(const XmlNode& node, QString& text) {
  for (const XmlNode& c : node.children) {
    if (isMath(c)) text += linearMath(c);
    if (c.isText || c.ns != ns::w) continue;
    const QString& n = c.name;
    if (n == u"t") {
      for (const XmlNode& t : c.children)
        if (t.isText) text += t.text;
    } else if (n == u"tab") {
      text += QLatin1Char('\t');
    } else if (n == u"br") {
      const QString type = c.attribute(ns::w, u"type");
      text += QChar(type == u"page" ? 12 : type == u"column" ? 14 : 11);
    } else if (n == u"cr") {
      text += QChar(11);
    } else if (n == u"noBreakHyphen") {
      text += QChar(30);
    } else if (n == u"softHyphen") {
      text += QChar(31);
    } else if (n == u"sym") {
      text += QChar(static_cast<char16_t>(c.attribute(ns::w, u"char").toUShort(nullptr, 16)));
    } else if (n != u"pPr" && n != u"rPr" && n != u"drawing" && n != u"pict" && n != u"object" &&
               n != u"del" && n != u"instrText") {
      collectText(c, text);
    }
  }
}

// Whether `node` holds a picture, a drawing, an embedded object or an
// equation (its properties aside).
bool holdsObject(const XmlNode& node) {
  return std::any_of(node.children.begin(), node.children.end(), [](const XmlNode& c) {
    if (c.isText || c.is(ns::w, u"pPr") || c.is(ns::w, u"rPr")) return false;
    if (c.is(ns::w, u"drawing") || c.is(ns::w, u"pict") || c.is(ns::w, u"object") || isMath(c) ||
        c.is(ns::mc, u"AlternateContent"))
      return true;
    return holdsObject(c);
  });
}

QString textOf(const XmlNode& paragraph) {
  QString text;
  collectText(paragraph, text);
  return text;
}

// The text of a table cell: its paragraphs (those of tables in it
// included), joined by blanks.
QString cellText(const XmlNode& cell) {
  QStringList texts;
  const std::function<void(const XmlNode&)> walk = [&](const XmlNode& node) {
    for (const XmlNode& c : node.children) {
      if (c.is(ns::w, u"p"))
        texts << textOf(c);
      else if (!c.isText)
        walk(c);
    }
  };
  walk(cell);
  return texts.join(QLatin1Char(' '));
}

// The lines of `block`: a paragraph's text, a line per table row with its
// cells' texts separated by tabs, the lines of the blocks a content control
// holds.
void addLines(const XmlNode& block, QStringList& lines) {
  if (block.isText) return;
  if (block.is(ns::w, u"p")) {
    lines << textOf(block);
  } else if (block.is(ns::w, u"tbl")) {
    for (const XmlNode& row : block.children) {
      if (!row.is(ns::w, u"tr")) continue;
      QStringList cells;
      for (const XmlNode& cell : row.children)
        if (cell.is(ns::w, u"tc")) cells << cellText(cell);
      lines << cells.join(QLatin1Char('\t'));
    }
  } else {
    for (const XmlNode& c : block.children) addLines(c, lines);
  }
}

// The numbering part in the order Word reads it: picture bullets, the
// abstract lists, then the lists that use them.
XmlNode orderedNumbering(XmlNode numbering) {
  const auto rank = [](const XmlNode& c) {
    if (c.is(ns::w, u"numPicBullet")) return 0;
    if (c.is(ns::w, u"num")) return 2;
    if (c.is(ns::w, u"numIdMacAtCleanup")) return 3;
    return 1;
  };
  std::stable_sort(numbering.children.begin(), numbering.children.end(),
                   [&](const XmlNode& a, const XmlNode& b) { return rank(a) < rank(b); });
  return numbering;
}

QString typeOverride(const QString& part, const QString& type) {
  return QStringLiteral("<Override PartName=\"/%1\" ContentType=\"%2\"/>").arg(part, type);
}

std::vector<std::pair<QString, QByteArray>> packageEntries(const Package& p) {
  // Word needs a paragraph in the body.
  std::optional<XmlNode> filled;
  if (p.paragraphs().empty()) {
    filled = p.document;
    XmlNode* body = filled->child(ns::w, u"body");
    body->children.insert(body->children.begin(), paragraphOf({}));
  }
  const XmlNode& document = filled ? *filled : p.document;

  std::vector<Relationship> rels = p.rels;
  std::vector<std::pair<QString, QByteArray>> parts;
  QString overrides = typeOverride(QStringLiteral("word/document.xml"), kMainType);
  const auto addPart = [&](const QString& kind, const QString& type, const XmlNode& root) {
    const QString file = kind + QStringLiteral(".xml");
    rels.push_back({QStringLiteral("vorn") + kind, kRelationshipTypes + kind, file, false});
    parts.emplace_back(QStringLiteral("word/") + file, writeXml(root));
    overrides += typeOverride(QStringLiteral("word/") + file, type);
  };
  if (p.styles)
    addPart(
        QStringLiteral("styles"),
        QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml"),
        *p.styles);
  if (p.numbering)
    addPart(QStringLiteral("numbering"),
            QStringLiteral(
                "application/vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml"),
            orderedNumbering(*p.numbering));
  const std::pair<Story, QString> noteParts[] = {{Story::Footnotes, QStringLiteral("footnotes")},
                                                 {Story::Endnotes, QStringLiteral("endnotes")}};
  for (const auto& [story, kind] : noteParts) {
    const Notes* notes = p.notes(story);
    if (!notes) continue;
    addPart(kind,
            QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.%1+xml")
                .arg(kind),
            notes->tree);
    if (!notes->rels.empty())
      parts.emplace_back(QStringLiteral("word/_rels/%1.xml.rels").arg(kind),
                         writeRelationships(notes->rels));
  }
  for (const auto& [part, added] : p.added) {
    parts.emplace_back(part, added.bytes);
    overrides += typeOverride(part, added.type.toHtmlEscaped());
    if (!added.rels.empty())
      parts.emplace_back(relationshipsPart(part), writeRelationships(added.rels));
  }

  const QString types = QStringLiteral(
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Default Extension=\"rels\" "
      "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>%1</Types>");
  std::vector<std::pair<QString, QByteArray>> entries;
  entries.emplace_back(QStringLiteral("[Content_Types].xml"), types.arg(overrides).toUtf8());
  entries.emplace_back(QStringLiteral("_rels/.rels"),
                       writeRelationships({{QStringLiteral("rId1"),
                                            kRelationshipTypes + QStringLiteral("officeDocument"),
                                            QStringLiteral("word/document.xml"), false}}));
  entries.emplace_back(QStringLiteral("word/document.xml"), writeXml(document));
  entries.emplace_back(QStringLiteral("word/_rels/document.xml.rels"), writeRelationships(rels));
  for (auto& part : parts) entries.push_back(std::move(part));
  return entries;
}

}  // namespace

WordDocument::WordDocument() : d(std::make_unique<Package>()) {}
WordDocument::WordDocument(std::unique_ptr<Package> package) : d(std::move(package)) {}
WordDocument::WordDocument(WordDocument&&) noexcept = default;
WordDocument& WordDocument::operator=(WordDocument&&) noexcept = default;
WordDocument::~WordDocument() = default;

WordDocument WordDocument::open(const QString& path, const std::function<bool()>& stop) {
  return WordDocument(openPackage(path, stop));
}

int WordDocument::paragraphCount() const {
  return static_cast<int>(d->paragraphs().size());
}

QString WordDocument::paragraphText(int index) const {
  if (index < 1 || index > paragraphCount()) return {};
  return textOf(*d->paragraphs()[static_cast<std::size_t>(index - 1)]) + QLatin1Char('\r');
}

bool WordDocument::paragraphHoldsObject(int index) const {
  return index >= 1 && index <= paragraphCount() &&
         holdsObject(*d->paragraphs()[static_cast<std::size_t>(index - 1)]);
}

bool WordDocument::paragraphInTable(int index) const {
  if (index < 1 || index > paragraphCount()) return false;
  const std::size_t block = d->paragraphBlocks()[static_cast<std::size_t>(index - 1)];
  return d->body().children[block].is(ns::w, u"tbl");
}

QStringList WordDocument::lines() const {
  QStringList lines;
  for (const XmlNode& block : d->body().children) addLines(block, lines);
  return lines;
}

void WordDocument::copyParagraphs(const WordDocument& source, const std::vector<int>& indices) {
  const auto& blocks = source.d->paragraphBlocks();
  const auto& sourceBody = source.d->body().children;
  for (std::size_t k = 0; k < indices.size(); ++k) {
    const int index = indices[k];
    if (index < 1 || index > source.paragraphCount()) continue;
    const std::size_t block = blocks[static_cast<std::size_t>(index - 1)];
    const auto [first, last] = std::equal_range(blocks.begin(), blocks.end(), block);
    const auto count = static_cast<std::size_t>(last - first);
    const int firstIndex = static_cast<int>(first - blocks.begin()) + 1;
    // A block listed whole, its paragraphs in order, comes whole.
    bool whole =
        !sourceBody[block].is(ns::w, u"p") && index == firstIndex && k + count <= indices.size();
    for (std::size_t j = 0; whole && j < count; ++j)
      whole = indices[k + j] == firstIndex + static_cast<int>(j);
    if (whole) {
      d->adopt(*source.d, sourceBody[block]);
      k += count - 1;
    } else {
      copyParagraph(source, index);
    }
  }
}

void WordDocument::copyParagraph(const WordDocument& source, int index) {
  if (index < 1 || index > source.paragraphCount()) return;
  d->adopt(*source.d, *source.d->paragraphs()[static_cast<std::size_t>(index - 1)]);
}

void WordDocument::appendParagraph(const QString& text, const WordFont& font) {
  XmlNode properties = XmlNode::element(ns::w, QStringLiteral("w"), QStringLiteral("rPr"));
  XmlNode fonts = XmlNode::element(ns::w, QStringLiteral("w"), QStringLiteral("rFonts"));
  for (const char* which : {"ascii", "hAnsi", "eastAsia", "cs"})
    fonts.setAttribute(ns::w, QStringLiteral("w"), QString::fromLatin1(which), font.name);
  properties.children.push_back(std::move(fonts));
  if (font.bold)
    properties.children.push_back(
        XmlNode::element(ns::w, QStringLiteral("w"), QStringLiteral("b")));
  // Sizes are in half points.
  const QString halfPoints = QString::number(qRound(font.points * 2));
  for (const char* which : {"sz", "szCs"}) {
    XmlNode size = XmlNode::element(ns::w, QStringLiteral("w"), QString::fromLatin1(which));
    size.setAttribute(ns::w, QStringLiteral("w"), QStringLiteral("val"), halfPoints);
    properties.children.push_back(std::move(size));
  }
  for (const QString& line : linesOf(text))
    d->body().children.push_back(paragraphOf(line, &properties));
  d->changed();
}

void WordDocument::insertFile(const QString& path, const std::function<bool()>& stop) {
  const auto source = openPackage(path, stop);
  for (const XmlNode& block : source->body().children)
    if (!block.isText && !block.is(ns::w, u"sectPr")) d->adopt(*source, block);
}

void WordDocument::saveAs(const QString& path) const {
  const QString name = QFileInfo(path).fileName();
  QSaveFile file(path);
  const auto fail = [&](const QString& reason) {
    throw Error(QStringLiteral("The document %1 can not be saved: %2").arg(name, reason), 0,
                ErrorKind::Io);
  };
  const QByteArray bytes = writeZip(packageEntries(*d));
  if (!file.open(QIODevice::WriteOnly)) fail(file.errorString());
  if (file.write(bytes) != bytes.size()) fail(file.errorString());
  if (!file.commit()) fail(file.errorString());
  platform::locations::makeOwnerOnly(path);
}

}  // namespace platform::document
