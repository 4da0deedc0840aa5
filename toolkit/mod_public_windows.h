#pragma once

#include <QString>
#include <cstdint>

#include "platform/ui/colorref.h"

class QFont;
class QListWidget;
class QWidget;

namespace Modini {
struct fontRec;
}

// Small procedures that many windows share. Each traps its own failures and
// answers its failure value (0, false, an empty text or no change).
namespace ModPublic {

// The high 16 bits of `value`, signed (a mouse wheel's delta).
std::int16_t hiWord(std::int32_t value);
// The low 16 bits of `value`, signed as well.
std::int16_t loWord(std::int32_t value);

// Sets the selected state of every entry, first to last, to `flag`.
void listboxSelectAll(QListWidget& list, bool flag);

// The label's back colour.
void setLabelBackColor(QWidget& label, platform::ui::ColorRef color);
// Sets, in this order, the name, size, bold, strikethrough, underline and
// italic of `font` from `rec`; the record's colour is the caller's to apply.
// An empty name or a size that is not above 0 is refused and stops the
// fields after it.
void setFontFromRec(QFont& font, const Modini::fontRec& rec);

// The trimmed `fileName` when it names an existing file; else the file of its
// last part in the application folder when that exists; else "". Names keep
// their case: file names on this system are case-sensitive.
QString findAppFile(const QString& fileName);

// The program's own message box with "&OK" alone, modal, owned by `owner`
// when one is given.
void showMsgBox(QWidget* owner, const QString& msg, const QString& title,
                platform::ui::ColorRef color);
// The same with the buttons of `style`: 6 for "&OK", 7 for "&Cancel" or the
// close box, 0 on an error.
std::int32_t askMsgBox(const QString& msg, std::int32_t style, const QString& title,
                       platform::ui::ColorRef color, QWidget* owner);

}  // namespace ModPublic
