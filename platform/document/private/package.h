#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "platform/document/private/xml_tree.h"
#include "platform/document/word_document.h"

namespace platform::document {

namespace ns {
extern const QString w;    // WordprocessingML
extern const QString r;    // relationship ids in parts
extern const QString wp;   // drawing placement
extern const QString w14;  // Word 2010 additions
extern const QString rels;
extern const QString types;
}  // namespace ns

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
std::vector<Relationship> parseRelationships(const QByteArray& bytes, const QString& what);
QByteArray writeRelationships(const std::vector<Relationship>& rels);

// What a WordDocument holds: the main part's tree, its relationships, its
// styles and numbering, and the package's other parts as bytes.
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
  // The source whose default styles are this document's.
  std::optional<std::uint64_t> defaultsSource;
  int nextDrawingId = 1;

  XmlNode& body();
  const XmlNode& body() const;
  // The paragraphs in Word's order, found again after every change.
  const std::vector<const XmlNode*>& paragraphs() const;
  void changed() { m_indexed = false; }
  QString contentType(const QString& part) const;
  const Relationship* relationship(const QString& id) const;

  // Appends `node` (a paragraph or a table) of `source` with what it refers to.
  void adopt(const Package& source, XmlNode node);

 private:
  void adoptTree(const Package& source, XmlNode& node);
  QString adoptRelationship(const Package& source, const QString& id);
  QString adoptPart(const Package& source, const QString& part);
  void adoptStyle(const Package& source, const QString& styleId);
  void adoptDefaults(const Package& source);
  QString adoptNumber(const Package& source, const QString& numId);
  QString newRelationshipId() const;

  mutable std::vector<const XmlNode*> m_paragraphs;
  mutable bool m_indexed = false;
  std::set<QString> m_stylesComing;
};

}  // namespace platform::document
