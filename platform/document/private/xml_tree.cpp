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

// Drops the white space that only lays out child elements.
void dropLayoutSpace(XmlNode& node) {
  const bool hasElements = std::any_of(node.children.cbegin(), node.children.cend(),
                                       [](const XmlNode& c) { return !c.isText; });
  if (!hasElements) return;
  std::erase_if(node.children, [](const XmlNode& c) { return c.isText && isBlank(c.text); });
}

XmlNode startedElement(const QXmlStreamReader& reader) {
  XmlNode node = XmlNode::element(reader.namespaceUri().toString(), reader.prefix().toString(),
                                  reader.name().toString());
  for (const QXmlStreamAttribute& a : reader.attributes())
    node.attributes.push_back({a.namespaceUri().toString(), a.prefix().toString(),
                               a.name().toString(), a.value().toString()});
  for (const QXmlStreamNamespaceDeclaration& d : reader.namespaceDeclarations())
    node.namespaces.emplace_back(d.prefix().toString(), d.namespaceUri().toString());
  return node;
}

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

XmlNode parseXml(const QByteArray& bytes, const QString& what) {
  QXmlStreamReader reader(bytes);
  std::vector<XmlNode> open;
  XmlNode root;
  bool done = false;
  while (!reader.atEnd() && !reader.hasError()) {
    switch (reader.readNext()) {
      case QXmlStreamReader::DTD:
        throw Error(what + QStringLiteral(": it holds a document type declaration, which no "
                                          "document part may hold."),
                    0, ErrorKind::Format);
      case QXmlStreamReader::StartElement:
        if (open.size() >= kMaxDepth)
          throw Error(what + QStringLiteral(": its elements are nested too deep."), 0,
                      ErrorKind::Format);
        open.push_back(startedElement(reader));
        break;
      case QXmlStreamReader::EndElement: {
        XmlNode node = std::move(open.back());
        open.pop_back();
        dropLayoutSpace(node);
        if (open.empty()) {
          root = std::move(node);
          done = true;
        } else {
          open.back().children.push_back(std::move(node));
        }
        break;
      }
      case QXmlStreamReader::Characters:
        if (!open.empty())
          open.back().children.push_back(XmlNode::textNode(reader.text().toString()));
        break;
      default:
        break;
    }
  }
  if (reader.hasError() || !done)
    throw Error(what + QStringLiteral(": not well-formed XML: %1 (line %2).")
                           .arg(reader.hasError() ? reader.errorString()
                                                  : QStringLiteral("no root element"))
                           .arg(reader.lineNumber()),
                0, ErrorKind::Format);
  return root;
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
