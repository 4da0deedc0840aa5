#pragma once

#include <QString>
#include <QStringView>

// Line ends between the form the system stores and writes (CR LF) and the form
// Qt's text widgets hold (LF). A lone CR is an ordinary character to both
// directions and is left as it is.
namespace platform::text {

// Every CR LF becomes LF.
QString crlfToLf(QStringView text);
// Every LF not already preceded by CR becomes CR LF; existing CR LF pairs stay.
QString lfToCrlf(QStringView text);

// A position (0-based, in UTF-16 units) in a text holding CR LF, as the same
// position in that text with its CR LF pairs turned into LF. A position
// between the CR and the LF of a pair maps to the line end.
int crlfPositionToLf(QStringView crlfText, int position);
// A position in a text whose line ends are LF, as the position in the same text
// with CR LF line ends (lfToCrlf of it).
int lfPositionToCrlf(QStringView lfText, int position);

}  // namespace platform::text
