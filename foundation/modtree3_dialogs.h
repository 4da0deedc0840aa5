#pragma once

#include <QString>

#include "foundation/mod_ini.h"

struct CommonDialog;

// Helpers the windows share: the font dialog on a font record, and a text
// without its blank rows.
namespace Modtree3 {

// The font dialog of `dialog` titled `title`, opened with the record when it
// names a font (its size only when not 0, its colour only when set), else
// with the values the dialog kept. On OK all seven fields of `rec` take the
// answer and the result is true; on Cancel `rec` stays as it was.
bool selectFont(CommonDialog& dialog, Modini::fontRec& rec,
                const QString& title = QStringLiteral("设置字体"));

// `text` without its blank rows (cTextReplace::justRows).
QString delNullRows(const QString& text);

}  // namespace Modtree3
