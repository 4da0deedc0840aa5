#pragma once

#include <QBuffer>
#include <QImage>
#include <QStringDecoder>
#include <QStringEncoder>

#include "browser/node_key.h"
#include "store/ctreebook.h"
#include "tests/browser/browser_fixture.h"
#include "tests/support/library_writer.h"
#include "toolkit/report_list_view.h"
#include "toolkit/rich_text_box.h"
#include "toolkit/tree_view.h"

namespace browser {

namespace browsertest {

// Ids of the rows of the library the fixture writes.
enum BookId : qint32 {
  kRoot = 1,
  kClassA = 2,
  kUtf8Book = 3,
  kGbBook = 4,
  kDeep = 5,
  kDeeper = 6,
  kDeepest = 7,
  kDeepBook = 8,
  kPicture = 9,
  kLocked = 10,
  kLockedBook = 11,
  kEmpty = 12,
};

inline const QString kUtf8Text = QStringLiteral("Reading in UTF-8: 你好, the browser shows it.");
inline const QString kGbText = QStringLiteral("国标码的书：中文字符");

inline QByteArray pngBytes(int width, int height, QColor colour = Qt::darkCyan) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// The browser with libraries written through the store.
class BrowserLibraryTest : public BrowserStartTest {
 protected:
  // Books.ebl: class A with a UTF-8 and a GB18030 text, the classes Deep >
  // Deeper > Deepest holding book D, the picture P under the root, the
  // class Locked (password "pw") with book L, and the empty class Empty.
  QString makeLibrary(const QString& name = QStringLiteral("Books.ebl")) {
    const QString file = path(name);
    testsupport::LibraryWriter lib(file);
    const qint32 a = lib.addClass(kRoot, QStringLiteral("A"));
    lib.addBook(a, QStringLiteral("T"), kUtf8Text.toUtf8());
    QStringEncoder gb("GB18030");
    lib.addBook(a, QStringLiteral("G"), QByteArray(gb(kGbText)));
    const qint32 deep = lib.addClass(kRoot, QStringLiteral("Deep"));
    const qint32 deeper = lib.addClass(deep, QStringLiteral("Deeper"));
    const qint32 deepest = lib.addClass(deeper, QStringLiteral("Deepest"));
    lib.addBook(deepest, QStringLiteral("D"), QByteArray("deep text"));
    lib.addBook(kRoot, QStringLiteral("P"), pngBytes(64, 48), QStringLiteral("png"));
    qint32 locked = lib.addClass(kRoot, QStringLiteral("Locked"));
    lib.addBook(locked, QStringLiteral("L"), QByteArray("locked text"));
    lib.protect(locked, QStringLiteral("pw"));
    lib.addClass(kRoot, QStringLiteral("Empty"));
    return file;
  }
  // Starts the window with `arguments` and the registration done.
  void startOn(const QStringList& arguments, const QByteArray& settings = {}) {
    writeSettings("[systemOptions]\r\nregShellEx=1\r\n" + settings);
    start(arguments);
  }
  toolkit::TreeView* tree() const { return form->treePane().tree(); }
  platform::ui::TreeNode* node(qint32 id) const {
    return tree()->find(QString::number(id) + QStringLiteral("id"));
  }
  // A click on the node of `id` in the tree, as the user makes it.
  void click(qint32 id) {
    tree()->setSelectedNode(node(id));
    form->tvw1_Click();
  }
  qint32 selectedId() const {
    platform::ui::TreeNode* selected = tree()->selectedNode();
    return selected ? nodeKeyId(selected->key()) : 0;
  }
  toolkit::RichTextBox* text() const { return child<toolkit::RichTextBox>(QStringLiteral("rt1")); }
  toolkit::ReportListView* bookList() const {
    return child<toolkit::ReportListView>(QStringLiteral("ListView1"));
  }
  QStringList ownBoxTexts() const {
    QStringList texts;
    for (const auto& box : prompter.ownBoxes()) texts << box.message;
    return texts;
  }
};

}  // namespace browsertest

}  // namespace browser
