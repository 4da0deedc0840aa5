#pragma once

#include <QByteArray>
#include <QHashFunctions>
#include <QString>
#include <unordered_set>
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

// What one document may take in memory, taken as it is read: the nodes,
// attributes and texts of its trees, and whatever else its reader takes
// (the package's unpacked entries). Names (of elements, attributes and
// namespaces) are held once for the whole document and shared by the
// nodes that carry them.
class TreeBudget {
 public:
  explicit TreeBudget(qint64 bytes) : m_limit(bytes), m_left(bytes) {}
  TreeBudget(const TreeBudget&) = delete;
  TreeBudget& operator=(const TreeBudget&) = delete;

  // Takes `bytes` from what is left; false when there is not that much.
  bool take(qint64 bytes);
  void giveBack(qint64 bytes) { m_left = qMin(m_limit, m_left + bytes); }
  qint64 limit() const { return m_limit; }
  qint64 left() const { return m_left; }
  // `name` as the one string of the document that holds it; a name not
  // met before is taken from the budget (then false).
  bool share(QStringView name, QString& shared);

 private:
  struct ViewHash {
    using is_transparent = void;
    std::size_t operator()(QStringView v) const noexcept { return qHash(v); }
  };
  struct ViewEqual {
    using is_transparent = void;
    bool operator()(QStringView a, QStringView b) const noexcept { return a == b; }
  };
  qint64 m_limit;
  qint64 m_left;
  std::unordered_set<QString, ViewHash, ViewEqual> m_names;
};

// Parses a part, taking what its tree holds from `budget`. A part with a
// document type declaration is refused, so no entity is ever declared, let
// alone fetched; so is a part nested deeper than any real one, and one
// whose tree would pass the budget. Throws platform::Error naming `what`
// (the document and the part) and the reason.
XmlNode parseXml(const QByteArray& bytes, const QString& what, TreeBudget& budget);

// What `node` and everything under it take in memory, counted as parseXml
// counts what it takes from a budget (names aside).
qint64 treeCost(const XmlNode& node);

// Writes a part, UTF-8 with an XML declaration. Every namespace the tree uses
// is written under the prefix it was read with unless another namespace took
// that prefix first, and declared on the root element; past the first 128,
// on the elements that use it, so that parts read here and copied together
// stay within the namespaces in force the reader takes.
QByteArray writeXml(const XmlNode& root);

}  // namespace platform::document
