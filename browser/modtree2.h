#pragma once

#include <QString>
#include <cstdint>

#include "foundation/mod_ini.h"

struct CommonDialog;
namespace toolkit {
class RichTextBox;
}

namespace browser {

// The browser's own forms of shared helpers, where it behaves unlike the
// manager: its font dialog's title, its folder picker, its compress
// decision, the reader's caret handed back to the main window. Each traps
// its own failures and answers its failure value.
namespace Modtree2 {

// Installs the browser's variants where the shared code asks for them:
// viewer objects made by shared windows open documents not editable, the
// store compresses every format, the picture browser's folder show asks
// browseForPath. Called at the browser's start, before any window loads.
void installBrowserVariants();
// Gives the shared code the manager's behaviour back.
void removeBrowserVariants();

// The font dialog titled "Set Font" on `rec` (Modtree3::selectFont).
bool selectFont(CommonDialog& dialog, Modini::fontRec& rec);

// Forgets the pictures listed from the text pane's background folder, so
// that the next background change lists the folder again.
void resetBackPicFiles();

// The browser's picker FormGetPath, shown modally with `title` and starting
// at `initial`; its result: the chosen path, "" when cancelled or on any
// failure. `owner` is not used.
QString browseForPath(std::int32_t owner, const QString& title, const QString& initial);

// The browser keeps no per-format table: every format is compressed.
bool isZipAssigned(const QString& format);

// Puts the caret of the reader's text box into the main window's rt1 with
// the eight characters from it selected (fewer at the end of the text) and
// answers it; 0 with rt1 left as it was when the main window offers none.
std::int32_t copyReaderCaret(const toolkit::RichTextBox& reader);

}  // namespace Modtree2

}  // namespace browser
