#pragma once

#include <QString>
#include <QStringView>

namespace foundation {

// The deepest nesting of elements the rebuilt markup keeps.
inline constexpr int kMaxPageNesting = 32;

// A web page's markup rebuilt for reading its text. Only the elements that
// shape a text are kept (paragraphs and other blocks, line breaks, lists,
// tables, preformatted text, pictures), each written anew without attributes, in a
// table or list only where one is open, closed in order and nested at most
// kMaxPageNesting deep; every other tag, comment and declaration is left
// out, and so is what scripts, style sheets and the title hold. The text
// between tags stays as written, entities included, with "<" and ">"
// escaped. An HTML reader given the result sees no markup of the page's
// own: some readers fail on odd markup (Qt's ends the program on a
// monospace element when there is no fixed-pitch font).
QString textMarkupOfPage(QStringView html);

}  // namespace foundation
