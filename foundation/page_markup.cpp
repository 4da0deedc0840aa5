#include "foundation/page_markup.h"

#include <QLatin1StringView>
#include <algorithm>
#include <optional>
#include <vector>

namespace foundation {
namespace {

// How an element of the page is rebuilt: a block written with its own name,
// preformatted text as a block that keeps its white space, an element
// without content (a line break, a rule, a picture, which the reader shows
// as a placeholder of its own), or one whose content is not text at all.
enum class Kind { Block, Preformatted, Empty, Hidden };

// Where a block may open: anywhere, in a table, in a table's row, or in a
// list or a definition list.
enum class Needs { Nothing, Table, Row, List, DefinitionList };

struct Element {
  QLatin1StringView name;
  Kind kind;
  Needs needs;
};

constexpr Element kElements[] = {
    {QLatin1StringView("address"), Kind::Block, Needs::Nothing},
    {QLatin1StringView("blockquote"), Kind::Block, Needs::Nothing},
    {QLatin1StringView("br"), Kind::Empty, Needs::Nothing},
    {QLatin1StringView("caption"), Kind::Block, Needs::Table},
    {QLatin1StringView("center"), Kind::Block, Needs::Nothing},
    {QLatin1StringView("dd"), Kind::Block, Needs::DefinitionList},
    {QLatin1StringView("div"), Kind::Block, Needs::Nothing},
    {QLatin1StringView("dl"), Kind::Block, Needs::Nothing},
    {QLatin1StringView("dt"), Kind::Block, Needs::DefinitionList},
    {QLatin1StringView("h1"), Kind::Block, Needs::Nothing},
    {QLatin1StringView("h2"), Kind::Block, Needs::Nothing},
    {QLatin1StringView("h3"), Kind::Block, Needs::Nothing},
    {QLatin1StringView("h4"), Kind::Block, Needs::Nothing},
    {QLatin1StringView("h5"), Kind::Block, Needs::Nothing},
    {QLatin1StringView("h6"), Kind::Block, Needs::Nothing},
    {QLatin1StringView("hr"), Kind::Empty, Needs::Nothing},
    {QLatin1StringView("img"), Kind::Empty, Needs::Nothing},
    {QLatin1StringView("li"), Kind::Block, Needs::List},
    {QLatin1StringView("ol"), Kind::Block, Needs::Nothing},
    {QLatin1StringView("p"), Kind::Block, Needs::Nothing},
    {QLatin1StringView("pre"), Kind::Preformatted, Needs::Nothing},
    {QLatin1StringView("script"), Kind::Hidden, Needs::Nothing},
    {QLatin1StringView("style"), Kind::Hidden, Needs::Nothing},
    {QLatin1StringView("table"), Kind::Block, Needs::Nothing},
    {QLatin1StringView("tbody"), Kind::Block, Needs::Table},
    {QLatin1StringView("td"), Kind::Block, Needs::Row},
    {QLatin1StringView("tfoot"), Kind::Block, Needs::Table},
    {QLatin1StringView("th"), Kind::Block, Needs::Row},
    {QLatin1StringView("thead"), Kind::Block, Needs::Table},
    {QLatin1StringView("title"), Kind::Hidden, Needs::Nothing},
    {QLatin1StringView("tr"), Kind::Block, Needs::Table},
    {QLatin1StringView("ul"), Kind::Block, Needs::Nothing},
};

const Element* elementNamed(QStringView name) {
  for (const Element& element : kElements)
    if (element.name == name) return &element;
  return nullptr;
}

bool isNameChar(QChar c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

bool isLetter(QChar c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// An element open in the rebuilt markup: the page's name for it, and the
// name it is written under.
struct Open {
  QString name;
  QLatin1StringView written;
};

// Whether an open element of `name` holds what `needs` asks for, and whether
// the search for one stops at it: a row or a list item never closes the
// cell or the table it lies in to find its container.
bool holds(Needs needs, QStringView name) {
  switch (needs) {
    case Needs::Table:
      return name == u"table" || name == u"thead" || name == u"tbody" || name == u"tfoot";
    case Needs::Row:
      return name == u"tr";
    case Needs::List:
      return name == u"ul" || name == u"ol";
    case Needs::DefinitionList:
      return name == u"dl";
    case Needs::Nothing:
      break;
  }
  return false;
}

bool stopsSearch(Needs needs, QStringView name) {
  if (needs == Needs::Table) return false;
  return name == u"table" || (needs != Needs::Row && (name == u"td" || name == u"th"));
}

// Reads the page once, writing the rebuilt markup as it goes.
class Rebuilder {
 public:
  explicit Rebuilder(QStringView html) : m_html(html) { m_out.reserve(html.size() + 64); }

  QString run() {
    while (m_at < m_html.size()) {
      const QChar c = m_html[m_at];
      if (c == u'<') {
        tag();
      } else {
        text(c);
        ++m_at;
      }
    }
    closeDownTo(0);
    return std::move(m_out);
  }

 private:
  void writeTag(QLatin1StringView name, bool closing = false, QLatin1StringView attributes = {}) {
    m_out += closing ? QLatin1StringView("</") : QLatin1StringView("<");
    m_out += name;
    m_out += attributes;
    m_out += u'>';
  }

  void text(QChar c) {
    if (c == u'<') {
      m_out += QLatin1StringView("&lt;");
    } else if (c == u'>') {
      m_out += QLatin1StringView("&gt;");
    } else {
      m_out += c;
    }
  }

  qsizetype size() const { return m_html.size(); }

  // Moves past the next `end`, or to the end of the page without one.
  void skipPast(QStringView end) {
    const qsizetype found = m_html.indexOf(end, m_at);
    m_at = found < 0 ? size() : found + end.size();
  }

  QString nameAt() {
    const qsizetype start = m_at;
    while (m_at < size() && isNameChar(m_html[m_at])) ++m_at;
    return m_html.sliced(start, m_at - start).toString().toLower();
  }

  // Moves past the ">" that ends a tag, quoted attribute values read whole.
  void skipTagRest() {
    while (m_at < size()) {
      const QChar c = m_html[m_at++];
      if (c == u'>') return;
      if (c != u'=') continue;
      while (m_at < size() && m_html[m_at].isSpace()) ++m_at;
      if (m_at < size() && (m_html[m_at] == u'"' || m_html[m_at] == u'\'')) {
        const qsizetype close = m_html.indexOf(m_html[m_at], m_at + 1);
        m_at = close < 0 ? size() : close + 1;
      }
    }
  }

  void tag() {
    const QChar next = m_at + 1 < size() ? m_html[m_at + 1] : QChar();
    if (m_html.sliced(m_at).startsWith(u"<!--")) {
      m_at += 4;
      skipPast(u"-->");
      skipSpaceAfterDeclaration();
    } else if (next == u'!') {
      skipPast(u">");
      skipSpaceAfterDeclaration();
    } else if (next == u'?') {
      skipPast(u">");
    } else if (next == u'/' && m_at + 2 < size() && isLetter(m_html[m_at + 2])) {
      m_at += 2;
      const QString name = nameAt();
      skipTagRest();
      close(name);
    } else if (isLetter(next)) {
      ++m_at;
      const QString name = nameAt();
      skipTagRest();
      open(name);
    } else {
      text(u'<');
      ++m_at;
    }
  }

  // The reader drops the white space after a comment or a declaration,
  // outside preformatted text; the rebuilt markup has none there.
  void skipSpaceAfterDeclaration() {
    const bool preformatted = std::any_of(m_open.begin(), m_open.end(),
                                          [](const Open& open) { return open.name == u"pre"; });
    if (preformatted) return;
    while (m_at < size() && m_html[m_at].isSpace()) ++m_at;
  }

  void open(const QString& name) {
    const Element* element = elementNamed(name);
    if (element == nullptr) return;
    switch (element->kind) {
      case Kind::Hidden:
        skipHidden(name);
        return;
      case Kind::Empty:
        writeTag(element->name);
        return;
      case Kind::Preformatted:
        push(name, QLatin1StringView("p"), QLatin1StringView(" style=\"white-space:pre\""));
        return;
      case Kind::Block:
        break;
    }
    if (name == u"p" && !m_open.empty() && m_open.back().name == u"p")
      closeDownTo(m_open.size() - 1);
    QLatin1StringView written = element->name;
    if (element->needs != Needs::Nothing) {
      const std::optional<std::size_t> container = containerFor(element->needs);
      if (container) {
        closeDownTo(*container + 1);
      } else {
        // Without its container the element is read as a paragraph.
        written = QLatin1StringView("p");
      }
    }
    push(name, written, {});
  }

  // The index of the innermost open element that holds what `needs` asks.
  std::optional<std::size_t> containerFor(Needs needs) const {
    for (std::size_t i = m_open.size(); i-- > 0;) {
      if (holds(needs, m_open[i].name)) return i;
      if (stopsSearch(needs, m_open[i].name)) break;
    }
    return std::nullopt;
  }

  void push(const QString& name, QLatin1StringView written, QLatin1StringView attributes) {
    if (m_open.size() >= std::size_t(kMaxPageNesting)) return;
    writeTag(written, false, attributes);
    m_open.push_back({name, written});
  }

  void close(const QString& name) {
    for (std::size_t i = m_open.size(); i-- > 0;) {
      if (m_open[i].name == name) {
        closeDownTo(i);
        return;
      }
    }
  }

  // Closes open elements, the innermost first, until `keep` are left.
  void closeDownTo(std::size_t keep) {
    while (m_open.size() > keep) {
      writeTag(m_open.back().written, true);
      m_open.pop_back();
    }
  }

  // Moves past the end tag of a script, style sheet or title, or to the end
  // of the page without one.
  void skipHidden(const QString& name) {
    const QString end = QLatin1StringView("</") + name;
    for (;;) {
      const qsizetype found = m_html.indexOf(end, m_at, Qt::CaseInsensitive);
      if (found < 0) {
        m_at = size();
        return;
      }
      m_at = found + end.size();
      if (m_at >= size() || !isNameChar(m_html[m_at])) break;
    }
    skipTagRest();
  }

  QStringView m_html;
  qsizetype m_at = 0;
  QString m_out;
  std::vector<Open> m_open;
};

}  // namespace

QString textMarkupOfPage(QStringView html) {
  return Rebuilder(html).run();
}

}  // namespace foundation
