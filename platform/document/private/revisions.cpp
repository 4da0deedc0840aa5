#include "platform/document/private/revisions.h"

#include <algorithm>
#include <optional>

#include "platform/document/private/package.h"

namespace platform::document {
namespace {

// Elements that only record a change: the marks of change ranges and the
// properties an element had before.
bool isChangeRecord(const XmlNode& n) {
  const QString& name = n.name;
  if (name.endsWith(u"Change")) return n.ns == ns::w;
  if (name.endsWith(u"RangeStart") || name.endsWith(u"RangeEnd"))
    return n.ns == ns::w && (name.startsWith(u"move") || name.startsWith(u"customXml"));
  return (name == u"cellIns" || name == u"cellMerge") && n.ns == ns::w;
}

bool isRemoved(const XmlNode& n) {
  return n.is(ns::w, u"del") || n.is(ns::w, u"moveFrom") || n.is(ns::w, u"cellDel");
}

bool isInserted(const XmlNode& n) {
  return n.is(ns::w, u"ins") || n.is(ns::w, u"moveTo");
}

// Whether the properties `properties` (of a paragraph's mark or of a table
// row) say that it was deleted or moved away.
bool markedRemoved(const XmlNode* properties) {
  return properties && (properties->child(ns::w, u"del") || properties->child(ns::w, u"moveFrom"));
}

bool markRemoved(const XmlNode& paragraph) {
  const XmlNode* pPr = paragraph.child(ns::w, u"pPr");
  return markedRemoved(pPr ? pPr->child(ns::w, u"rPr") : nullptr);
}

// Whether a paragraph holds anything beside its properties and empty runs.
bool holdsContent(const XmlNode& paragraph) {
  for (const XmlNode& c : paragraph.children) {
    if (c.isText || c.is(ns::w, u"pPr") || c.is(ns::w, u"bookmarkStart") ||
        c.is(ns::w, u"bookmarkEnd") || c.is(ns::w, u"proofErr"))
      continue;
    if (c.is(ns::w, u"r") &&
        std::all_of(c.children.begin(), c.children.end(),
                    [](const XmlNode& r) { return r.isText || r.is(ns::w, u"rPr"); }))
      continue;
    return true;
  }
  return false;
}

// Puts the content of `joined` (all but its properties) in front of the
// content of `paragraph`.
void prependContent(XmlNode& joined, XmlNode& paragraph) {
  auto at = paragraph.children.begin();
  if (at != paragraph.children.end() && at->is(ns::w, u"pPr")) ++at;
  std::vector<XmlNode> content;
  for (XmlNode& c : joined.children)
    if (!c.is(ns::w, u"pPr")) content.push_back(std::move(c));
  paragraph.children.insert(at, std::make_move_iterator(content.begin()),
                            std::make_move_iterator(content.end()));
}

// Whether accepting the changes alters the child `c` itself.
bool changes(const XmlNode& c) {
  if (c.isText) return false;
  return isRemoved(c) || isInserted(c) || isChangeRecord(c) ||
         (c.is(ns::w, u"tr") && markedRemoved(c.child(ns::w, u"trPr"))) ||
         (c.is(ns::w, u"p") && markRemoved(c));
}

void accept(XmlNode& node);

// The children of a container with their changes accepted. A paragraph
// whose mark went joins the next paragraph; before anything else, or at the
// end of its container, it stays a paragraph when it holds something or
// when the container would otherwise hold no paragraph.
void acceptChildren(XmlNode& node) {
  // Most containers hold no change: they are left as they are.
  if (std::none_of(node.children.begin(), node.children.end(), changes)) {
    for (XmlNode& c : node.children) accept(c);
    std::erase_if(node.children,
                  [](const XmlNode& c) { return c.is(ns::w, u"tbl") && !c.child(ns::w, u"tr"); });
    return;
  }
  std::vector<XmlNode> kept;
  kept.reserve(node.children.size());
  std::optional<XmlNode> joining;
  const auto flush = [&](bool last) {
    if (!joining) return;
    const bool anyParagraph =
        std::any_of(kept.begin(), kept.end(), [](const XmlNode& k) { return k.is(ns::w, u"p"); });
    if (holdsContent(*joining) || (last && !anyParagraph)) kept.push_back(std::move(*joining));
    joining.reset();
  };
  for (XmlNode& c : node.children) {
    if (c.isText) {
      kept.push_back(std::move(c));
      continue;
    }
    if (isRemoved(c) || isChangeRecord(c)) continue;
    if (c.is(ns::w, u"tr") && markedRemoved(c.child(ns::w, u"trPr"))) continue;
    const bool joins = c.is(ns::w, u"p") && markRemoved(c);
    accept(c);
    if (isInserted(c)) {
      for (XmlNode& g : c.children) kept.push_back(std::move(g));
      continue;
    }
    if (c.is(ns::w, u"tbl") && !c.child(ns::w, u"tr")) continue;
    if (c.is(ns::w, u"p")) {
      if (joining) {
        prependContent(*joining, c);
        joining.reset();
      }
      if (joins) {
        joining = std::move(c);
        continue;
      }
    } else {
      flush(false);
    }
    kept.push_back(std::move(c));
  }
  flush(true);
  node.children = std::move(kept);
}

void accept(XmlNode& node) {
  if (!node.isText && !node.children.empty()) acceptChildren(node);
}

}  // namespace

void acceptRevisions(XmlNode& root) {
  accept(root);
}

}  // namespace platform::document
