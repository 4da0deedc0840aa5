/*
 * Plugs the browser's choices into the shared code through setters, takes them out again, and
 * holds a few helpers of its own. The folder picker is the part with a lifetime: browseForPath
 * makes it on first use and keeps it for the next, until its close box, the application's quit or
 * removeBrowserVariants destroys it.
 */
#include "browser/modtree2.h"

#include <QCoreApplication>
#include <memory>

#include "browser/form_get_path.h"
#include "foundation/compress_decision.h"
#include "foundation/modtree3_dialogs.h"
#include "toolkit/main_window.h"
#include "toolkit/modtree3_lists.h"
#include "toolkit/rich_text_box.h"
#include "viewers/c_media_show.h"
#include "viewers/text_back_picture.h"

namespace browser {

namespace Modtree2 {
namespace {

// The reader's caret selects this many characters in the main window.
constexpr int kCaretSelection = 8;

// The picker kept between uses; the close box ends it.
std::unique_ptr<FormGetPath>& keptPicker() {
  static std::unique_ptr<FormGetPath> picker;
  return picker;
}

// A window cannot outlive the application object: the kept picker goes
// when the program's event loop ends.
void releasePickerAtQuit() {
  // browseForPath comes here for each picker it makes, also after a close box ended the last one.
  // One connection is enough, because the handler looks up whichever picker is kept at quit.
  static bool connected = false;
  if (connected) return;
  connected = true;
  QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, [] { keptPicker().reset(); });
}

}  // namespace

void installBrowserVariants() {
  CMediaShow::setForBrowserDefault(true);
  Modtree3::setZipDecision(&isZipAssigned);
  Modtree3::setSharedFolderPicker(&browseForPath);
}

void removeBrowserVariants() {
  CMediaShow::setForBrowserDefault(false);
  Modtree3::setZipDecision({});
  Modtree3::setSharedFolderPicker({});
  keptPicker().reset();
}

bool selectFont(CommonDialog& dialog, Modini::fontRec& rec) {
  return Modtree3::selectFont(dialog, rec, QStringLiteral("Set Font"));
}

void resetBackPicFiles() {
  Modtree3::backPicFileCount = 0;
  Modtree3::backPicFiles.clear();
}

QString browseForPath(std::int32_t /*owner*/, const QString& title, const QString& initial) {
  try {
    std::unique_ptr<FormGetPath>& picker = keptPicker();
    if (!picker) {
      picker = std::make_unique<FormGetPath>();
      releasePickerAtQuit();
    }
    picker->srcPath = initial;
    picker->titleStr = title;
    picker->showModal();
    // Copied out first, because the reset below destroys the picker and its result with it.
    const QString chosen = picker->renstr;
    if (picker->closedByBox()) picker.reset();
    return chosen;
  } catch (const std::exception&) {
    // A failure answers the same empty path as a cancel, so the caller cannot tell them apart.
    return {};
  }
}

bool isZipAssigned(const QString& /*format*/) {
  return true;
}

std::int32_t copyReaderCaret(const toolkit::RichTextBox& reader) {
  toolkit::MainWindow* main = toolkit::mainForm();
  toolkit::TextSelection* text = main ? main->rt1() : nullptr;
  // The 0 answered here equals that of a caret at the start of the text.
  if (!text) return 0;
  const std::int32_t start = reader.SelStart();
  text->setSelStart(start);
  // The length counts from the start just set: a caret at 120 selects characters 120 to 127.
  text->setSelLength(kCaretSelection);
  return start;
}

}  // namespace Modtree2

}  // namespace browser
