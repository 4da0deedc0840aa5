// The one member of cImageListD that touches a window, kept with the windows
// so that the image list links no widgets.

#include <QIcon>
#include <QPixmap>
#include <QWidget>

#include "toolkit/core/image_list_d.h"

void cImageListD::SetFormIcon(QWidget* Form, qint32 Index) const {
  const QImage picture = hIcon(Index);
  if (Form != nullptr && !picture.isNull()) Form->setWindowIcon(QIcon(QPixmap::fromImage(picture)));
}
