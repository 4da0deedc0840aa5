// Office books edited in LibreOffice's own window and stored back when it
// has saved and closed them.
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include "foundation/cls_file_path.h"
#include "manager/mod_ui.h"
#include "manager/ui/form_manager.h"
#include "platform/document/office_edit.h"
#include "platform/error.h"
#include "platform/locations.h"
#include "platform/window_services/prompter.h"
#include "store/library.h"
#include "toolkit/mod_public_windows.h"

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

}  // namespace

struct FormQuillmoor书库管理器::OfficeEditing {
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

void FormQuillmoor书库管理器::editShownDocument() {
  const qint32 id = m_shownBookID;
  const clsFilePath files;
  if (id == 0 || !files.isDocLiked(m_shownFormat.toLower())) {
    showmsg(QStringLiteral("Only an Office book of the library can be edited."), 1);
    return;
  }
  for (const auto& editing : m_officeEdits) {
    if (editing->id == id && editing->library == m_cbook->myDBName()) {
      showmsg(editing->title + QStringLiteral(" is being edited in LibreOffice already."), 1);
      return;
    }
  }
  try {
    auto editing = std::make_shared<OfficeEditing>();
    editing->id = id;
    editing->title = m_cbook->BTByID(id);
    editing->library = m_cbook->myDBName();
    const QByteArray bytes = m_cbook->contentOf(id);
    editing->original = checksum(bytes);
    const QString name =
        QFileInfo(ModUI::cfilePath->tmpFileName(m_shownFormat.toLower(), editing->title))
            .fileName();
    if (name.isEmpty()) throw platform::Error(QStringLiteral("No temporary folder can be made."));
    editing->folder = std::make_unique<QTemporaryDir>(platform::locations::tempFolder() +
                                                      QStringLiteral("edit-XXXXXX"));
    if (!editing->folder->isValid()) throw platform::Error(editing->folder->errorString());
    editing->file = editing->folder->filePath(name);
    platform::locations::writePrivateFile(editing->file, bytes);
    const std::weak_ptr<OfficeEditing> watched = editing;
    editing->edit =
        std::make_unique<platform::document::OfficeEdit>(editing->file, [this, watched] {
          if (const auto ended = watched.lock()) officeEditEnded(ended);
        });
    m_officeEdits.push_back(editing);
    showmsg(QStringLiteral("Editing ") + editing->title +
                QStringLiteral(" in LibreOffice: save and close it there to store it."),
            1);
  } catch (const std::exception&) {
    showmsg(QStringLiteral("Doc save error: ") + platform::currentFailureDescription(), 1);
  }
}

// The store runs as a command of the window; while another command runs it
// waits its turn. The editing is let go on a later turn, never inside the
// call that reported LibreOffice's end.
void FormQuillmoor书库管理器::officeEditEnded(const std::shared_ptr<OfficeEditing>& editing) {
  if (m_unloaded) return;
  if (!runCommand([this, editing] { storeEditedDocument(*editing); })) {
    const std::weak_ptr<OfficeEditing> watched = editing;
    QTimer::singleShot(kRetryMs, this, [this, watched] {
      if (const auto pending = watched.lock()) officeEditEnded(pending);
    });
    return;
  }
  QTimer::singleShot(0, this, [kept = editing] { (void)kept; });
  std::erase(m_officeEdits, editing);
}

// A file LibreOffice left as it was stores nothing. A book whose content
// changed in the library meanwhile (or that is gone) is replaced only after
// a Yes; a file left unstored stays in its private folder until the program
// ends.
void FormQuillmoor书库管理器::storeEditedDocument(OfficeEditing& editing) {
  const QString& fname = editing.file;
  try {
    if (QFileInfo(fname).isFile() && checksum(fileContent(fname)) == editing.original) {
      showmsg(QStringLiteral("Docment ") + fname + QStringLiteral(" not changed."), 1);
      return;
    }
    if (!m_cbook->openOK() || m_cbook->myDBName() != editing.library) {
      editing.folder->setAutoRemove(false);
      showmsg(QStringLiteral("Docment ") + fname + QStringLiteral(" not saved: the library ") +
                  editing.library + QStringLiteral(" is no longer open."),
              1);
      return;
    }
    if (checksum(m_cbook->contentOf(editing.id)) != editing.original &&
        ModPublic::askMsgBox(QStringLiteral("The book <") + editing.title +
                                 QStringLiteral("> was changed in the library while it was "
                                                "edited. Replace it with the edited document?"),
                             platform::ui::vbYesNo, QStringLiteral("Note"), 0,
                             this) != platform::ui::vbYes) {
      editing.folder->setAutoRemove(false);
      showmsg(QStringLiteral("Docment ") + fname + QStringLiteral(" not saved."), 1);
      return;
    }
    const qint32 result = m_cbook->updateFile(editing.id, m_cbook->pidByID(editing.id), fname,
                                              QString(), true, false);
    showmsg(QStringLiteral("Docment ") + fname +
                (result != 0 ? QStringLiteral(" saved.") : QStringLiteral(" saved Failure.")),
            1);
  } catch (const std::exception&) {
    showmsg(QStringLiteral("Doc save error: ") + platform::currentFailureDescription(), 1);
  }
}
