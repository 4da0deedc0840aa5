// Office books edited in LibreOffice's own window and stored back when it
// has closed them. Each edit keeps its file in a folder of its own in the
// user's data folder until LibreOffice has closed it: a file that is not
// stored back, or that LibreOffice still holds when the window closes, stays
// there and the window names it.
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include "foundation/cls_file_path.h"
#include "manager/mod_ui.h"
#include "manager/ui/book_view.h"
#include "platform/document/office_edit.h"
#include "platform/error.h"
#include "platform/locations.h"
#include "platform/window_services/prompter.h"
#include "store/library.h"
#include "toolkit/mod_public_windows.h"

namespace manager {

namespace {

// How long a store that waits for a running command of the window waits
// before it asks again.
constexpr int kRetryMs = 250;

QByteArray checksum(const QByteArray& bytes) {
  return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

// The whole file, or nothing when it cannot be read.
QByteArray fileContent(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

// The file is there and differs from what the edit began with.
bool fileChanged(const QString& path, const QByteArray& original) {
  return QFileInfo(path).isFile() && checksum(fileContent(path)) != original;
}

}  // namespace

struct BookView::OfficeEditing {
  qint32 id = 0;
  QString title;
  // The library the book lies in, and the checksum of the content it had
  // when the edit began: what is stored back must go to that very book.
  QString library;
  QByteArray original;
  QString file;
  std::unique_ptr<QTemporaryDir> folder;
  std::unique_ptr<platform::document::OfficeEdit> edit;
};

void BookView::editShownDocument() {
  const qint32 id = m_shownBookID;
  const clsFilePath files;
  if (id == 0 || !files.isDocLiked(m_shownFormat.toLower())) {
    m_host.showmsg(QStringLiteral("Only an Office book of the library can be edited."), 1);
    return;
  }
  for (const auto& editing : m_officeEdits) {
    if (editing->id == id && editing->library == library().myDBName()) {
      m_host.showmsg(editing->title + QStringLiteral(" is being edited in LibreOffice already."),
                     1);
      return;
    }
  }
  try {
    auto editing = std::make_shared<OfficeEditing>();
    editing->id = id;
    editing->title = library().BTByID(id);
    editing->library = library().myDBName();
    const QByteArray bytes = library().contentOf(id);
    editing->original = checksum(bytes);
    const QString name =
        QFileInfo(ModUI::cfilePath->tmpFileName(m_shownFormat.toLower(), editing->title))
            .fileName();
    if (name.isEmpty()) throw platform::Error(QStringLiteral("No temporary folder can be made."));
    editing->folder = std::make_unique<QTemporaryDir>(
        platform::document::OfficeEdit::editsFolder() + QStringLiteral("edit-XXXXXX"));
    if (!editing->folder->isValid()) throw platform::Error(editing->folder->errorString());
    editing->file = editing->folder->filePath(name);
    platform::locations::writePrivateFile(editing->file, bytes);
    const std::weak_ptr<OfficeEditing> watched = editing;
    editing->edit =
        std::make_unique<platform::document::OfficeEdit>(editing->file, [this, watched] {
          if (const auto ended = watched.lock()) officeEditEnded(ended);
        });
    m_officeEdits.push_back(editing);
    m_host.showmsg(QStringLiteral("Editing ") + editing->title +
                       QStringLiteral(" in LibreOffice: save and close it there to store it."),
                   1);
  } catch (const std::exception&) {
    m_host.showmsg(QStringLiteral("Doc save error: ") + platform::currentFailureDescription(), 1);
  }
}

// The store runs as a command of the window; while another command runs it
// waits its turn. The editing is let go on a later turn, never inside the
// call that reported LibreOffice's end.
void BookView::officeEditEnded(const std::shared_ptr<OfficeEditing>& editing) {
  if (m_closed) return;
  if (!m_host.runCommand([this, editing] { storeEditedDocument(*editing); })) {
    const std::weak_ptr<OfficeEditing> watched = editing;
    QTimer::singleShot(kRetryMs, &m_timerContext, [this, watched] {
      if (const auto pending = watched.lock()) officeEditEnded(pending);
    });
    return;
  }
  QTimer::singleShot(0, &m_timerContext, [kept = editing] { (void)kept; });
  std::erase(m_officeEdits, editing);
}

// A file LibreOffice left as it was stores nothing. A book whose content
// changed in the library meanwhile (or that is gone) is replaced only after
// a Yes; a file left unstored stays in its folder, which the message names.
// True when the library holds what the file holds.
bool BookView::storeEditedDocument(OfficeEditing& editing) {
  const QString& fname = editing.file;
  try {
    if (QFileInfo(fname).isFile() && !fileChanged(fname, editing.original)) {
      m_host.showmsg(QStringLiteral("Docment ") + fname + QStringLiteral(" not changed."), 1);
      return true;
    }
    if (!library().openOK() || library().myDBName() != editing.library) {
      editing.folder->setAutoRemove(false);
      m_host.showmsg(QStringLiteral("Docment ") + fname +
                         QStringLiteral(" not saved: the library ") + editing.library +
                         QStringLiteral(" is no longer open."),
                     1);
      return false;
    }
    if (checksum(library().contentOf(editing.id)) != editing.original &&
        ModPublic::askMsgBox(QStringLiteral("The book <") + editing.title +
                                 QStringLiteral("> was changed in the library while it was "
                                                "edited. Replace it with the edited document?"),
                             platform::ui::vbYesNo, QStringLiteral("Note"), 0,
                             m_controls.surface.window()) != platform::ui::vbYes) {
      editing.folder->setAutoRemove(false);
      m_host.showmsg(QStringLiteral("Docment ") + fname + QStringLiteral(" not saved."), 1);
      return false;
    }
    const qint32 result = library().updateFile(editing.id, library().pidByID(editing.id), fname,
                                               QString(), true, false);
    m_host.showmsg(
        QStringLiteral("Docment ") + fname +
            (result != 0 ? QStringLiteral(" saved.") : QStringLiteral(" saved Failure.")),
        1);
    return result != 0;
  } catch (const std::exception&) {
    m_host.showmsg(QStringLiteral("Doc save error: ") + platform::currentFailureDescription(), 1);
    return false;
  }
}

// Nothing the user saved in LibreOffice is lost with the window: a changed
// document is stored back after a Yes, and the file of a document that
// LibreOffice still holds, or that was changed and not stored, stays in its
// folder, which one message names.
void BookView::close() {
  if (m_closed) return;
  m_closed = true;
  QStringList kept;
  for (const auto& editing : m_officeEdits) {
    const bool changed = fileChanged(editing->file, editing->original);
    const bool stored =
        changed &&
        ModPublic::askMsgBox(QStringLiteral("The book <") + editing->title +
                                 QStringLiteral("> was saved in LibreOffice. Store it in the "
                                                "library now?"),
                             platform::ui::vbYesNo, QStringLiteral("Note"), 0,
                             m_controls.surface.window()) == platform::ui::vbYes &&
        storeEditedDocument(*editing);
    if (editing->edit->running() || (changed && !stored)) {
      editing->folder->setAutoRemove(false);
      kept << editing->file;
    }
  }
  if (kept.isEmpty()) return;
  ModPublic::showMsgBox(
      m_controls.surface.window(),
      QStringLiteral("What is saved in LibreOffice stays in:\n") + kept.join(QLatin1Char('\n')),
      QStringLiteral("Note"), 0);
}

}  // namespace manager
