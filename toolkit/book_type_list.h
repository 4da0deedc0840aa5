#pragma once

class QComboBox;
class QLineEdit;

namespace toolkit {

// The book types of the browser as an options dialog edits them: a list of
// the types and a box with the extensions of the one chosen, which go to the
// settings as typed.
class BookTypeList {
 public:
  BookTypeList(QComboBox& types, QLineEdit& extensions);

  // Lists the types, chooses the first and shows its extensions.
  void fill();
  // Shows the chosen type's extensions in the box.
  void showChosen();
  // Keeps the box's extensions, cleaned, as the chosen type's.
  void storeShown();

 private:
  // The chosen type, 0 when the list chooses none.
  int chosenType() const;

  QComboBox& m_types;
  QLineEdit& m_extensions;
};

}  // namespace toolkit
