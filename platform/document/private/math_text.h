#pragma once

#include <QString>

#include "platform/document/private/xml_tree.h"

namespace platform::document {

// The linear text of an Office math zone (an oMath or oMathPara element), as
// the equation editor writes an equation on one line: "x=1/2", "x^(n+1)",
// "√(a+b)", "(a+b)/c", "∑_(i=1)^n▒i", "■(a&b@c&d)".
QString linearMath(const XmlNode& math);

}  // namespace platform::document
