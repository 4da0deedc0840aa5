#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QScrollBar>

#include "platform/window_services/prompter.h"
#include "tests/support/scripted_prompter.h"
#include "tests/viewers/picture_library.h"
#include "toolkit/main_window.h"
#include "toolkit/picture_box.h"
#include "viewers/picture_browser.h"

namespace viewertest {

using viewers::Formtree图像浏览;

// A main window that records what the browser asks of it.
class FakeMain : public toolkit::MainWindow {
 public:
  // Returns true as if the book had been shown, so the caller takes its success path; the request
  // is kept in gone.
  std::optional<bool> gotoBookID(std::int32_t id, bool showit) override {
    gone.emplace_back(id, showit);
    return true;
  }
  std::vector<std::pair<std::int32_t, bool>> gone;
};

// The scripted prompter, also keeping each message box's title and style.
class Prompter : public testsupport::ScriptedPrompter {
 public:
  int msgBox(const QString& prompt, int style, const QString& title) override {
    // Recorded before the scripted answer is fetched, so a box is kept whatever the script does
    // with it.
    boxes.push_back({prompt, style, title});
    return ScriptedPrompter::msgBox(prompt, style, title);
  }
  struct Box {
    QString prompt;
    int style;
    QString title;
  };
  std::vector<Box> boxes;
};

// The middle of a picture of c1 (blue under a white bar).
// The colours of the test pictures.
inline constexpr QRgb kRed = qRgb(200, 30, 30);
inline constexpr QRgb kGreen = qRgb(30, 200, 30);
inline constexpr QRgb kBlue = qRgb(30, 30, 200);
inline constexpr QRgb kYellow = qRgb(220, 220, 20);

// A colour close to `b`, as a JPEG keeps it.
inline bool nearColour(QColor a, QRgb b) {
  // Each channel may be off by less than 40. A decoded (190, 41, 35) still matches kRed, while
  // kYellow is 190 away in green. Two of the test colours differ by at least 170 in some channel,
  // so no colour matches both.
  const QColor c(b);
  return std::abs(a.red() - c.red()) < 40 && std::abs(a.green() - c.green()) < 40 &&
         std::abs(a.blue() - c.blue()) < 40;
}

inline bool isBlue(const QImage& picture) {
  if (picture.isNull()) return false;
  // Two thirds down lies below the white bar: a picture of 1000 by 400 is sampled at (500, 266).
  const QColor c = picture.pixelColor(picture.width() / 2, picture.height() * 2 / 3);
  return c.blue() > 150 && c.red() < 80 && c.green() < 80;
}

class PictureBrowserTest : public PictureLibraryTest {
 protected:
  // Library (root 1):
  //   Animals { a1, a2 (wide), note.txt, Cats { c1 } }, Empty {}, all { x1 }
  void SetUp() override {
    PictureLibraryTest::SetUp();
    animals = addClass(1, QStringLiteral("Animals"));
    a1 = addPicture(animals, QStringLiteral("a1"), {300, 200}, qRgb(200, 30, 30));
    a2 = addPicture(animals, QStringLiteral("a2"), {2000, 100}, qRgb(30, 200, 30));
    // A text among the pictures; the browser's list must pass over it.
    note = store.insertText(animals, QStringLiteral("note"), QStringLiteral("text"));
    cats = addClass(animals, QStringLiteral("Cats"));
    c1 = addPicture(cats, QStringLiteral("c1"), {1000, 400}, qRgb(30, 30, 200));
    empty = addClass(1, QStringLiteral("Empty"));
    allClass = addClass(1, QStringLiteral("all"));
    x1 = addPicture(allClass, QStringLiteral("x1"));
    // Both pointers refer to members of this fixture and are taken back in TearDown() before those
    // are destroyed.
    platform::ui::setPrompter(&prompter);
    toolkit::setMainForm(&main);
  }
  void TearDown() override {
    // Released while store, prompter and main window still exist.
    Formtree图像浏览::release();
    toolkit::setMainForm(nullptr);
    platform::ui::setPrompter(nullptr);
    PictureLibraryTest::TearDown();
  }

  Formtree图像浏览& open(const QString& lxName = QString(), qint32 btId = 0) {
    // The same instance on every call, so opening again reconfigures the browser instead of making
    // a second one.
    Formtree图像浏览& form = Formtree图像浏览::instance();
    form.setCbook(&store);
    form.setPicBackColor(0x00102030);
    form.setLxName(lxName);
    form.setBtId(btId);
    form.resize(800, 600);
    form.show();
    return form;
  }
  static Formtree图像浏览& form() { return Formtree图像浏览::instance(); }
  static QComboBox& combo() { return *form().findChild<QComboBox*>(QStringLiteral("Combo1")); }
  static QScrollBar& bar(const char* name = "HScroll1") {
    return *form().findChild<QScrollBar*>(QLatin1String(name));
  }
  static toolkit::PictureBox& view() {
    return *form().findChild<toolkit::PictureBox*>(QStringLiteral("Picture1"));
  }
  static void choose(const QString& entry) {
    // An entry that is not in the box gives index -1 and clears the choice. The click handler is
    // called directly afterwards, as a user's choice would do.
    combo().setCurrentIndex(combo().findText(entry));
    form().Combo1_Click();
  }
  static void command(const char* name) {
    form().popupMenu().findChild<QAction*>(QString::fromUtf8(name))->trigger();
  }
  std::vector<qint32> list() const {
    const auto& ids = Formtree图像浏览::instance().picIDs();
    // Positions in the browser count from 1 and slot 0 is unused, so it is skipped. An empty
    // vector has no slot 0 to skip and is handled apart.
    return ids.empty() ? std::vector<qint32>{} : std::vector<qint32>(ids.begin() + 1, ids.end());
  }

  Prompter prompter;
  FakeMain main;
  qint32 animals = 0, a1 = 0, a2 = 0, note = 0, cats = 0, c1 = 0, empty = 0, allClass = 0, x1 = 0;
};

}  // namespace viewertest
