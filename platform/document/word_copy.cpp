// Copying paragraphs and tables between documents: what they refer to
// (pictures, links and other parts, styles, list numbering) comes along under
// ids of the target.
#include <QStringList>
#include <algorithm>

#include "platform/document/private/package.h"
#include "platform/error.h"

namespace platform::document {
namespace {

// Elements a copy leaves out: references into parts that are not copied
// (comments, a section's headers), picture bullets, and controls, which are
// code.
bool leftOut(const XmlNode& n) {
  static const QStringList names{
      QStringLiteral("commentRangeStart"), QStringLiteral("commentRangeEnd"),
      QStringLiteral("commentReference"),  QStringLiteral("sectPr"),
      QStringLiteral("control"),           QStringLiteral("lvlPicBulletId")};
  return !n.isText && n.ns == ns::w && names.contains(n.name);
}

// The notes a note reference `n` refers to; Main when it is none.
Story referredNotes(const XmlNode& n) {
  if (n.is(ns::w, u"footnoteReference")) return Story::Footnotes;
  if (n.is(ns::w, u"endnoteReference")) return Story::Endnotes;
  return Story::Main;
}

// What tells copies from the stories of one source apart.
QString storyKey(Story story, const QString& id) {
  if (story == Story::Footnotes) return QStringLiteral("footnote ") + id;
  if (story == Story::Endnotes) return QStringLiteral("endnote ") + id;
  return id;
}

// Macros, controls and the like: parts that hold code, which documents
// written here never carry.
bool holdsCode(const QString& relationshipType, const QString& contentType) {
  for (const char* marker : {"vbaProject", "vbaData", "activeX", "macroEnabled",
                             "keyMapCustomizations", "attachedTemplate"}) {
    const QLatin1String m(marker);
    if (relationshipType.contains(m, Qt::CaseInsensitive) ||
        contentType.contains(m, Qt::CaseInsensitive))
      return true;
  }
  return false;
}

bool refersToStyle(const XmlNode& n) {
  static const QStringList names{QStringLiteral("pStyle"),    QStringLiteral("rStyle"),
                                 QStringLiteral("tblStyle"),  QStringLiteral("numStyleLink"),
                                 QStringLiteral("styleLink"), QStringLiteral("basedOn"),
                                 QStringLiteral("next"),      QStringLiteral("link")};
  return n.ns == ns::w && names.contains(n.name);
}

QString safeExtension(const QString& part) {
  QString ext = part.section(QLatin1Char('/'), -1).section(QLatin1Char('.'), -1).toLower();
  if (ext.size() > 8 || ext == part.section(QLatin1Char('/'), -1).toLower() ||
      !std::all_of(ext.cbegin(), ext.cend(),
                   [](QChar c) { return c.isDigit() || (c >= u'a' && c <= u'z'); }))
    return QStringLiteral("bin");
  return ext;
}

XmlNode newPartRoot(const QString& name) {
  XmlNode root = XmlNode::element(ns::w, QStringLiteral("w"), name);
  root.namespaces = {{QStringLiteral("w"), ns::w}};
  return root;
}

}  // namespace

void WordDocument::Package::adopt(const Package& source, XmlNode node) {
  adoptDefaults(source);
  adoptTree(source, node);
  holdCopy(treeCost(node));
  XmlNode& b = body();
  auto at = b.children.end();
  if (!b.children.empty() && b.children.back().is(ns::w, u"sectPr")) --at;
  b.children.insert(at, std::move(node));
  changed();
}

void WordDocument::Package::holdCopy(qint64 bytes) {
  copiedMemory += bytes;
  if (copiedMemory > WordDocument::kMaxCopiedMemory)
    throw Error(QStringLiteral("The document can take no more copies: they would hold more than "
                               "%1 MB.")
                    .arg(WordDocument::kMaxCopiedMemory / (1024 * 1024)),
                0, ErrorKind::Format);
}

void WordDocument::Package::adoptTree(const Package& source, XmlNode& node, Story story) {
  if (node.isText) return;
  std::erase_if(node.children, [&](XmlNode& c) {
    if (leftOut(c)) return true;
    const Story notes = referredNotes(c);
    if (notes == Story::Main) return false;
    // A note that cannot be copied leaves no reference behind.
    const QString id = adoptNote(source, c.attribute(ns::w, u"id"), notes);
    if (id.isEmpty()) return true;
    c.setAttribute(ns::w, QStringLiteral("w"), QStringLiteral("id"), id);
    return false;
  });
  for (auto it = node.attributes.begin(); it != node.attributes.end();) {
    if (it->ns == ns::r) {
      it->value = adoptRelationship(source, it->value, story);
      it = it->value.isEmpty() ? node.attributes.erase(it) : it + 1;
    } else if (it->ns == ns::w14 && (it->name == u"paraId" || it->name == u"textId")) {
      // Paragraph ids are unique within a document.
      it = node.attributes.erase(it);
    } else {
      ++it;
    }
  }
  if (node.is(ns::wp, u"docPr")) {
    node.setAttribute({}, {}, QStringLiteral("id"), QString::number(nextDrawingId++));
  } else if (refersToStyle(node)) {
    adoptStyle(source, node.attribute(ns::w, u"val"));
  } else if (node.is(ns::w, u"numId")) {
    if (XmlAttribute* val = node.findAttribute(ns::w, u"val"))
      val->value = adoptNumber(source, val->value);
  }
  for (XmlNode& c : node.children) adoptTree(source, c, story);
}

QString WordDocument::Package::newRelationshipId() const {
  for (std::size_t n = rels.size() + 1;; ++n) {
    const QString id = QStringLiteral("rId%1").arg(n);
    if (!relationship(id)) return id;
  }
}

QString WordDocument::Package::adoptRelationship(const Package& source, const QString& id,
                                                 Story story) {
  const auto key = std::make_pair(source.serial, storyKey(story, id));
  if (const auto known = copiedRels.find(key); known != copiedRels.end()) return known->second;
  const Notes* sourceNotes = source.notes(story);
  const Relationship* rel = nullptr;
  if (story == Story::Main) {
    rel = source.relationship(id);
  } else if (sourceNotes) {
    const auto found = std::find_if(sourceNotes->rels.begin(), sourceNotes->rels.end(),
                                    [&](const Relationship& r) { return r.id == id; });
    if (found != sourceNotes->rels.end()) rel = &*found;
  }
  if (!rel || holdsCode(rel->type, {})) return {};
  Relationship copy = *rel;
  if (!rel->external) {
    const QString from = story == Story::Main ? source.mainPart : sourceNotes->part;
    const QString part = adoptPart(source, resolvePart(from, rel->target));
    if (part.isEmpty()) return {};
    // Copied parts lie in word/media/, beside the folder of the main part
    // and of the notes.
    copy.target = part.mid(QStringLiteral("word/").size());
  }
  if (story == Story::Main) {
    copy.id = newRelationshipId();
    addRelationship(copy);
  } else {
    Notes& here = ownNotes(story);
    copy.id = QStringLiteral("rId%1").arg(here.rels.size() + 1);
    here.rels.push_back(copy);
  }
  copiedRels[key] = copy.id;
  return copy.id;
}

Notes& WordDocument::Package::ownNotes(Story story) {
  std::optional<Notes>& notes = story == Story::Footnotes ? footnotes : endnotes;
  if (notes) return *notes;
  const QString kind =
      story == Story::Footnotes ? QStringLiteral("footnote") : QStringLiteral("endnote");
  notes.emplace();
  notes->part = QStringLiteral("word/%1s.xml").arg(kind);
  notes->tree = newPartRoot(kind + QLatin1Char('s'));
  // Word's separator lines come first, under the ids -1 and 0.
  const std::pair<int, QString> separators[] = {{-1, QStringLiteral("separator")},
                                                {0, QStringLiteral("continuationSeparator")}};
  for (const auto& [id, type] : separators) {
    XmlNode note = XmlNode::element(ns::w, QStringLiteral("w"), kind);
    note.setAttribute(ns::w, QStringLiteral("w"), QStringLiteral("type"), type);
    note.setAttribute(ns::w, QStringLiteral("w"), QStringLiteral("id"), QString::number(id));
    XmlNode run = XmlNode::element(ns::w, QStringLiteral("w"), QStringLiteral("r"));
    run.children.push_back(XmlNode::element(ns::w, QStringLiteral("w"), type));
    XmlNode paragraph = XmlNode::element(ns::w, QStringLiteral("w"), QStringLiteral("p"));
    paragraph.children.push_back(std::move(run));
    note.children.push_back(std::move(paragraph));
    notes->tree.children.push_back(std::move(note));
  }
  return *notes;
}

QString WordDocument::Package::adoptNote(const Package& source, const QString& id, Story story) {
  const auto key = std::make_pair(source.serial, storyKey(story, id));
  if (const auto known = copiedNotes.find(key); known != copiedNotes.end()) return known->second;
  const Notes* from = source.notes(story);
  if (!from || id.isEmpty()) return {};
  const auto found =
      std::find_if(from->tree.children.begin(), from->tree.children.end(), [&](const XmlNode& n) {
        return !n.isText && n.ns == ns::w && n.attribute(ns::w, u"id") == id;
      });
  if (found == from->tree.children.end()) return {};
  XmlNode copy = *found;
  Notes& here = ownNotes(story);
  const QString newId = QString::number(++here.largestId);
  copiedNotes[key] = newId;
  copy.setAttribute(ns::w, QStringLiteral("w"), QStringLiteral("id"), newId);
  adoptTree(source, copy, story);
  holdCopy(treeCost(copy));
  ownNotes(story).tree.children.push_back(std::move(copy));
  return newId;
}

QString WordDocument::Package::adoptPart(const Package& source, const QString& part) {
  const auto key = std::make_pair(source.serial, part);
  if (const auto known = copiedParts.find(key); known != copiedParts.end()) return known->second;
  const auto bytes = source.parts.find(part);
  const QString type = source.contentType(part);
  if (bytes == source.parts.end() || holdsCode({}, type)) return {};
  QString name;
  for (std::size_t n = added.size() + 1; name.isEmpty() || added.count(name); ++n)
    name = QStringLiteral("word/media/vorn%1.%2").arg(n).arg(safeExtension(part));
  copiedParts[key] = name;
  holdCopy(bytes->second.size());
  Added& copy = added[name];
  copy.type = type.isEmpty() ? QStringLiteral("application/octet-stream") : type;
  copy.bytes = bytes->second;
  // The part's own relationships, to parts copied beside it.
  const auto partRels = source.parts.find(relationshipsPart(part));
  if (partRels == source.parts.end()) return name;
  std::vector<Relationship> rels;
  try {
    TreeBudget budget(kMaxDocumentMemory);
    rels = parseRelationships(partRels->second, source.name, budget);
  } catch (const Error&) {
    return name;
  }
  std::vector<Relationship> kept;
  for (Relationship rel : rels) {
    if (holdsCode(rel.type, {})) continue;
    if (!rel.external) {
      const QString target = adoptPart(source, resolvePart(part, rel.target));
      if (target.isEmpty()) continue;
      rel.target = target.section(QLatin1Char('/'), -1);
    }
    kept.push_back(rel);
  }
  added[name].rels = std::move(kept);
  return name;
}

void WordDocument::Package::adoptDefaults(const Package& source) {
  if (styles || !source.styles) return;
  defaultsSource = source.serial;
  styles = newPartRoot(QStringLiteral("styles"));
  if (const XmlNode* defaults = source.styles->child(ns::w, u"docDefaults"))
    styles->children.push_back(*defaults);
  for (const XmlNode& style : source.styles->children)
    if (style.is(ns::w, u"style") && style.attribute(ns::w, u"default") == QLatin1String("1"))
      adoptStyle(source, style.attribute(ns::w, u"styleId"));
}

// Styles refer to styles (based on, next, linked) in chains as long as a
// document makes them, and a chain may come back to where it began: the
// styles still to copy wait in a list that this call works off, a style
// referred to while one is being copied joins the list, and a style copied
// already is skipped.
void WordDocument::Package::adoptStyle(const Package& source, const QString& styleId) {
  m_stylesWaiting.push_back(styleId);
  if (m_adoptingStyles) return;
  m_adoptingStyles = true;
  try {
    while (!m_stylesWaiting.empty()) {
      const QString next = std::move(m_stylesWaiting.back());
      m_stylesWaiting.pop_back();
      adoptOneStyle(source, next);
    }
  } catch (...) {
    m_stylesWaiting.clear();
    m_adoptingStyles = false;
    throw;
  }
  m_adoptingStyles = false;
}

void WordDocument::Package::adoptOneStyle(const Package& source, const QString& styleId) {
  if (style(styleId)) return;
  const XmlNode* original = source.style(styleId);
  if (!original) return;
  XmlNode copy = *original;
  // Only the first source's defaults are this document's defaults.
  if (defaultsSource != source.serial) copy.removeAttribute(ns::w, u"default");
  // Added before what it refers to is looked at, so a chain that comes
  // back to this style ends here.
  addStyle(std::move(copy));
  adoptTree(source, styles->children.back());
}

void WordDocument::Package::addStyle(XmlNode style) {
  holdCopy(treeCost(style));
  if (!styles) styles = newPartRoot(QStringLiteral("styles"));
  const QString id = style.attribute(ns::w, u"styleId");
  styles->children.push_back(std::move(style));
  if (m_stylesIndexed) m_styleIndex.emplace(id, styles->children.size() - 1);
}

QString WordDocument::Package::adoptNumber(const Package& source, const QString& numId) {
  if (numId.isEmpty() || numId == QLatin1String("0")) return numId;
  const auto key = std::make_pair(source.serial, numId);
  if (const auto known = copiedNums.find(key); known != copiedNums.end()) return known->second;
  const XmlNode* num = source.list(numId);
  const XmlNode* abstractId = num ? num->child(ns::w, u"abstractNumId") : nullptr;
  const XmlNode* abstract =
      abstractId ? source.abstractList(abstractId->attribute(ns::w, u"val")) : nullptr;
  // A list the source does not define, or defines without the ids that tie
  // its parts together, shows as no list.
  if (!abstract) return copiedNums[key] = QStringLiteral("0");

  // Copied before anything is added: the source may be this document.
  XmlNode copy = *num;
  indexNumbering();
  const QString newNum = QString::number(++m_numberingIndex->largestList);
  copiedNums[key] = newNum;
  const QString newAbstract = adoptAbstractList(source, *abstract);
  copy.setAttribute(ns::w, QStringLiteral("w"), QStringLiteral("numId"), newNum);
  copy.child(ns::w, u"abstractNumId")
      ->setAttribute(ns::w, QStringLiteral("w"), QStringLiteral("val"), newAbstract);
  adoptTree(source, copy);
  addNumbering(std::move(copy));
  return newNum;
}

QString WordDocument::Package::adoptAbstractList(const Package& source, const XmlNode& abstract) {
  const auto key = std::make_pair(
      source.serial, QStringLiteral("abstract ") + abstract.attribute(ns::w, u"abstractNumId"));
  if (const auto known = copiedNums.find(key); known != copiedNums.end()) return known->second;
  XmlNode copy = abstract;
  indexNumbering();
  const QString newId = QString::number(++m_numberingIndex->largestAbstractList);
  copiedNums[key] = newId;
  copy.setAttribute(ns::w, QStringLiteral("w"), QStringLiteral("abstractNumId"), newId);
  adoptTree(source, copy);
  addNumbering(std::move(copy));
  return newId;
}

void WordDocument::Package::addNumbering(XmlNode definition) {
  holdCopy(treeCost(definition));
  if (!numbering) numbering = newPartRoot(QStringLiteral("numbering"));
  indexNumbering();
  const bool isList = definition.is(ns::w, u"num");
  const QString id = definition.attribute(ns::w, isList ? u"numId" : u"abstractNumId");
  numbering->children.push_back(std::move(definition));
  auto& ids = isList ? m_numberingIndex->lists : m_numberingIndex->abstractLists;
  ids.emplace(id, numbering->children.size() - 1);
}

}  // namespace platform::document
