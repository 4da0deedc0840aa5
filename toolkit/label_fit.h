#pragma once

class QWidget;

namespace toolkit::form {

// Widens each one-line label of `form` whose text does not fit it in the
// font the machine draws it with: into the room before the next control on
// its row, then into the room on its left, then by moving the row's
// controls, and the form's right edge, along. No caption is cut where the
// font found for a named one is wider. A form of fixed size keeps a fixed
// size.
void fitLabelsToTexts(QWidget& form);

}  // namespace toolkit::form
