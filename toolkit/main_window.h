#pragma once

#include <QFont>
#include <QIcon>
#include <QString>
#include <cstdint>
#include <optional>

namespace store {
class Library;
}  // namespace store

namespace toolkit {

class PictureBox;

// The caret and selection of a text box that another window sets: positions
// count characters as the text box holds its text.
class TextSelection {
 public:
  virtual ~TextSelection() = default;
  virtual int selStart() const = 0;
  virtual void setSelStart(int position) = 0;
  virtual int selLength() const = 0;
  virtual void setSelLength(int length) = 0;
};

// The running main window as other windows call it by member name. Each main
// window offers what it has; every member it does not offer does nothing and
// answers "not offered" (nothing, null or false), which callers ignore.
class MainWindow {
 public:
  virtual ~MainWindow();

  virtual std::optional<QIcon> icon() const { return std::nullopt; }
  // 0: not offered.
  virtual int windowId() const { return 0; }

  // Reveals and selects the book `id` in the library tree and, with `showit`,
  // shows it; what the window answers.
  virtual std::optional<bool> gotoBookID(std::int32_t id, bool showit) {
    (void)id, (void)showit;
    return std::nullopt;
  }
  // The id of the book `n` places after (before, when negative) the one shown.
  virtual std::optional<std::int32_t> goNextNR(std::int32_t n) {
    (void)n;
    return std::nullopt;
  }
  // Steps the window's selection to the next (1) or previous (0) node and
  // answers the text of the node reached: empty for a node without one.
  virtual std::optional<QString> showNextNR(std::int32_t n) {
    (void)n;
    return std::nullopt;
  }
  // Shows the explanation `nr` near the point (x, y) of the window, or hides
  // it when `nr` is empty. False: not offered.
  virtual bool showExplain1(const QString& nr, int x, int y) {
    (void)nr, (void)x, (void)y;
    return false;
  }
  // Apply the font, colour and wallpaper settings, or remove the text pane's
  // back picture. False: not offered.
  virtual bool setAllFont() { return false; }
  virtual bool setAllBackColor() { return false; }
  virtual bool setAllBackWallPaper() { return false; }
  virtual bool clearBackPic() { return false; }

  // The text box and the picture box behind it; null: not offered.
  virtual TextSelection* rt1() { return nullptr; }
  virtual PictureBox* Picture3() { return nullptr; }
  // The store holding the open library; null: not offered.
  virtual store::Library* cbooks() { return nullptr; }
  // Has the store protect the file of media book `id` again. False: not
  // offered.
  virtual bool encodeAmedia(std::int32_t id) {
    (void)id;
    return false;
  }

  // What the library tools ask of the window that lent them its store.
  // Shows the bulk library window on `store`, starting at class (or book)
  // `booklxid`; false: not offered.
  virtual bool showBulkLibraryWindow(store::Library& store, std::int32_t booklxid) {
    (void)store, (void)booklxid;
    return false;
  }
  // The window's store now holds another library, or none: the window shows
  // the store's state again. False: not offered.
  virtual bool libraryStoreChanged() { return false; }

  // The font and draw width (pixels) of the window's drawing surface.
  virtual std::optional<QFont> drawFont() const { return std::nullopt; }
  virtual std::optional<int> drawWidth() const { return std::nullopt; }
};

// The running main window; null before one loads and when none runs (the
// manager's add-or-export mode). A main window sets itself when it loads and
// is forgotten when it goes.
MainWindow* mainForm();
void setMainForm(MainWindow* window);

}  // namespace toolkit
