// The browser as a reader first meets it: the pictures of the button bar,
// the book list's columns and icons, reading with the keyboard alone, and
// where and in which font the first window opens.

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "browser/node_key.h"
#include "platform/window_services/twips.h"
#include "tests/browser/library_fixture.h"

namespace browser {

namespace {

using browsertest::BrowserLibraryTest;
using namespace browsertest;

QImage pictureOf(const QIcon& icon) {
  return icon.pixmap(16, 16).toImage();
}

TEST_F(BrowserLibraryTest, EveryButtonOfTheButtonBarShowsItsOwnPicture) {
  startOn({});
  QList<QImage> pictures;
  for (const char* name : {"Command1", "Command2", "Command3", "Command5", "Command6"}) {
    SCOPED_TRACE(name);
    auto* button = child<QPushButton>(QString::fromLatin1(name));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->text().isEmpty());
    const QImage picture = pictureOf(button->icon());
    ASSERT_FALSE(picture.isNull());
    EXPECT_FALSE(pictures.contains(picture));
    pictures << picture;
  }
}

// A class holding a Word document and a PDF of one title.
class BrowserBookListTest : public BrowserLibraryTest {
 protected:
  void startOnTwins() {
    const QString file = path(QStringLiteral("Twins.ebl"));
    {
      testsupport::LibraryWriter lib(file);
      twins = lib.addClass(kRoot, QStringLiteral("Twins"));
      word = lib.addBook(twins, QStringLiteral("Report"), QByteArray("PK word"),
                         QStringLiteral("docx"));
      pdf = lib.addBook(twins, QStringLiteral("Report"), QByteArray("%PDF-1.4"),
                        QStringLiteral("pdf"));
      inner = lib.addClass(twins, QStringLiteral("Inner"));
      lib.addBook(inner, QStringLiteral("Note"), QByteArray("inner text"));
    }
    startOn({file});
  }
  platform::ui::ListItem* row(qint32 id) const {
    return bookList()->find(QString::number(id) + QStringLiteral("id"));
  }
  // The small picture the list shows beside the book's title.
  QIcon iconOf(qint32 id) const {
    return bookList()->indexOf(row(id)).data(Qt::DecorationRole).value<QIcon>();
  }
  qint32 twins = 0;
  qint32 word = 0;
  qint32 pdf = 0;
  qint32 inner = 0;
};

TEST_F(BrowserBookListTest, RowsShowTheirFormatsPictureUnderNamedColumns) {
  startOnTwins();
  click(twins);
  ASSERT_TRUE(bookList()->isVisible());
  QStringList headers;
  for (int i = 0; i < bookList()->model()->columnCount(); ++i)
    headers << bookList()->model()->headerData(i, Qt::Horizontal).toString();
  EXPECT_EQ(headers, (QStringList{"Title", "Size(K)", "Doc Type", "Date LastUpdated", "Ziped"}));
  ASSERT_NE(row(word), nullptr);
  ASSERT_NE(row(pdf), nullptr);
  ASSERT_NE(row(inner), nullptr);
  EXPECT_EQ(bookList()->indexOf(row(word), 2).data().toString(), QStringLiteral("docx"));
  const QImage wordPicture = pictureOf(iconOf(word));
  const QImage pdfPicture = pictureOf(iconOf(pdf));
  const QImage classPicture = pictureOf(iconOf(inner));
  ASSERT_FALSE(wordPicture.isNull());
  ASSERT_FALSE(pdfPicture.isNull());
  ASSERT_FALSE(classPicture.isNull());
  EXPECT_NE(wordPicture, pdfPicture);
  EXPECT_NE(classPicture, pdfPicture);

  // The size column sorts as numbers, by its header's tag.
  form->ListView1_ColumnClick(1);
  EXPECT_EQ(bookList()->sortKey(), 1);
}

// The arrow keys only move the tree's selection; Enter shows it.
TEST_F(BrowserLibraryTest, EnterInTheTreeShowsWhatTheArrowsSelected) {
  startOn({makeLibrary()});
  click(kClassA);
  ASSERT_EQ(form->bookView().lastShownId(), kClassA);
  tree()->setFocus();
  QTest::keyClick(tree(), Qt::Key_Down);
  EXPECT_EQ(selectedId(), kUtf8Book);
  EXPECT_EQ(form->bookView().lastShownId(), kClassA);
  EXPECT_FALSE(text()->isVisible());

  QTest::keyClick(tree(), Qt::Key_Return);
  EXPECT_EQ(form->bookView().lastShownId(), kUtf8Book);
  EXPECT_TRUE(text()->isVisible());
  EXPECT_EQ(text()->Text(), kUtf8Text);
  QTest::keyClick(tree(), Qt::Key_Down);
  QTest::keyClick(tree(), Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(form->bookView().lastShownId(), kGbBook);
  EXPECT_EQ(text()->Text(), kGbText);
}

// Enter on a book of the list shows it as a double click does, on a class
// opens it as a click does.
TEST_F(BrowserBookListTest, EnterInTheBookListShowsABookAndOpensAClass) {
  startOnTwins();
  click(kRoot);
  bookList()->setCurrentItem(row(twins));
  QTest::keyClick(bookList(), Qt::Key_Return);
  EXPECT_EQ(selectedId(), twins);
  EXPECT_EQ(bookList()->tag(), QString::number(twins));
  ASSERT_NE(row(inner), nullptr);

  click(inner);
  const qint32 note = nodeKeyId(bookList()->item(1)->key());
  bookList()->setCurrentItem(row(note));
  QTest::keyClick(bookList(), Qt::Key_Return);
  EXPECT_EQ(selectedId(), note);
  EXPECT_TRUE(text()->isVisible());
  EXPECT_EQ(text()->Text(), QStringLiteral("inner text"));
}

TEST_F(BrowserLibraryTest, EnterInTheSearchListGoesToTheHit) {
  startOn({makeLibrary()});
  click(kRoot);
  child<QLineEdit>(QStringLiteral("Text1"))->setText(QStringLiteral("D"));
  child<QComboBox>(QStringLiteral("Combo4"))->setCurrentText(QStringLiteral("Search Title"));
  form->Combo4_Click();
  auto* results = child<toolkit::ReportListView>(QStringLiteral("ListView2"));
  ASSERT_EQ(results->count(), 1);
  results->setCurrentItem(results->item(1));
  results->item(1)->setSelected(true);
  QTest::keyClick(results, Qt::Key_Return);
  EXPECT_EQ(selectedId(), kDeepBook);
  EXPECT_TRUE(results->isVisible());
}

// A fresh home: two thirds of the screen each way, centred, in the
// desktop's font; at the window's design size the reading times of panel 2
// fit beside the history box.
TEST_F(BrowserLibraryTest, TheFirstWindowOpensAsTheManagersDoes) {
  startOn({});
  form->show();
  QApplication::processEvents();
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_EQ(form->size(), area.size() * 2 / 3);
  EXPECT_LE((form->geometry().center() - area.center()).manhattanLength(), 2);
  EXPECT_EQ(form->font(), QApplication::font());

  form->resize(platform::ui::twipsToPixels(QSize(12525, 7500)));
  QApplication::processEvents();

  auto* panel2 = child<QLabel>(QStringLiteral("Panel2"));
  auto* history = child<QComboBox>(QStringLiteral("Combo1"));
  const QString times = QStringLiteral("00:00:09/00:00:09");
  const int needed = QFontMetrics(panel2->font()).horizontalAdvance(times);
  const QRect shown(panel2->mapTo(form.get(), QPoint()), panel2->size());
  EXPECT_GE(shown.width(), needed);
  EXPECT_GE(history->x(), shown.x() + needed);
}

}  // namespace

}  // namespace browser
