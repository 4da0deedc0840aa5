#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

namespace platform::document {

// One attribute of an element, by namespace and local name; the prefix is
// the one the source used, kept so that written parts read alike.
struct XmlAttribute {
  QString ns;
  QString prefix;
  QString name;
  QString value;
};

// A part's XML held as a tree: elements with their attributes and children,
// and text. Comments and processing instructions are not kept, nor white
// space between elements.
struct XmlNode {
  bool isText = false;
  QString ns;
  QString prefix;
  QString name;  // local name; empty for text
  QString text;  // text nodes only
  std::vector<XmlAttribute> attributes;
  std::vector<XmlNode> children;
  // Namespace declarations made on this element: prefix and URI.
  std::vector<std::pair<QString, QString>> namespaces;

  bool is(const QString& nsUri, QStringView localName) const {
    return !isText && name == localName && ns == nsUri;
  }
  // The value of the attribute `localName` in `nsUri`; "" when absent.
  QString attribute(const QString& nsUri, QStringView localName) const;
  XmlAttribute* findAttribute(const QString& nsUri, QStringView localName);
  void setAttribute(const QString& nsUri, const QString& prefix, const QString& localName,
                    const QString& value);
  void removeAttribute(const QString& nsUri, QStringView localName);
  // The first child element `localName` in `nsUri`; nullptr when none.
  const XmlNode* child(const QString& nsUri, QStringView localName) const;
  XmlNode* child(const QString& nsUri, QStringView localName);

  static XmlNode element(const QString& nsUri, const QString& prefix, const QString& localName);
  static XmlNode textNode(const QString& text);
};

// Parses a part. A part with a document type declaration is refused, so no
// entity is ever declared, let alone fetched. Throws platform::Error naming
// `what` (the document and the part) and the reason.
XmlNode parseXml(const QByteArray& bytes, const QString& what);

// Writes a part, UTF-8 with an XML declaration. Every namespace the tree uses
// is declared on the root element, under the prefix it was read with unless
// another namespace took that prefix first.
QByteArray writeXml(const XmlNode& root);

}  // namespace platform::document
