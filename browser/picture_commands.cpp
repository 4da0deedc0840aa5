#include "browser/picture_commands.h"

#include <QDateTime>

#include "foundation/cls_file_path.h"
#include "manager/mod_ui.h"
#include "platform/error.h"
#include "platform/locations.h"
#include "store/library.h"
#include "toolkit/picture_box.h"
#include "viewers/wallpaper_picture.h"

namespace browser {

namespace {

bool isPicture(const QString& gs) {
  return clsFilePath().isJpgLiked(gs);
}

}  // namespace

PictureCommands::PictureCommands(toolkit::PictureBox& scratch, Window& window)
    : m_scratch(scratch), m_window(window) {}

// The picture is drawn at its own size, whatever the viewer's mode, and
// written where it outlives the program: the temporary folder is emptied
// at its end.
void PictureCommands::setDeskWallpaper() {
  try {
    const qint32 id = m_window.selectedNodeId();
    if (!isPicture(m_window.store().gsByid(id))) {
      m_window.showmsg(
          QStringLiteral("It can not be set as a desk wallpaper because of selected book is "
                         "not a picture."));
      return;
    }
    m_scratch.setAutoSize(true);
    m_scratch.hide();
    if (!m_window.store().showpic(id, m_scratch, 0, 3) || m_scratch.picture().isNull())
      throw platform::Error(QStringLiteral("The picture cannot be read."));
    viewers::setWallpaperPicture(m_scratch.picture(), m_wallpaperTurn);
  } catch (const std::exception&) {
    m_window.showmsg(QStringLiteral("Set desk wallpapter error: ") +
                     platform::currentFailureDescription());
  }
}

void PictureCommands::exportToFile() {
  try {
    const qint32 id = m_window.selectedNodeId();
    const QString gs = m_window.store().gsByid(id);
    if (!isPicture(gs)) {
      m_window.showmsg(QStringLiteral("Current selection is not a picture."));
      return;
    }
    const QString file = m_window.exportFileName(gs);
    if (file.isEmpty()) return;
    const QString title = m_window.store().BTByID(id);
    if (m_window.store().saveToFileByID(id, file)) {
      m_window.showmsg(title + QStringLiteral(" exported to ") + file);
    } else {
      m_window.showmsg(title + QStringLiteral(" exporting failure."));
    }
  } catch (const std::exception&) {
    m_window.showmsg(QStringLiteral("Save picture error: ") +
                     platform::currentFailureDescription());
  }
}

// The file is the program's own, readable by its owner alone, and goes to
// the desktop as an argument. A media book keeps only its head in the
// library: the desktop gets its own file, restored.
void PictureCommands::openWithDesktop() {
  try {
    const qint32 id = m_window.selectedNodeId();
    if (!manager::ModUI::cfilePath) return;
    if (m_window.store().bookISAMedia(id)) {
      const QString file = m_window.store().mediaFileToShow(id);
      if (!file.isEmpty()) manager::ModUI::cfilePath->shellShowFile(file, QString(), 0);
      return;
    }
    QByteArray bytes;
    QString gs;
    bool readed = false;
    QDateTime date;
    qint32 pid = 0;
    qint32 crc = 0;
    if (m_window.store().getNRfull(id, bytes, gs, readed, date, pid, crc) == -1) return;
    const QString file =
        manager::ModUI::cfilePath->tmpFileName(gs.toLower(), m_window.store().BTByID(id));
    if (file.isEmpty()) return;
    platform::locations::writePrivateFile(file, bytes);
    manager::ModUI::cfilePath->shellShowFile(file, QString(), 0);
  } catch (const std::exception&) {
    // nothing is reported
  }
}

}  // namespace browser
