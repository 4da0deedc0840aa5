#pragma once

class QLineEdit;

namespace toolkit {

// `edit` draws its panel (background and frame) from a picture kept for its
// size, state and palette; the style draws the panel again only when one of
// them changes.
//
// The stock styles draw a line edit's frame with antialiased lines, which
// Qt's raster painter hands to its painting threads in pieces once a line is
// a few hundred pixels long, and waits for them. A box whose text changes on
// every step (a title box) paid those hand-overs for each new text, most of
// all on a busy machine.
void keepPanelPicture(QLineEdit& edit);

}  // namespace toolkit
