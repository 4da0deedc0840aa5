// The common dialog's font and colour dialogs, and the file-path object's
// members that run them.

#include <QFont>

#include "foundation/cls_file_path.h"
#include "platform/window_services/colorref.h"
#include "platform/window_services/prompter.h"

namespace {

// Carries settings between CommonDialog's fields and the platform's prompter, in both directions.
// setColor and setfont load the fields from the caller's variables, run ShowColor or ShowFont, and
// copy the fields back only on true. A cancelled dialog therefore leaves the caller's values
// alone, while the CommonDialog object keeps what was loaded into it. Style flags are written as
// -1 for on and 0 for off, and any nonzero value reads as on.
std::int16_t vbBool(bool on) {
  return on ? -1 : 0;
}

}  // namespace

bool CommonDialog::ShowFont() {
  QFont font = FontName.isEmpty() ? QFont() : QFont(FontName);
  // Qt accepts only sizes above 0, so 0 or less leaves the default size; setfont passes -1 for a
  // font sized in pixels.
  if (FontSize > 0) font.setPointSizeF(FontSize);
  font.setBold(FontBold != 0);
  font.setItalic(FontItalic != 0);
  font.setUnderline(FontUnderline != 0);
  font.setStrikeOut(FontStrikethru != 0);
  const auto answer = platform::ui::prompter().chooseFontWithColor(
      DialogTitle, {font, platform::ui::colorFromColorRef(Color)});
  if (!answer) return false;
  FontName = answer->font.family();
  FontSize = static_cast<float>(answer->font.pointSizeF());
  FontBold = vbBool(answer->font.bold());
  FontItalic = vbBool(answer->font.italic());
  FontUnderline = vbBool(answer->font.underline());
  FontStrikethru = vbBool(answer->font.strikeOut());
  // A dialog that answers no colour leaves the one it was opened with.
  if (answer->color.isValid()) Color = platform::ui::colorRefFromColor(answer->color);
  return true;
}

bool CommonDialog::ShowColor() {
  const auto answer = platform::ui::prompter().chooseColorTitled(
      DialogTitle, platform::ui::colorFromColorRef(Color));
  // An invalid colour counts as a cancel here, whereas ShowFont still takes the font and returns
  // true.
  if (!answer || !answer->isValid()) return false;
  Color = platform::ui::colorRefFromColor(*answer);
  return true;
}

bool clsFilePath::setColor(CommonDialog& c, const QString& Title, std::int32_t& clr) const {
  c.DialogTitle = Title;
  c.Color = clr;
  if (!c.ShowColor()) return false;
  clr = c.Color;
  return true;
}

bool clsFilePath::setfont(CommonDialog& c, const QString& Title, QFont& fontobj,
                          std::int32_t& clr) const {
  c.DialogTitle = Title;
  c.FontName = fontobj.family();
  c.FontSize = static_cast<float>(fontobj.pointSizeF());
  c.FontBold = vbBool(fontobj.bold());
  c.FontItalic = vbBool(fontobj.italic());
  c.FontStrikethru = vbBool(fontobj.strikeOut());
  c.FontUnderline = vbBool(fontobj.underline());
  c.Color = clr;
  if (!c.ShowFont()) return false;
  fontobj.setFamily(c.FontName);
  // The size is -1 when the answered font is sized in pixels; the caller's font then keeps its own
  // size.
  if (c.FontSize > 0) fontobj.setPointSizeF(c.FontSize);
  fontobj.setBold(c.FontBold != 0);
  fontobj.setItalic(c.FontItalic != 0);
  fontobj.setStrikeOut(c.FontStrikethru != 0);
  fontobj.setUnderline(c.FontUnderline != 0);
  clr = c.Color;
  return true;
}
