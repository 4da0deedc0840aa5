#include "platform/document/private/xml_tree.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <algorithm>
#include <string_view>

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

// More attributes on one element, and more namespace declarations in force
// at once, than any real part has. The XML reader checks each attribute of
// an element against those before it and looks a prefix up through every
// declaration in force, so without these bounds one element's cost grows
// with the square of its length.
constexpr int kMaxAttributes = 256;
constexpr int kMaxDeclarationsInForce = 256;

// A part's characters one code unit at a time, in the part's encoding
// (UTF-16 of either byte order, else a byte per unit, which keeps the
// ASCII characters of markup as they are in UTF-8 and the legacy
// encodings alike).
class CodeUnits {
 public:
  explicit CodeUnits(const QByteArray& bytes) : m_bytes(bytes) {
    const bool little = bytes.startsWith("\xFF\xFE") || bytes.startsWith(QByteArrayView("<\0", 2));
    const bool big = bytes.startsWith("\xFE\xFF") || bytes.startsWith(QByteArrayView("\0<", 2));
    if (little || big) m_width = 2;
    if (big) m_low = 1;
  }
  qsizetype size() const { return m_bytes.size() / m_width; }
  char16_t operator[](qsizetype i) const {
    const auto byte = [&](qsizetype k) { return static_cast<unsigned char>(m_bytes[k]); };
    if (m_width == 1) return byte(i);
    return static_cast<char16_t>(byte(2 * i + m_low) | (byte(2 * i + 1 - m_low) << 8));
  }
  // Whether `text` (ASCII) begins at `i`.
  bool at(qsizetype i, std::string_view text) const {
    if (i + static_cast<qsizetype>(text.size()) > size()) return false;
    for (std::size_t k = 0; k < text.size(); ++k)
      if ((*this)[i + static_cast<qsizetype>(k)] != static_cast<char16_t>(text[k])) return false;
    return true;
  }
  // The position after the first `text` at or after `i`; size() when none.
  qsizetype after(qsizetype i, std::string_view text) const {
    for (; i < size(); ++i)
      if (at(i, text)) return i + static_cast<qsizetype>(text.size());
    return size();
  }

 private:
  const QByteArray& m_bytes;
  int m_width = 1;
  int m_low = 0;
};

bool isXmlSpace(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// One pass over a part's markup before it is parsed, refusing an element of
// more attributes, or more namespace declarations in force, than a part may
// have. Comments, character data, processing instructions and declarations
// are stepped over; what is not well-formed the reader refuses after.
class MarkupShape {
 public:
  MarkupShape(const QByteArray& bytes, const QString& what) : m_units(bytes), m_what(what) {}

  void check() {
    const qsizetype n = m_units.size();
    for (qsizetype i = 0; i < n; ++i) {
      if (m_units[i] != u'<') continue;
      if (m_units.at(i, "<!--"))
        i = m_units.after(i + 4, "-->") - 1;
      else if (m_units.at(i, "<![CDATA["))
        i = m_units.after(i + 9, "]]>") - 1;
      else if (m_units.at(i, "<?"))
        i = m_units.after(i + 2, "?>") - 1;
      else if (m_units.at(i, "<!"))
        i = m_units.after(i + 2, ">") - 1;
      else if (m_units.at(i, "</"))
        i = endTag(i);
      else
        i = startTag(i);
    }
  }

 private:
  // Steps over the start tag at `i` and answers the position of its ">".
  qsizetype startTag(qsizetype i) {
    const qsizetype n = m_units.size();
    int attributes = 0;
    int declarations = 0;
    qsizetype lastName = -1;  // where the last name before an "=" began
    bool inName = false;
    char16_t quote = 0;
    for (++i; i < n; ++i) {
      const char16_t c = m_units[i];
      if (quote) {
        if (c == quote) quote = 0;
      } else if (c == u'"' || c == u'\'') {
        quote = c;
      } else if (c == u'>') {
        break;
      } else if (c == u'=') {
        if (++attributes > kMaxAttributes)
          refuse(QStringLiteral("one of its elements carries more attributes"));
        if (lastName >= 0 && isDeclaration(lastName)) ++declarations;
        lastName = -1;
        inName = false;
      } else if (isXmlSpace(c)) {
        inName = false;
      } else if (!inName) {
        inName = true;
        lastName = i;
      }
    }
    if (m_inForce + declarations > kMaxDeclarationsInForce)
      refuse(QStringLiteral("it declares more namespaces at once"));
    if (i < n && m_units[i - 1] == u'/') return i;
    ++m_depth;
    if (declarations > 0) {
      m_declared.emplace_back(m_depth, declarations);
      m_inForce += declarations;
    }
    return i;
  }

  qsizetype endTag(qsizetype i) {
    if (!m_declared.empty() && m_declared.back().first == m_depth) {
      m_inForce -= m_declared.back().second;
      m_declared.pop_back();
    }
    --m_depth;
    return m_units.after(i, ">") - 1;
  }

  bool isDeclaration(qsizetype nameStart) const {
    if (!m_units.at(nameStart, "xmlns")) return false;
    const char16_t next = nameStart + 5 < m_units.size() ? m_units[nameStart + 5] : u'=';
    return next == u':' || next == u'=' || isXmlSpace(next);
  }

  [[noreturn]] void refuse(const QString& reason) const {
    throw Error(
        m_what + QStringLiteral(": ") + reason + QStringLiteral(" than a document may hold."), 0,
        ErrorKind::Format);
  }

  CodeUnits m_units;
  const QString& m_what;
  qint64 m_depth = 0;
  // The open elements that declare namespaces: depth and how many.
  std::vector<std::pair<qint64, int>> m_declared;
  int m_inForce = 0;
};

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

// The most namespaces a written part declares on its root element; any
// further namespace is declared on the elements that use it. Half of what
// the reader takes in force at once, so the declarations along any path
// of a tree read from parts stay within what the reader takes.
constexpr std::size_t kMaxRootDeclarations = kMaxDeclarationsInForce / 2;

bool hasElementWithoutNamespace(const XmlNode& node) {
  if (node.isText) return false;
  return node.ns.isEmpty() ||
         std::any_of(node.children.cbegin(), node.children.cend(), hasElementWithoutNamespace);
}

// The prefix every namespace of a tree is written under, each prefix bound
// to one namespace throughout: the prefix it was read with unless another
// namespace took that prefix first. An attribute cannot take the default
// namespace, so a namespace whose elements are written unprefixed gets a
// prefix of its own for attributes; and while elements of no namespace
// are written, no namespace is the default.
class Prefixes {
 public:
  explicit Prefixes(const XmlNode& root) {
    if (hasElementWithoutNamespace(root)) m_taken.insert(QString());
    for (const auto& [prefix, uri] : root.namespaces) add(uri, prefix);
    collect(root);
  }

  // Each declaration as prefix and namespace, in the order first met: the
  // root's own, then as the elements and attributes use them.
  const std::vector<std::pair<QString, QString>>& declarations() const { return m_order; }

  QString element(const QString& uri) const {
    return uri == kXmlNamespace ? QStringLiteral("xml") : m_elements.value(uri);
  }
  QString attribute(const QString& uri) const {
    if (uri.isEmpty()) return {};
    if (uri == kXmlNamespace) return QStringLiteral("xml");
    return m_attributes.value(uri, m_elements.value(uri));
  }

 private:
  void collect(const XmlNode& node) {
    if (node.isText) return;
    add(node.ns, node.prefix);
    for (const XmlAttribute& a : node.attributes)
      addForAttribute(a.ns, a.prefix.isEmpty() ? QStringLiteral("a") : a.prefix);
    for (const XmlNode& c : node.children) collect(c);
  }
  void add(const QString& uri, const QString& prefix) {
    if (uri.isEmpty() || uri == kXmlNamespace || m_elements.contains(uri)) return;
    m_elements.insert(uri, declare(uri, prefix));
  }
  void addForAttribute(const QString& uri, const QString& prefix) {
    if (uri.isEmpty() || uri == kXmlNamespace || m_attributes.contains(uri)) return;
    const auto found = m_elements.constFind(uri);
    if (found == m_elements.cend())
      m_elements.insert(uri, declare(uri, prefix));
    else if (found->isEmpty())
      m_attributes.insert(uri, declare(uri, prefix));
  }
  QString declare(const QString& uri, QString prefix) {
    while (m_taken.contains(prefix)) prefix = QStringLiteral("ns%1").arg(++m_generated);
    m_taken.insert(prefix);
    m_order.emplace_back(prefix, uri);
    return prefix;
  }

  QHash<QString, QString> m_elements;
  QHash<QString, QString> m_attributes;
  QSet<QString> m_taken;
  std::vector<std::pair<QString, QString>> m_order;
  int m_generated = 0;
};

QString qualified(const QString& prefix, const QString& name) {
  return prefix.isEmpty() ? name : prefix + QLatin1Char(':') + name;
}

// Writes a tree with the namespaces of `Prefixes`: the first of them
// declared on the root, any other on each element that uses it where no
// element around it declares it. Names go to the writer with their
// prefixes and declarations as attributes, so the writer looks no
// namespace up: its look-up goes through every declaration in force.
class TreeWriter {
 public:
  TreeWriter(QXmlStreamWriter& writer, const XmlNode& root)
      : m_writer(writer), m_root(root), m_prefixes(root) {}

  void write() { writeNode(m_root, true); }

 private:
  void writeNode(const XmlNode& node, bool isRoot = false) {
    if (node.isText) {
      m_writer.writeCharacters(node.text);
      return;
    }
    const QString prefix = m_prefixes.element(node.ns);
    m_writer.writeStartElement(qualified(prefix, node.name));
    const qsizetype declaredBefore = m_declared.size();
    if (isRoot) {
      const auto& all = m_prefixes.declarations();
      for (std::size_t i = 0; i < std::min(all.size(), kMaxRootDeclarations); ++i)
        declareIfNeeded(all[i].first, all[i].second);
    }
    declareIfNeeded(prefix, node.ns);
    for (const XmlAttribute& a : node.attributes) declareIfNeeded(m_prefixes.attribute(a.ns), a.ns);
    for (const XmlAttribute& a : node.attributes)
      m_writer.writeAttribute(qualified(m_prefixes.attribute(a.ns), a.name), a.value);
    for (const XmlNode& c : node.children) writeNode(c);
    m_writer.writeEndElement();
    while (m_declared.size() > declaredBefore) m_inScope.remove(m_declared.takeLast());
  }

  void declareIfNeeded(const QString& prefix, const QString& uri) {
    if (uri.isEmpty() || uri == kXmlNamespace || m_inScope.contains(prefix)) return;
    m_inScope.insert(prefix);
    m_declared.append(prefix);
    m_writer.writeAttribute(
        prefix.isEmpty() ? QStringLiteral("xmlns") : QStringLiteral("xmlns:") + prefix, uri);
  }

  QXmlStreamWriter& m_writer;
  const XmlNode& m_root;
  const Prefixes m_prefixes;
  // The prefixes the open elements declare, as a set and in the order
  // declared.
  QSet<QString> m_inScope;
  QStringList m_declared;
};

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

qint64 treeCost(const XmlNode& node) {
  qint64 cost = kNodeRoom + stringCost(node.text.size()) +
                listCost(kAttributeCost, static_cast<qsizetype>(node.attributes.size())) +
                listCost(kDeclarationCost, static_cast<qsizetype>(node.namespaces.size())) +
                listCost(0, static_cast<qsizetype>(node.children.size()));
  for (const XmlAttribute& a : node.attributes) cost += stringCost(a.value.size());
  for (const XmlNode& c : node.children) cost += treeCost(c);
  return cost;
}

XmlNode parseXml(const QByteArray& bytes, const QString& what, TreeBudget& budget) {
  MarkupShape(bytes, what).check();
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
  TreeWriter(writer, root).write();
  writer.writeEndDocument();
  return bytes;
}

}  // namespace platform::document
