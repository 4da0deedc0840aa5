/*
 * Gives the text box its next background picture, after checking the settings and that both
 * controls exist.
 */
#include "browser/browser_media_show.h"

#include "foundation/cls_file_path.h"
#include "foundation/ignoring_failure.h"
#include "foundation/mod_public.h"
#include "toolkit/mod_public_wallpaper.h"
#include "toolkit/picture_box.h"
#include "viewers/text_back_picture.h"

namespace browser {

using foundation::ignoringFailure;

BrowserMediaShow::BrowserMediaShow() : CMediaShow(true) {}

void BrowserMediaShow::setBackPic() {
  if (ModPublic::textWinBackPicShowTime <= 0) return;
  const QString& source = ModPublic::textWinBackPicFile;
  // The comparison minds case: "Rand" is looked up as a path.
  if (source != u"rand" && source != u"any" && !clsFilePath().fileOrPathExist(source)) return;
  QWidget* text = getControl(QStringLiteral("rt1"));
  auto* picture = dynamic_cast<toolkit::PictureBox*>(getControl(QStringLiteral("picture3")));
  if (!text || !picture) return;
  // Another viewer in front keeps the text box hidden behind it.
  const bool wasVisible = !text->isHidden();
  ignoringFailure([text] { text->hide(); });
  ignoringFailure([text, picture] {
    Modtree3::setTextBackPic(*text, *picture, ModPublic::textWinBackPicFile, 0);
  });
  // Runs even when the drawing failed, so the box is not left hidden. isHidden told the box's own
  // state, whatever its parents' visibility.
  ignoringFailure([text, wasVisible] { text->setVisible(wasVisible); });
}

}  // namespace browser
