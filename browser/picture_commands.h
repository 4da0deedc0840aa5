#pragma once

#include <QString>
#include <QtGlobal>

namespace store {
class Library;
}  // namespace store

namespace toolkit {
class PictureBox;
}

namespace browser {

// The commands on the selected book's picture or file: the picture made
// the desktop's wallpaper, the picture saved to a file the user names, and
// the book's content handed to the desktop's program.
class PictureCommands {
 public:
  // What the commands ask of the window.
  class Window {
   public:
    virtual ~Window() = default;
    virtual store::Library& store() = 0;
    // The record id of the tree's selected node; throws when none is
    // selected.
    virtual qint32 selectedNodeId() = 0;
    virtual void showmsg(const QString& text) = 0;
    // The file the user names for a picture of format `format`; empty when
    // the user cancels.
    virtual QString exportFileName(const QString& format) = 0;
  };

  // `scratch` is the hidden picture box "Pictmp" the wallpaper is drawn in.
  PictureCommands(toolkit::PictureBox& scratch, Window& window);

  // The selected picture at its own size made the desktop's wallpaper.
  void setDeskWallpaper();
  // The selected picture's bytes saved to a file the user names.
  void exportToFile();
  // The selected book's content in a private temporary file named after
  // its title, handed to the desktop's program; a class does nothing.
  void openWithDesktop();

 private:
  toolkit::PictureBox& m_scratch;
  Window& m_window;
  // The wallpaper file written next.
  int m_wallpaperTurn = 0;
};

}  // namespace browser
