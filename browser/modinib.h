#pragma once

#include <QString>
#include <cstdint>

#include "foundation/mod_ini_rules.h"

namespace browser {

// The browser's own settings beside the shared ones of Modini: the
// bookmark list's font and back colour, the icon lists' type and size, and
// the browser's way of keeping system options and font records.
namespace Modinib {

// Font record and back colour of the bookmark list ListView3.
inline Modini::fontRec bookmarkFont;
inline std::int32_t bookmarkBackColor = 0;
// Icon type and small icon size of the store's icon lists; the main window
// presets them to 3 and 16.
inline std::int32_t currIconType = 3;
inline std::int32_t currIconSize = 16;

// The browser's font record keys: "fontName", "fontSize", "fontBold",
// "fontUnderLine", "fontItalic", "fontStrike", "fontColor"; flags written
// "-1" and "0", a blank colour read as Modini::kColorNotSet.
extern const Modini::FontRecKeys kFontKeys;

// Reads at start, from "systemOptions": the viewer extension lists, each
// target's "Use" + name + "BackWallPaper" and name + "BackWallPaperID", and
// "regShellEx" (its leading number, when not empty). A key that cannot be
// read is skipped.
void loadSysOptions();
// Writes the same keys but "regShellEx" to "systemOptions", in that order.
void saveSysOptionKeys();

// One font record in `section` through the browser's keys.
void loadFontRec(Modini::fontRec& record, const QString& section);
void saveFontRec(const Modini::fontRec& record, const QString& section);

}  // namespace Modinib

}  // namespace browser
