/*
 * Carries a font record into the caller's dialog object and back, and leaves the removal of blank
 * rows to cTextReplace.
 */
#include "foundation/modtree3_dialogs.h"

#include "foundation/c_text_replace.h"
#include "foundation/cls_file_path.h"

namespace Modtree3 {

bool selectFont(CommonDialog& dialog, Modini::fontRec& rec, const QString& title) {
  dialog.DialogTitle = title;
  if (!rec.name.isEmpty()) {
    dialog.FontName = rec.name;
    dialog.FontBold = rec.bold;
    dialog.FontItalic = rec.italic;
    if (rec.size != 0) dialog.FontSize = rec.size;
    dialog.FontUnderline = rec.underline;
    dialog.FontStrikethru = rec.strikethrough;
    // kColorNotSet is a marker, not a colour to show; on OK the dialog's own colour replaces it in
    // the record.
    if (rec.color != Modini::kColorNotSet) dialog.Color = rec.color;
  }
  // Leaving before the first assignment to rec is what keeps the record whole on Cancel.
  if (!dialog.ShowFont()) return false;
  rec.name = dialog.FontName;
  rec.size = dialog.FontSize;
  rec.bold = dialog.FontBold;
  rec.color = dialog.Color;
  rec.italic = dialog.FontItalic;
  rec.strikethrough = dialog.FontStrikethru;
  rec.underline = dialog.FontUnderline;
  return true;
}

QString delNullRows(const QString& text) {
  cTextReplace rows;
  rows.setBuff(text);
  return rows.justRows();
}

}  // namespace Modtree3
