#pragma once

#include <Qt>
#include <functional>

class QMimeData;
class QWidget;

namespace toolkit {

// Handles a drop of another program on a picture pane and answers its
// effect, IgnoreAction for none.
using PictureDropHandler = std::function<Qt::DropAction(const QMimeData& data)>;

// Makes `pane` take what other programs drop that offers a picture or a
// list of local files, as a copy, for as long as the pane lives; the pane
// refuses anything else while it is dragged over. `drop` handles each drop.
void attachPictureDrops(QWidget& pane, PictureDropHandler drop);

}  // namespace toolkit
