#include "platform/document/private/xml_tree.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <algorithm>
#include <map>

#include "platform/error.h"

namespace platform::document {
namespace {

const QString kXmlNamespace = QStringLiteral("http://www.w3.org/XML/1998/namespace");

// Deeper nesting than any real part has; a deeper part is refused before it
// can exhaust the stack of the code that walks trees.
constexpr int kMaxDepth = 256;

bool isBlank(const QString& text) {
  return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSpace(); });
}

// What the parts of a tree take in memory beside the room of the lists
// they lie in: the block of a node's own lists, an attribute, a namespace
// declaration, the data of a string beside its header.
constexpr qint64 kBlockCost = 32;
constexpr qint64 kNodeRoom = static_cast<qint64>(sizeof(XmlNode));
constexpr qint64 kAttributeCost = static_cast<qint64>(sizeof(XmlAttribute));
constexpr qint64 kDeclarationCost = static_cast<qint64>(sizeof(std::pair<QString, QString>));

qint64 stringCost(qsizetype length) {
  return length == 0 ? 0 : kBlockCost + 2 * static_cast<qint64>(length);
}

qint64 listCost(qint64 itemCost, qsizetype items) {
  return items == 0 ? 0 : kBlockCost + itemCost * static_cast<qint64>(items);
}

// The part's bytes go to the reader in pieces of this size, and between
// them the token it is reading is held to what the budget leaves.
constexpr qsizetype kPieceSize = 1024 * 1024;

// Builds one part's tree from the reader's tokens, taking what it holds
// from the budget: every node, attribute and text, and the room of each
// list of children as it grows.
class TreeBuilder {
 public:
  TreeBuilder(TreeBudget& budget, const QString& what) : m_budget(budget), m_what(what) {}

  void start(const QXmlStreamReader& reader) {
    if (m_open.size() >= kMaxDepth)
      throw Error(m_what + QStringLiteral(": its elements are nested too deep."), 0,
                  ErrorKind::Format);
    m_open.push_back(element(reader));
  }

  void end() {
    XmlNode node = std::move(m_open.back());
    m_open.pop_back();
    finish(node);
    if (m_open.empty()) {
      m_root = std::move(node);
      m_done = true;
    } else {
      append(m_open.back(), std::move(node));
    }
  }

  void characters(QStringView text) {
    if (m_open.empty()) return;
    take(stringCost(text.size()));
    append(m_open.back(), XmlNode::textNode(text.toString()));
  }

  // The reader holds the token it reads whole, `characters` of it so far,
  // in strings that grow to twice what they hold: it goes on only while
  // the budget has room for that.
  void reading(qint64 characters) {
    if (4 * characters > m_budget.left()) refuse();
  }

  bool done() const { return m_done; }
  XmlNode root() { return std::move(m_root); }

 private:
  XmlNode element(const QXmlStreamReader& reader) {
    XmlNode node;
    node.ns = shared(reader.namespaceUri());
    node.prefix = shared(reader.prefix());
    node.name = shared(reader.name());
    const QXmlStreamAttributes attributes = reader.attributes();
    const QXmlStreamNamespaceDeclarations declarations = reader.namespaceDeclarations();
    take(listCost(kAttributeCost, attributes.size()) +
         listCost(kDeclarationCost, declarations.size()));
    node.attributes.reserve(static_cast<std::size_t>(attributes.size()));
    for (const QXmlStreamAttribute& a : attributes) {
      take(stringCost(a.value().size()));
      node.attributes.push_back(
          {shared(a.namespaceUri()), shared(a.prefix()), shared(a.name()), a.value().toString()});
    }
    for (const QXmlStreamNamespaceDeclaration& d : declarations)
      node.namespaces.emplace_back(shared(d.prefix()), shared(d.namespaceUri()));
    return node;
  }

  // A list of children grows by doubling, as a vector does, and the room
  // it takes is taken from the budget before it grows.
  void append(XmlNode& parent, XmlNode child) {
    auto& children = parent.children;
    if (children.size() == children.capacity()) {
      const std::size_t room = std::max<std::size_t>(4, 2 * children.capacity());
      take(kNodeRoom * static_cast<qint64>(room - children.capacity()));
      children.reserve(room);
    }
    children.push_back(std::move(child));
  }

  // Drops the white space that only lays out child elements, and gives the
  // list of children the room they take and no more.
  void finish(XmlNode& node) {
    auto& children = node.children;
    const bool hasElements =
        std::any_of(children.cbegin(), children.cend(), [](const XmlNode& c) { return !c.isText; });
    if (hasElements) {
      std::erase_if(children, [&](const XmlNode& c) {
        if (!c.isText || !isBlank(c.text)) return false;
        m_budget.giveBack(stringCost(c.text.size()));
        return true;
      });
    }
    m_budget.giveBack(kNodeRoom * static_cast<qint64>(children.capacity() - children.size()));
    children.shrink_to_fit();
  }

  void take(qint64 bytes) {
    if (!m_budget.take(bytes)) refuse();
  }

  [[noreturn]] void refuse() const {
    throw Error(m_what + QStringLiteral(": it holds more than a document may hold (more than "
                                        "%1 MB once read).")
                             .arg(m_budget.limit() / (1024 * 1024)),
                0, ErrorKind::Format);
  }

  QString shared(QStringView name) {
    QString result;
    if (!m_budget.share(name, result)) refuse();
    return result;
  }

  TreeBudget& m_budget;
  const QString& m_what;
  std::vector<XmlNode> m_open;
  XmlNode m_root;
  bool m_done = false;
};

// The prefix of every namespace a tree uses, for the declarations on its root.
class Prefixes {
 public:
  explicit Prefixes(const XmlNode& root) {
    for (const auto& [prefix, uri] : root.namespaces) add(uri, prefix);
    collect(root);
  }
  const std::vector<std::pair<QString, QString>>& declarations() const { return m_order; }

 private:
  void collect(const XmlNode& node) {
    if (node.isText) return;
    add(node.ns, node.prefix);
    for (const XmlAttribute& a : node.attributes)
      if (!a.ns.isEmpty()) add(a.ns, a.prefix.isEmpty() ? QStringLiteral("a") : a.prefix);
    for (const XmlNode& c : node.children) collect(c);
  }
  void add(const QString& uri, QString prefix) {
    if (uri.isEmpty() || uri == kXmlNamespace || m_byUri.count(uri)) return;
    while (m_taken.count(prefix)) prefix = QStringLiteral("ns%1").arg(++m_generated);
    m_byUri[uri] = prefix;
    m_taken.insert({prefix, uri});
    m_order.emplace_back(prefix, uri);
  }

  std::map<QString, QString> m_byUri;
  std::map<QString, QString> m_taken;
  std::vector<std::pair<QString, QString>> m_order;
  int m_generated = 0;
};

void writeNode(QXmlStreamWriter& writer, const XmlNode& node) {
  if (node.isText) {
    writer.writeCharacters(node.text);
    return;
  }
  writer.writeStartElement(node.ns, node.name);
  for (const XmlAttribute& a : node.attributes) {
    if (a.ns == kXmlNamespace)
      writer.writeAttribute(QStringLiteral("xml:") + a.name, a.value);
    else if (a.ns.isEmpty())
      writer.writeAttribute(a.name, a.value);
    else
      writer.writeAttribute(a.ns, a.name, a.value);
  }
  for (const XmlNode& c : node.children) writeNode(writer, c);
  writer.writeEndElement();
}

}  // namespace

QString XmlNode::attribute(const QString& nsUri, QStringView localName) const {
  for (const XmlAttribute& a : attributes)
    if (a.name == localName && a.ns == nsUri) return a.value;
  return {};
}

XmlAttribute* XmlNode::findAttribute(const QString& nsUri, QStringView localName) {
  for (XmlAttribute& a : attributes)
    if (a.name == localName && a.ns == nsUri) return &a;
  return nullptr;
}

void XmlNode::setAttribute(const QString& nsUri, const QString& prefix, const QString& localName,
                           const QString& value) {
  if (XmlAttribute* a = findAttribute(nsUri, localName))
    a->value = value;
  else
    attributes.push_back({nsUri, prefix, localName, value});
}

void XmlNode::removeAttribute(const QString& nsUri, QStringView localName) {
  std::erase_if(attributes,
                [&](const XmlAttribute& a) { return a.name == localName && a.ns == nsUri; });
}

const XmlNode* XmlNode::child(const QString& nsUri, QStringView localName) const {
  for (const XmlNode& c : children)
    if (c.is(nsUri, localName)) return &c;
  return nullptr;
}

XmlNode* XmlNode::child(const QString& nsUri, QStringView localName) {
  return const_cast<XmlNode*>(std::as_const(*this).child(nsUri, localName));
}

XmlNode XmlNode::element(const QString& nsUri, const QString& prefix, const QString& localName) {
  XmlNode node;
  node.ns = nsUri;
  node.prefix = prefix;
  node.name = localName;
  return node;
}

XmlNode XmlNode::textNode(const QString& text) {
  XmlNode node;
  node.isText = true;
  node.text = text;
  return node;
}

bool TreeBudget::take(qint64 bytes) {
  if (bytes > m_left) return false;
  m_left -= bytes;
  return true;
}

bool TreeBudget::share(QStringView name, QString& shared) {
  if (name.isEmpty()) {
    shared.clear();
    return true;
  }
  if (const auto found = m_names.find(name); found != m_names.end()) {
    shared = *found;
    return true;
  }
  if (!take(stringCost(name.size()) + static_cast<qint64>(sizeof(QString)) * 2)) return false;
  shared = *m_names.insert(name.toString()).first;
  return true;
}

XmlNode parseXml(const QByteArray& bytes, const QString& what, TreeBudget& budget) {
  TreeBuilder builder(budget, what);
  QXmlStreamReader reader;
  qsizetype fed = 0;
  qint64 tokenStart = 0;
  for (;;) {
    const QXmlStreamReader::TokenType token = reader.readNext();
    if (reader.error() == QXmlStreamReader::PrematureEndOfDocumentError && fed < bytes.size()) {
      builder.reading(reader.characterOffset() - tokenStart);
      const qsizetype piece = std::min(kPieceSize, bytes.size() - fed);
      reader.addData(bytes.mid(fed, piece));
      fed += piece;
      continue;
    }
    if (reader.hasError() || token == QXmlStreamReader::EndDocument) break;
    tokenStart = reader.characterOffset();
    if (token == QXmlStreamReader::DTD)
      throw Error(what + QStringLiteral(": it holds a document type declaration, which no "
                                        "document part may hold."),
                  0, ErrorKind::Format);
    if (token == QXmlStreamReader::StartElement)
      builder.start(reader);
    else if (token == QXmlStreamReader::EndElement)
      builder.end();
    else if (token == QXmlStreamReader::Characters)
      builder.characters(reader.text());
  }
  // Fed in pieces, the reader cannot tell the end of the part from a piece
  // still to come: once the root element has ended, running out is the end.
  const bool ranOut = reader.error() == QXmlStreamReader::PrematureEndOfDocumentError;
  if (builder.done() && (!reader.hasError() || ranOut)) return builder.root();
  const QString reason = reader.hasError() && !ranOut
                             ? reader.errorString()
                             : QStringLiteral("it ends before its root element does");
  throw Error(what + QStringLiteral(": not well-formed XML: %1 (line %2).")
                         .arg(reason)
                         .arg(reader.lineNumber()),
              0, ErrorKind::Format);
}

QByteArray writeXml(const XmlNode& root) {
  QByteArray bytes;
  QXmlStreamWriter writer(&bytes);
  writer.writeStartDocument(QStringLiteral("1.0"), true);
  const Prefixes prefixes(root);
  for (const auto& [prefix, uri] : prefixes.declarations()) {
    if (prefix.isEmpty())
      writer.writeDefaultNamespace(uri);
    else
      writer.writeNamespace(uri, prefix);
  }
  writeNode(writer, root);
  writer.writeEndDocument();
  return bytes;
}

}  // namespace platform::document
