/*
 * Runs a modal tree of folders and turns the user's pick into an answer. Items are made without
 * looking below them; expanding one, or walking a path through it, reads its subfolders once. Each
 * change of the current item rewrites the status line and the edit box and asks the request
 * whether OK may be pressed. OK then settles on the selected folder or the typed one. The request
 * is held by reference and its callbacks run inside the dialog's event loop, so it must outlive
 * the call.
 */
#include "toolkit/folder_picker.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/widgets/window_id.h"

namespace toolkit {

namespace {

using platform::ui::FolderPickerRequest;

constexpr int kPathRole = Qt::UserRole;
// Set once fill has read the item's subfolders. A new item has no value here, which reads as
// false, so it counts as not yet listed.
constexpr int kListedRole = Qt::UserRole + 1;
const QString kInvalidPath = QStringLiteral("Path invalid: ");

// The last component of a path, or the whole path when that is empty: "/srv/data" gives "data",
// while "/" stays "/".
QString displayNameOf(const QString& path) {
  const QString name = QFileInfo(path).fileName();
  return name.isEmpty() ? path : name;
}

// The subfolders of `path`, by name, leaving out symbolic links.
QStringList subfolders(const QString& path) {
  QDir dir(path);
  // QDir leaves hidden folders out unless asked, and takes a link to a folder for a folder unless
  // NoSymLinks is set; a link to a parent could then be opened without end.
  dir.setFilter(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks);
  dir.setSorting(QDir::Name | QDir::IgnoreCase);
  return dir.entryList();
}

class FolderPicker final : public QDialog, public platform::ui::FolderPickerSession {
 public:
  FolderPicker(FolderPickerRequest& request, QWidget* parent)
      : QDialog(parent), m_request(request) {
    setObjectName(QStringLiteral("cBrowseForFolder"));
    setWindowTitle(request.title);
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(request.title, this);
    title->setObjectName(QStringLiteral("title"));
    title->setWordWrap(true);
    layout->addWidget(title);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("status"));
    // The label exists even when it is not asked for, so setStatus and selectionChanged can write
    // to it without a test.
    m_status->setVisible(request.statusText);
    layout->addWidget(m_status);
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("folders"));
    m_tree->setHeaderHidden(true);
    m_tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(m_tree, 1);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("edit"));
    m_edit->setVisible(request.editBox);
    layout->addWidget(m_edit);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(m_buttons);
    resize(360, 420);

    const QString root = request.rootDir.isEmpty() || !QFileInfo(request.rootDir).isDir()
                             ? QDir::rootPath()
                             : request.rootDir;
    m_rootItem = makeItem(root);
    m_tree->addTopLevelItem(m_rootItem);
    // The root shows its whole path where the items below show their last component.
    m_rootItem->setText(0, root);
    // Connected once the root is in place, so building the tree calls no handler; the first
    // selection is left to start.
    connect(m_tree, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem* item) { fill(item); });
    connect(m_tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { selectionChanged(item); });
    // A name typed after a failed validation may be a folder again.
    connect(m_edit, &QLineEdit::textEdited, this,
            [this] { m_buttons->button(QDialogButtonBox::Ok)->setEnabled(true); });
    connect(m_buttons, &QDialogButtonBox::accepted, this, [this] { okClicked(); });
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    m_edit->setFocus();
  }

  // A path that itemFor cannot find leaves the selection as it was; the tree takes the focus
  // either way.
  void setFolder(const QString& path) override {
    if (QTreeWidgetItem* item = itemFor(path)) {
      m_tree->setCurrentItem(item);
      m_tree->scrollToItem(item, QAbstractItemView::PositionAtCenter);
    }
    m_tree->setFocus();
  }

  void setStatus(const QString& text) override { m_status->setText(text); }

  // Selects the initial folder and raises `initialized`, once the event loop
  // runs the dialog.
  void start() {
    if (!m_request.initialDir.isEmpty()) setFolder(m_request.initialDir);
    // The root is only the fallback: selecting it first would report a selection that the initial
    // folder replaces at once.
    if (!m_tree->currentItem()) m_tree->setCurrentItem(m_rootItem);
    m_rootItem->setExpanded(true);
    // Raised last, so the handler finds the root listed and a folder selected.
    if (m_request.initialized) m_request.initialized();
  }

  QString chosen() const { return m_chosen; }

 private:
  QTreeWidgetItem* makeItem(const QString& path) {
    auto* item = new QTreeWidgetItem(QStringList{displayNameOf(path)});
    item->setData(0, kPathRole, path);
    // Whether a folder has subfolders is learnt when it is opened, so
    // showing a level never reads the levels below it.
    item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return item;
  }

  void fill(QTreeWidgetItem* item) {
    if (item->data(0, kListedRole).toBool()) return;
    // Marked even when nothing is found, so an empty folder is not read at every expansion.
    // Folders created later do not show up under an item already listed.
    item->setData(0, kListedRole, true);
    const QString path = item->data(0, kPathRole).toString();
    QList<QTreeWidgetItem*> children;
    for (const QString& name : subfolders(path)) children << makeItem(QDir(path).filePath(name));
    item->addChildren(children);
    if (children.isEmpty())
      item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
  }

  // The item of `path` under the root, opening its parents; null when the
  // path is no folder below the root or is reached through a link.
  QTreeWidgetItem* itemFor(const QString& path) {
    const QString root = m_rootItem->data(0, kPathRole).toString();
    // Paths are compared as text below, so they are brought to one form first: "/srv/a/../b/"
    // becomes "/srv/b".
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (!QFileInfo(clean).isDir()) return nullptr;
    if (clean == root) return m_rootItem;
    // The slash keeps siblings out: with root "/srv", "/srvold" does not start with "/srv/". A
    // root of "/" already ends in one, and "//" would match nothing.
    const QString prefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    if (!clean.startsWith(prefix)) return nullptr;
    QTreeWidgetItem* item = m_rootItem;
    for (const QString& name :
         clean.mid(prefix.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
      // Children exist only once their parent is listed, so each step lists before it searches.
      // For "/srv/a/b" under "/srv" the names are "a" and "b": the root is filled to find "a",
      // then "a" to find "b".
      fill(item);
      QTreeWidgetItem* next = nullptr;
      for (int i = 0; i < item->childCount() && !next; ++i) {
        if (item->child(i)->text(0) == name) next = item->child(i);
      }
      // isDir follows links but the listing leaves them out, so a linked component passes the
      // earlier test and ends the walk here.
      if (!next) return nullptr;
      item->setExpanded(true);
      item = next;
    }
    return item;
  }

  void selectionChanged(QTreeWidgetItem* item) {
    const QString path = item ? item->data(0, kPathRole).toString() : QString();
    // Written before the request's handler runs, so a status the handler sets through the session
    // stays.
    m_status->setText(path);
    // setText does not raise textEdited, so this does not enable OK behind the handler's back.
    m_edit->setText(item ? item->text(0) : QString());
    // Without a handler every folder is allowed; a handler may clear this to refuse one.
    bool allowOk = true;
    if (m_request.selectionChanged) m_request.selectionChanged(path, allowOk);
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(allowOk && !path.isEmpty());
  }

  void okClicked() {
    QTreeWidgetItem* item = m_tree->currentItem();
    const QString selected = item ? item->data(0, kPathRole).toString() : QString();
    const QString typed = m_edit->text().trimmed();
    // An untouched edit box holds the selected item's own text and must not be joined to its path:
    // "/srv/a" with "a" would become "/srv/a/a".
    if (!m_request.editBox || (item && typed == item->text(0))) {
      m_chosen = selected;
      accept();
      return;
    }
    // A typed name is taken from the selected folder, "b" under "/srv" giving "/srv/b"; an
    // absolute one replaces it, since filePath returns absolute names unchanged.
    const QString candidate =
        QDir::cleanPath(QDir(selected.isEmpty() ? QDir::rootPath() : selected).filePath(typed));
    if (QFileInfo(candidate).isDir()) {
      m_chosen = candidate;
      accept();
      return;
    }
    // When no validation is asked for, a name that is no folder is dropped and the selected folder
    // is taken.
    if (!m_request.validateEditBox) {
      m_chosen = selected;
      accept();
      return;
    }
    // OK stays off until the text is edited or another selection is allowed.
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(false);
    const QString status = kInvalidPath + m_edit->text();
    m_status->setText(status);
    // The dialog closes as cancelled unless the handler sets this, so a request without a handler
    // closes it too.
    bool keepOpen = false;
    if (m_request.validationFailed) m_request.validationFailed(status, keepOpen);
    if (!keepOpen) reject();
  }

  FolderPickerRequest& m_request;
  QTreeWidget* m_tree;
  QTreeWidgetItem* m_rootItem;
  QLabel* m_status;
  QLineEdit* m_edit;
  QDialogButtonBox* m_buttons;
  // Empty until okClicked settles on a folder; runFolderPicker treats an empty path as no choice.
  QString m_chosen;
};

}  // namespace

platform::ui::FolderPickerAnswer runFolderPicker(FolderPickerRequest& request, QWidget* parent) {
  if (!parent) parent = platform::ui::widgetOfWindowId(request.ownerId);
  FolderPicker picker(request, parent);
  if (request.attached) request.attached(&picker);
  // Fires once exec runs the event loop. With the picker as its context, the call is dropped if
  // the picker is gone.
  QTimer::singleShot(0, &picker, [&picker] { picker.start(); });
  const bool accepted = picker.exec() == QDialog::Accepted;
  // The picker dies when this function returns, so the holder of the session is told to let go of
  // it first.
  if (request.attached) request.attached(nullptr);
  if (!accepted || picker.chosen().isEmpty()) return {};
  return {picker.chosen(), displayNameOf(picker.chosen())};
}

}  // namespace toolkit
