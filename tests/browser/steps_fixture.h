#pragma once

#include <QStringList>

#include "tests/browser/library_fixture.h"
#include "viewers/c_media_show.h"

namespace browser {

namespace browsertest {

// The browser on a library of nested classes holding pictures and texts, an
// empty class, a protected class and a class with a protected sub-class:
//
//   root
//     C1 { p1, p2, t1 }
//     C2 { p3, p4 }
//     E  { }
//     C3 { t2, S { p5 }, p6, K (password "kk") { k1 } }
//     Prot (password "pw") { p7, p8, t3 }
class BrowserStepsTest : public BrowserLibraryTest {
 protected:
  QString makeStepsLibrary(const QString& name = QStringLiteral("Steps.ebl")) {
    const QString file = path(name);
    testsupport::LibraryWriter lib(file);
    const QByteArray png = pngBytes(32, 24);
    const QString kPng = QStringLiteral("png");
    c1 = lib.addClass(kRoot, QStringLiteral("C1"));
    p1 = lib.addBook(c1, QStringLiteral("p1"), png, kPng);
    p2 = lib.addBook(c1, QStringLiteral("p2"), png, kPng);
    t1 = lib.addBook(c1, QStringLiteral("t1"), QByteArray("text one"));
    c2 = lib.addClass(kRoot, QStringLiteral("C2"));
    p3 = lib.addBook(c2, QStringLiteral("p3"), png, kPng);
    p4 = lib.addBook(c2, QStringLiteral("p4"), png, kPng);
    e = lib.addClass(kRoot, QStringLiteral("E"));
    c3 = lib.addClass(kRoot, QStringLiteral("C3"));
    t2 = lib.addBook(c3, QStringLiteral("t2"), QByteArray("text two"));
    s = lib.addClass(c3, QStringLiteral("S"));
    p5 = lib.addBook(s, QStringLiteral("p5"), png, kPng);
    p6 = lib.addBook(c3, QStringLiteral("p6"), png, kPng);
    k = lib.addClass(c3, QStringLiteral("K"));
    k1 = lib.addBook(k, QStringLiteral("k1"), QByteArray("locked text"));
    lib.protect(k, QStringLiteral("kk"));
    prot = lib.addClass(kRoot, QStringLiteral("Prot"));
    p7 = lib.addBook(prot, QStringLiteral("p7"), png, kPng);
    p8 = lib.addBook(prot, QStringLiteral("p8"), png, kPng);
    t3 = lib.addBook(prot, QStringLiteral("t3"), QByteArray("text three"));
    lib.protect(prot, QStringLiteral("pw"));
    return file;
  }
  void startOnSteps() { startOn({makeStepsLibrary()}); }
  // Opens the classes of `ids` in turn, as clicks do.
  void open(std::initializer_list<qint32> ids) {
    for (const qint32 id : ids) click(id);
  }
  bool pictureShown() const {
    QWidget* picture = form->bookView().viewer()->getControl(QStringLiteral("picture1"));
    return picture && picture->isVisible();
  }
  QString title(qint32 id) const {
    const platform::ui::TreeNode* n = node(id);
    return n ? n->text() : QStringLiteral("<none>");
  }

  qint32 c1 = 0, p1 = 0, p2 = 0, t1 = 0, c2 = 0, p3 = 0, p4 = 0, e = 0, c3 = 0, t2 = 0, s = 0,
         p5 = 0, p6 = 0, k = 0, k1 = 0, prot = 0, p7 = 0, p8 = 0, t3 = 0;
};

}  // namespace browsertest

}  // namespace browser
