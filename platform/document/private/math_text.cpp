/*
 * Turns an Office math tree into one line of text by recursive descent. linear looks at an
 * element's name and hands it to a builder such as fraction or nary; the builder reads its
 * children through part or joined, which call linear again, so equations nest as the tree does.
 * Where a text stands beside an operator that would otherwise bind to just a piece of it, operand
 * puts it in round brackets. An absent child reads as empty text.
 */
#include "platform/document/private/math_text.h"

#include <QStringList>
#include <algorithm>

#include "platform/document/private/package.h"

namespace platform::document {
namespace {

// Declared ahead because part and joined call it, while it calls the builders that use them.
QString linear(const XmlNode& node);

// The linear text of the child `name` of `node`; "" when it has none.
QString part(const XmlNode& node, QStringView name) {
  const XmlNode* c = node.child(ns::m, name);
  return c ? linear(*c) : QString();
}

// The value of the property `name` of `node`'s properties `properties`:
// `absent` when the property is not given, "" when it is given without a
// value.
QString property(const XmlNode& node, QStringView properties, QStringView name,
                 const QString& absent) {
  const XmlNode* pr = node.child(ns::m, properties);
  // A missing properties element counts as a missing property, so the caller's default holds in
  // both cases.
  const XmlNode* p = pr ? pr->child(ns::m, name) : nullptr;
  if (!p) return absent;
  const bool given =
      std::any_of(p->attributes.begin(), p->attributes.end(),
                  [](const XmlAttribute& a) { return a.ns == ns::m && a.name == u"val"; });
  return given ? p->attribute(ns::m, u"val") : QString();
}

// A switch that is not there is off, since property then answers "0"; one given without a value is
// on.
bool isOn(const XmlNode& node, QStringView properties, QStringView name) {
  const QString value = property(node, properties, name, QStringLiteral("0"));
  return value.isEmpty() || value == u"1" || value == u"on" || value == u"true";
}

// A text that stands as one operand: a single character, a number or a
// word, or one bracketed group.
bool isOperand(const QString& text) {
  // Empty text counts as an operand too, so an empty numerator over 2 gives "/2" and not "()/2".
  if (text.size() <= 1) return true;
  if (std::all_of(text.cbegin(), text.cend(),
                  [](QChar c) { return c.isLetterOrNumber() || c == u'.'; }))
    return true;
  static const QString opening = QStringLiteral("([{");
  static const QString closing = QStringLiteral(")]}");
  const qsizetype kind = opening.indexOf(text.front());
  if (kind < 0 || text.back() != closing[kind]) return false;
  // The first bracket must close at the very end. In "(a)(b)" the depth is back to 0 at index 2 of
  // 6 characters, so this is no single group and operand makes it "((a)(b))". "(a+b)" reaches 0 at
  // its last character and stays as it is.
  int depth = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == opening[kind]) ++depth;
    if (text[i] == closing[kind] && --depth == 0 && i + 1 < text.size()) return false;
  }
  return true;
}

// `text` as one operand: in round brackets unless it is one already.
QString operand(const QString& text) {
  return isOperand(text) ? text : QLatin1Char('(') + text + QLatin1Char(')');
}

// The children `name` of `node` in linear text, joined by `separator`.
QString joined(const XmlNode& node, QStringView name, const QString& separator) {
  QStringList items;
  for (const XmlNode& c : node.children)
    if (c.is(ns::m, name)) items << linear(c);
  return items.join(separator);
}

// The subscript comes first: "_1^2". Here the presence of the element decides, not its text, so an
// empty sub still writes "_"; nary leaves empty limits out.
QString scripts(const XmlNode& node) {
  QString text;
  if (node.child(ns::m, u"sub")) text += QLatin1Char('_') + operand(part(node, u"sub"));
  if (node.child(ns::m, u"sup")) text += QLatin1Char('^') + operand(part(node, u"sup"));
  return text;
}

// Both parts become operands first, so that the slash divides the whole of them: a/b over c gives
// "(a/b)/c". Without a bar, n over k gives "(n¦k)"; other types share the slash.
QString fraction(const XmlNode& node) {
  const QString num = operand(part(node, u"num"));
  const QString den = operand(part(node, u"den"));
  if (property(node, u"fPr", u"type", QStringLiteral("bar")) == u"noBar")
    return QLatin1Char('(') + num + QChar(0x00A6) + den + QLatin1Char(')');
  return num + QLatin1Char('/') + den;
}

// Degree 3 and base x+1 give "√(3&x+1)": the "&" parts them, so neither needs brackets of its own.
// With no degree to show, the base must be an operand: "√(x+1)".
QString radical(const XmlNode& node) {
  const QString degree = part(node, u"deg");
  const QString base = part(node, u"e");
  if (degree.isEmpty() || isOn(node, u"radPr", u"degHide")) return QChar(0x221A) + operand(base);
  return QChar(0x221A) + QLatin1Char('(') + degree + QLatin1Char('&') + base + QLatin1Char(')');
}

// Items a and b without properties give "(a|b)". A character given without a value is empty, not
// the default, which lets a group have a bracket on one side and none on the other.
QString delimited(const XmlNode& node) {
  return property(node, u"dPr", u"begChr", QStringLiteral("(")) +
         joined(node, u"e", property(node, u"dPr", u"sepChr", QStringLiteral("|"))) +
         property(node, u"dPr", u"endChr", QStringLiteral(")"));
}

// A limit is written when it has text and is not hidden. The limit i=1 gets brackets because "="
// is no letter or digit, while n stays bare. The "▒" ends the limits, so the body needs no
// brackets.
QString nary(const XmlNode& node) {
  QString text = property(node, u"naryPr", u"chr", QString(QChar(0x222B)));
  if (!isOn(node, u"naryPr", u"subHide") && !part(node, u"sub").isEmpty())
    text += QLatin1Char('_') + operand(part(node, u"sub"));
  if (!isOn(node, u"naryPr", u"supHide") && !part(node, u"sup").isEmpty())
    text += QLatin1Char('^') + operand(part(node, u"sup"));
  return text + QChar(0x2592) + part(node, u"e");
}

QString matrix(const XmlNode& node) {
  QStringList rows;
  for (const XmlNode& row : node.children)
    if (row.is(ns::m, u"mr")) rows << joined(row, u"e", QStringLiteral("&"));
  return QChar(0x25A0) + QLatin1Char('(') + rows.join(QLatin1Char('@')) + QLatin1Char(')');
}

// Takes the text directly inside the run's t elements; its formatting and other children add
// nothing.
QString run(const XmlNode& node) {
  QString text;
  for (const XmlNode& c : node.children)
    if (c.is(ns::m, u"t"))
      for (const XmlNode& t : c.children)
        if (t.isText) text += t.text;
  return text;
}

QString linear(const XmlNode& node) {
  // Text outside a run, such as the white space of indented XML, gives nothing. An element of
  // another namespace is dropped with all it holds.
  if (node.isText || node.ns != ns::m) return {};
  const QString& n = node.name;
  if (n == u"r") return run(node);
  if (n == u"f") return fraction(node);
  if (n == u"sSup" || n == u"sSub" || n == u"sSubSup") return part(node, u"e") + scripts(node);
  if (n == u"sPre") return scripts(node) + part(node, u"e");
  if (n == u"rad") return radical(node);
  if (n == u"d") return delimited(node);
  if (n == u"nary") return nary(node);
  if (n == u"m") return matrix(node);
  if (n == u"eqArr")
    return QChar(0x2588) + QLatin1Char('(') + joined(node, u"e", QStringLiteral("@")) +
           QLatin1Char(')');
  if (n == u"func") return part(node, u"fName") + part(node, u"e");
  // A combining mark attaches to the character before it, so the accent follows its operand; after
  // "(a+b)" it lands on the closing bracket.
  if (n == u"acc")
    return operand(part(node, u"e")) + property(node, u"accPr", u"chr", QString(QChar(0x0302)));
  if (n == u"bar")
    return operand(part(node, u"e")) +
           QChar(property(node, u"barPr", u"pos", QStringLiteral("bot")) == u"top" ? 0x0305
                                                                                   : 0x0332);
  if (n == u"groupChr")
    return property(node, u"groupChrPr", u"chr", QString(QChar(0x23DF))) +
           operand(part(node, u"e"));
  if (n == u"limLow") return part(node, u"e") + QChar(0x252C) + operand(part(node, u"lim"));
  if (n == u"limUpp") return part(node, u"e") + QChar(0x2534) + operand(part(node, u"lim"));
  // Zones, arguments, boxes and the like: their parts in order; properties
  // hold no text.
  QString text;
  for (const XmlNode& c : node.children)
    if (!c.isText && !c.name.endsWith(u"Pr")) text += linear(c);
  return text;
}

}  // namespace

// A zone's own element has no case in linear, so the loop at the end of linear strings its
// children together.
QString linearMath(const XmlNode& math) {
  return linear(math);
}

}  // namespace platform::document
