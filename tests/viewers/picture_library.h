#pragma once

#include <gtest/gtest.h>
#include <QApplication>
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QWheelEvent>

#include "foundation/mod_public.h"
#include "store/ctreebook.h"
#include "tests/support/temp_dir.h"

namespace viewertest {

// Turns the wheel a notch on `target`: towards the user (negative) or away.
inline void wheel(QWidget& target, int delta) {
  QWheelEvent event(QPointF(5, 5), QPointF(300, 200), QPoint(), QPoint(0, delta), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&target, &event);
}

// A JPEG of `size` in `colour` with a white bar across its top quarter, so
// that how it was fitted can be read from the pixels.
inline QByteArray jpeg(QSize size, QRgb colour) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(colour);
  QPainter(&image).fillRect(0, 0, size.width(), size.height() / 4, Qt::white);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPG");
  return bytes;
}

// A fresh library with helpers to add classes and picture books to it.
class PictureLibraryTest : public testsupport::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    m_savedTypes = ModPublic::browserTypeExts;
    ModPublic::browserTypeExts[2] = QStringLiteral("jpg;png");
    lib = path(QStringLiteral("Pictures.ebl"));
    ASSERT_TRUE(store.createBookMDB(lib));
    ASSERT_TRUE(store.openDB(lib));
  }
  void TearDown() override {
    store.closeDB();
    ModPublic::browserTypeExts = m_savedTypes;
  }

  qint32 addClass(qint32 pid, const QString& title) { return store.insertPathBT(title, pid); }
  qint32 addPicture(qint32 pid, const QString& title, QSize size = {120, 80},
                    QRgb colour = qRgb(200, 30, 30)) {
    return addBytes(pid, title, jpeg(size, colour));
  }
  qint32 addBytes(qint32 pid, const QString& title, const QByteArray& bytes,
                  const QString& format = QStringLiteral("jpg")) {
    return store.insertBinData(pid, title, bytes, static_cast<qint32>(bytes.size()), format);
  }
  // Locks class `id` with a password; the store that set it has it unlocked,
  // so the library is opened again.
  void lock(qint32 id, const QString& password) {
    ASSERT_TRUE(store.putPasswd(password, id));
    store.closeDB();
    ASSERT_TRUE(store.openDB(lib));
  }

  QString lib;
  ctreebook store;

 private:
  decltype(ModPublic::browserTypeExts) m_savedTypes;
};

}  // namespace viewertest
