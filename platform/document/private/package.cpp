/*
 * Holds the parts of a Word document as trees and answers look-ups in them, and resolves the links
 * between parts. The look-up tables are built at the first question, inside const methods, and
 * keep pointers or positions into the trees. A change to the body must therefore be followed by
 * changed(), while styles, lists and relationships may be appended but not reordered. For links,
 * relationshipsPart names the part that lists them, parseRelationships reads it and resolvePart
 * turns a target into a part name.
 */
#include "platform/document/private/package.h"

#include <QStringList>
#include <QUrl>
#include <algorithm>
#include <atomic>

#include "platform/error.h"

namespace platform::document {

namespace ns {
// Elements are matched by these URIs and not by their prefixes, so one changed character would
// make the look-ups miss.
const QString w = QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");
const QString r =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
const QString wp =
    QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing");
const QString w14 = QStringLiteral("http://schemas.microsoft.com/office/word/2010/wordml");
const QString m = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/math");
const QString mc = QStringLiteral("http://schemas.openxmlformats.org/markup-compatibility/2006");
const QString rels = QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships");
const QString types =
    QStringLiteral("http://schemas.openxmlformats.org/package/2006/content-types");
}  // namespace ns

namespace {

// Counts up from 1, so packages constructed in one run of the program get different serials; the
// counter is atomic, so threads may construct them at the same time.
std::uint64_t nextSerial() {
  static std::atomic<std::uint64_t> serial{0};
  return ++serial;
}

// Gathers paragraphs in document order. It does not look inside a paragraph it has found, so one
// nested in another, as in a text box, is not listed.
void collectParagraphs(const XmlNode& node, std::vector<const XmlNode*>& found) {
  for (const XmlNode& c : node.children) {
    if (c.isText) continue;
    if (c.is(ns::w, u"p"))
      found.push_back(&c);
    else
      collectParagraphs(c, found);
  }
}

}  // namespace

QString resolvePart(const QString& part, const QString& target) {
  // Decoded before it is split, so an escaped slash or dot acts like a plain one in the steps
  // below.
  const QString decoded = QUrl::fromPercentEncoding(target.toUtf8());
  QStringList segments;
  if (!decoded.startsWith(QLatin1Char('/'))) {
    // A relative target starts from the folder of the part: "media/a.png" from "word/document.xml"
    // gives "word/media/a.png". A part that ends in "/" is a folder already and keeps its last
    // segment.
    segments = part.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (!part.endsWith(QLatin1Char('/')) && !segments.isEmpty()) segments.removeLast();
  }
  for (const QString& s : decoded.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
    if (s == QLatin1String(".")) continue;
    if (s == QLatin1String("..")) {
      // A ".." above the package root is ignored, so the name never leaves the package.
      if (!segments.isEmpty()) segments.removeLast();
      continue;
    }
    segments.append(s);
  }
  return segments.join(QLatin1Char('/'));
}

// Without a slash lastIndexOf gives -1, so the folder is empty and the whole text is the name. An
// empty part thus gives "_rels/.rels", the relationships of the package itself.
QString relationshipsPart(const QString& part) {
  const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
  return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) +
         QStringLiteral(".rels");
}

// Children other than Relationship elements are skipped. A missing TargetMode, or one other than
// "External", makes the target a part of the package.
std::vector<Relationship> parseRelationships(const QByteArray& bytes, const QString& what,
                                             TreeBudget& budget) {
  std::vector<Relationship> rels;
  for (const XmlNode& c : parseXml(bytes, what, budget).children) {
    if (!c.is(ns::rels, u"Relationship")) continue;
    rels.push_back({c.attribute({}, u"Id"), c.attribute({}, u"Type"), c.attribute({}, u"Target"),
                    c.attribute({}, u"TargetMode") == QLatin1String("External")});
  }
  return rels;
}

QByteArray writeRelationships(const std::vector<Relationship>& rels) {
  XmlNode root = XmlNode::element(ns::rels, {}, QStringLiteral("Relationships"));
  for (const Relationship& rel : rels) {
    XmlNode r = XmlNode::element(ns::rels, {}, QStringLiteral("Relationship"));
    r.setAttribute({}, {}, QStringLiteral("Id"), rel.id);
    r.setAttribute({}, {}, QStringLiteral("Type"), rel.type);
    r.setAttribute({}, {}, QStringLiteral("Target"), rel.target);
    // Left out for internal targets, which parseRelationships reads back as internal.
    if (rel.external)
      r.setAttribute({}, {}, QStringLiteral("TargetMode"), QStringLiteral("External"));
    root.children.push_back(std::move(r));
  }
  return writeXml(root);
}

// Starts with an empty body, because body() dereferences that child unchecked; a tree put in place
// of this one must have a body too.
WordDocument::Package::Package() : serial(nextSerial()) {
  document = XmlNode::element(ns::w, QStringLiteral("w"), QStringLiteral("document"));
  document.namespaces = {{QStringLiteral("w"), ns::w}, {QStringLiteral("r"), ns::r}};
  document.children.push_back(XmlNode::element(ns::w, QStringLiteral("w"), QStringLiteral("body")));
}

XmlNode& WordDocument::Package::body() {
  return *document.child(ns::w, u"body");
}

const XmlNode& WordDocument::Package::body() const {
  return *document.child(ns::w, u"body");
}

// The pointers lead into the body's tree and hold until it changes; after changed() the next call
// gathers them anew.
const std::vector<const XmlNode*>& WordDocument::Package::paragraphs() const {
  if (!m_indexed) {
    m_paragraphs.clear();
    m_paragraphBlocks.clear();
    const auto& blocks = body().children;
    for (std::size_t b = 0; b < blocks.size(); ++b) {
      const XmlNode& block = blocks[b];
      if (block.is(ns::w, u"p"))
        m_paragraphs.push_back(&block);
      else if (!block.isText)
        collectParagraphs(block, m_paragraphs);
      // Fills in b for the paragraphs this block has just added. A body of a paragraph, a table
      // with two paragraphs and another paragraph gives 0, 1, 1, 2; a block without paragraphs
      // adds nothing.
      m_paragraphBlocks.resize(m_paragraphs.size(), b);
    }
    m_indexed = true;
  }
  return m_paragraphs;
}

const std::vector<std::size_t>& WordDocument::Package::paragraphBlocks() const {
  // Called for its side effect: it brings both lists up to date together.
  paragraphs();
  return m_paragraphBlocks;
}

// A type given for the part's own name goes before the one for its extension. The extension is
// lower-cased to match the keys, so "image1.PNG" is looked up as "png"; an unknown one gives empty
// text.
QString WordDocument::Package::contentType(const QString& part) const {
  const auto named = partTypes.find(part);
  if (named != partTypes.end()) return named->second;
  const auto typed = defaultTypes.find(part.section(QLatin1Char('.'), -1).toLower());
  return typed != defaultTypes.end() ? typed->second : QString();
}

const XmlNode* WordDocument::Package::style(const QString& styleId) const {
  if (!styles || styleId.isEmpty()) return nullptr;
  const auto& children = styles->children;
  if (!m_stylesIndexed) {
    m_styleIndex.clear();
    // Of styles with the same id the first one counts, as emplace keeps the entry that is there.
    // Positions are stored because appending a style may move the nodes in memory.
    for (std::size_t i = 0; i < children.size(); ++i)
      if (children[i].is(ns::w, u"style"))
        m_styleIndex.emplace(children[i].attribute(ns::w, u"styleId"), i);
    m_stylesIndexed = true;
  }
  const auto found = m_styleIndex.find(styleId);
  return found != m_styleIndex.end() ? &children[found->second] : nullptr;
}

const Notes* WordDocument::Package::notes(Story story) const {
  const std::optional<Notes>& n = story == Story::Footnotes ? footnotes : endnotes;
  // Main has to be ruled out here, since the choice above gives it the endnotes.
  return story != Story::Main && n ? &*n : nullptr;
}

// Searches the main part's relationships; notes keep their own. The pointer may dangle after
// addRelationship, which can make the vector reallocate.
const Relationship* WordDocument::Package::relationship(const QString& id) const {
  if (!m_relsIndexed) {
    m_relIndex.clear();
    for (std::size_t i = 0; i < rels.size(); ++i) m_relIndex.emplace(rels[i].id, i);
    m_relsIndexed = true;
  }
  const auto found = m_relIndex.find(id);
  return found != m_relIndex.end() ? &rels[found->second] : nullptr;
}

void WordDocument::Package::addRelationship(Relationship rel) {
  // Copied first, because rel is moved from before the index needs the id.
  const QString id = rel.id;
  rels.push_back(std::move(rel));
  // Without an index there is nothing to update: the first look-up will take in this entry with
  // the rest.
  if (m_relsIndexed) m_relIndex.emplace(id, rels.size() - 1);
}

void WordDocument::Package::indexNumbering() const {
  if (m_numberingIndex) return;
  // Set even when there is no numbering part, so that list and abstractList can use the index
  // unchecked and find nothing.
  m_numberingIndex = NumberingIndex();
  if (!numbering) return;
  NumberingIndex& index = *m_numberingIndex;
  const auto& children = numbering->children;
  for (std::size_t i = 0; i < children.size(); ++i) {
    const XmlNode& c = children[i];
    if (c.is(ns::w, u"num")) {
      const QString id = c.attribute(ns::w, u"numId");
      index.lists.emplace(id, i);
      // An id that is no number counts as 0, so ids 1, 7 and "x" leave 7. The 64-bit type leaves
      // room to count on past the largest int.
      index.largestList = std::max<qint64>(index.largestList, id.toInt());
    } else if (c.is(ns::w, u"abstractNum")) {
      const QString id = c.attribute(ns::w, u"abstractNumId");
      index.abstractLists.emplace(id, i);
      index.largestAbstractList = std::max<qint64>(index.largestAbstractList, id.toInt());
    }
  }
}

const XmlNode* WordDocument::Package::list(const QString& numId) const {
  indexNumbering();
  const auto found = m_numberingIndex->lists.find(numId);
  // An entry found proves that numbering is there, as an index made without it is empty. The empty
  // id is refused so that it can not match a list that lacks one.
  return found != m_numberingIndex->lists.end() && !numId.isEmpty()
             ? &numbering->children[found->second]
             : nullptr;
}

const XmlNode* WordDocument::Package::abstractList(const QString& abstractNumId) const {
  indexNumbering();
  const auto found = m_numberingIndex->abstractLists.find(abstractNumId);
  return found != m_numberingIndex->abstractLists.end() && !abstractNumId.isEmpty()
             ? &numbering->children[found->second]
             : nullptr;
}

}  // namespace platform::document
