#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "platform/document/private/xml_tree.h"
#include "platform/document/word_document.h"

namespace platform::document {

namespace ns {
extern const QString w;    // WordprocessingML
extern const QString r;    // relationship ids in parts
extern const QString wp;   // drawing placement
extern const QString w14;  // Word 2010 additions
extern const QString m;    // Office math
extern const QString mc;   // markup compatibility
extern const QString rels;
extern const QString types;
}  // namespace ns

// What one document may take in memory once read (TreeBudget): its
// package's unpacked entries and its parts' trees together. About 8,000
// paragraphs of formatted text fit, some 250 pages.
constexpr qint64 kMaxDocumentMemory = 48LL * 1024 * 1024;

struct Relationship {
  QString id;
  QString type;
  QString target;
  bool external = false;
};

// The part name `target` names, relative to the folder of `part`: "."
// and ".." resolved, a leading "/" from the package root, percent escapes
// decoded.
QString resolvePart(const QString& part, const QString& target);
// The relationships part of `part` ("word/_rels/document.xml.rels").
QString relationshipsPart(const QString& part);
std::vector<Relationship> parseRelationships(const QByteArray& bytes, const QString& what,
                                             TreeBudget& budget);
QByteArray writeRelationships(const std::vector<Relationship>& rels);

// The parts that hold text beside the main part: the main part itself and
// the footnotes and endnotes, each with relationships of its own.
enum class Story { Main, Footnotes, Endnotes };

// Footnotes or endnotes: the part's tree (its w:footnotes or w:endnotes
// element), where it lies and its relationships.
struct Notes {
  XmlNode tree;
  QString part;
  std::vector<Relationship> rels;
  // The largest note id in the tree.
  qint64 largestId = 0;
};

// What a WordDocument holds: the main part's tree, its relationships, its
// styles, numbering and notes, and the package's other parts as bytes.
struct WordDocument::Package {
  Package();

  // Tells this package from others, for the memory of what was copied.
  std::uint64_t serial;
  QString name;
  QString mainPart = QStringLiteral("word/document.xml");
  XmlNode document;
  std::vector<Relationship> rels;
  std::optional<XmlNode> styles;
  std::optional<XmlNode> numbering;
  std::optional<Notes> footnotes;
  std::optional<Notes> endnotes;
  std::map<QString, QByteArray> parts;
  // Content types by lower-case extension and by part name.
  std::map<QString, QString> defaultTypes;
  std::map<QString, QString> partTypes;

  // Parts copied into this document, with their content types and their
  // relationships.
  struct Added {
    QString type;
    QByteArray bytes;
    std::vector<Relationship> rels;
  };
  std::map<QString, Added> added;
  // What was copied from which source: (source serial, source id) to the id
  // here, for relationships, parts and list numbers.
  std::map<std::pair<std::uint64_t, QString>, QString> copiedRels;
  std::map<std::pair<std::uint64_t, QString>, QString> copiedParts;
  std::map<std::pair<std::uint64_t, QString>, QString> copiedNums;
  std::map<std::pair<std::uint64_t, QString>, QString> copiedNotes;
  // The source whose default styles are this document's.
  std::optional<std::uint64_t> defaultsSource;
  int nextDrawingId = 1;
  // What copies into this document hold (WordDocument::kMaxCopiedMemory).
  qint64 copiedMemory = 0;

  XmlNode& body();
  const XmlNode& body() const;
  // The paragraphs in Word's order, found again after every change.
  const std::vector<const XmlNode*>& paragraphs() const;
  // For each paragraph, the position among the body's children of the
  // block (a paragraph, a table, a content control) that holds it.
  const std::vector<std::size_t>& paragraphBlocks() const;
  void changed() { m_indexed = false; }
  QString contentType(const QString& part) const;
  const Relationship* relationship(const QString& id) const;
  void addRelationship(Relationship rel);
  // The style `styleId` of the styles part; nullptr when there is none.
  const XmlNode* style(const QString& styleId) const;
  // The list `numId` (a "num") or the abstract list `abstractNumId` (an
  // "abstractNum") of the numbering part; nullptr when there is none.
  const XmlNode* list(const QString& numId) const;
  const XmlNode* abstractList(const QString& abstractNumId) const;

  // The notes of `story` (not Main); nullptr when there are none.
  const Notes* notes(Story story) const;

  // Appends `node` (a paragraph or a table) of `source` with what it refers
  // to. Throws platform::Error, adding nothing, when the copies would hold
  // more than WordDocument::kMaxCopiedMemory.
  void adopt(const Package& source, XmlNode node);

 private:
  void adoptTree(const Package& source, XmlNode& node, Story story = Story::Main);
  QString adoptRelationship(const Package& source, const QString& id, Story story);
  QString adoptNote(const Package& source, const QString& id, Story story);
  Notes& ownNotes(Story story);
  void holdCopy(qint64 bytes);
  QString adoptPart(const Package& source, const QString& part);
  void adoptStyle(const Package& source, const QString& styleId);
  void adoptOneStyle(const Package& source, const QString& styleId);
  void addStyle(XmlNode style);
  void adoptDefaults(const Package& source);
  QString adoptNumber(const Package& source, const QString& numId);
  QString adoptAbstractList(const Package& source, const XmlNode& abstract);
  void addNumbering(XmlNode definition);
  void indexNumbering() const;
  QString newRelationshipId() const;

  // The relationships' positions by id, made at the first look-up and kept
  // as relationships are added.
  mutable std::map<QString, std::size_t> m_relIndex;
  mutable bool m_relsIndexed = false;
  mutable std::vector<const XmlNode*> m_paragraphs;
  mutable std::vector<std::size_t> m_paragraphBlocks;
  mutable bool m_indexed = false;
  // The styles part's children by style id, made at the first look-up and
  // kept as styles are added.
  mutable std::map<QString, std::size_t> m_styleIndex;
  mutable bool m_stylesIndexed = false;
  // The numbering part's lists and abstract lists by id, and the largest
  // ids, made at the first look-up and kept as lists are added.
  struct NumberingIndex {
    std::map<QString, std::size_t> lists;
    std::map<QString, std::size_t> abstractLists;
    qint64 largestList = 0;
    qint64 largestAbstractList = 0;
  };
  mutable std::optional<NumberingIndex> m_numberingIndex;
  // Styles a copy refers to that wait to be copied.
  std::vector<QString> m_stylesWaiting;
  bool m_adoptingStyles = false;
};

}  // namespace platform::document
