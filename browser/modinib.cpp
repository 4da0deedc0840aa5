/*
 * Runs the browser's system options and font records through the shared Modini routines, with its
 * own section, key table and wallpaper word, the same for reading and writing.
 */
#include "browser/modinib.h"

#include "foundation/mod_ini_rules.h"

namespace browser {

namespace Modinib {
namespace {

const QString kWallPaperWord = QStringLiteral("BackWallPaper");

}  // namespace

const Modini::FontRecKeys kFontKeys = {
    "fontName",  "fontSize", "fontBold", "fontUnderLine", "fontItalic", "fontStrike",
    "fontColor", true,       true,
};

void loadSysOptions() {
  // The section is shared state that readIni relies on, so it is set before the first read; it
  // stays set afterwards.
  Modini::iniSection = QStringLiteral("systemOptions");
  Modini::readViewerLists();
  Modini::readBackPicTargets(kWallPaperWord);
  // An empty value leaves regShellEx as it was.
  if (const QString text = Modini::readIni(QStringLiteral("regShellEx")); !text.isEmpty()) {
    Modini::regShellEx = Modini::leadingInteger(text);
  }
}

void saveSysOptionKeys() {
  Modini::iniSection = QStringLiteral("systemOptions");
  Modini::writeViewerLists();
  Modini::writeBackPicTargets(kWallPaperWord);
}

void loadFontRec(Modini::fontRec& record, const QString& section) {
  Modini::loadFontRec(record, section, kFontKeys);
}

void saveFontRec(const Modini::fontRec& record, const QString& section) {
  Modini::saveFontRec(record, section, kFontKeys);
}

}  // namespace Modinib

}  // namespace browser
