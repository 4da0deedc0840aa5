/*
 * Takes a form's title bar away and puts it back through Modsysapi::showTitleBar, then checks that
 * flags, caption, place, size and visibility survive the round trip. While the bar is off, the
 * caption is kept in the form's kTagProperty, and it decides whether a bar can come back.
 */
#include "toolkit/modsysapi.h"

#include <gtest/gtest.h>

#include <QVariant>
#include <QWidget>

namespace {

TEST(ModsysapiTest, TheTitleBarComesBackWithItsCaptionAndButtons) {
  struct Case {
    Qt::WindowFlags flags;
    bool shown;
  };
  const Case cases[] = {
      {Qt::Window, true},
      {Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint,
       false},
      {Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint |
           Qt::WindowSystemMenuHint,
       true},
  };
  for (const Case& c : cases) {
    QWidget form(nullptr, c.flags);
    form.setWindowTitle(QStringLiteral("图片浏览"));
    form.setGeometry(120, 80, 500, 300);
    if (c.shown) form.show();
    // Qt may complete the flags a window is given, so the restored flags are compared with those
    // read from the form, not with c.flags.
    const Qt::WindowFlags made = form.windowFlags();
    const QPoint place = form.pos();

    Modsysapi::showTitleBar(form, false);
    Modsysapi::showTitleBar(form, false);  // a second removal keeps the kept caption
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(form.windowTitle(), QString());
    EXPECT_EQ(form.property(Modsysapi::kTagProperty).toString(), QStringLiteral("图片浏览"));
    EXPECT_EQ(form.pos(), place);
    EXPECT_EQ(form.size(), QSize(500, 300));
    // Changing window flags hides a widget in Qt, so a shown form must be shown again, and a
    // hidden one must stay hidden.
    EXPECT_EQ(form.isVisible(), c.shown);

    Modsysapi::showTitleBar(form, true);
    EXPECT_FALSE(form.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(form.windowFlags(), made);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("图片浏览"));
    EXPECT_EQ(form.pos(), place);
    EXPECT_EQ(form.size(), QSize(500, 300));
    EXPECT_EQ(form.isVisible(), c.shown);
  }
}

TEST(ModsysapiTest, AFormWithoutCaptionGetsNoTitleBarBack) {
  QWidget form;
  form.resize(300, 200);
  Modsysapi::showTitleBar(form, false);
  Modsysapi::showTitleBar(form, true);
  // With an empty caption there is nothing to restore, so the call with true leaves the form
  // frameless.
  EXPECT_TRUE(form.windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_EQ(form.windowTitle(), QString());
  // The panels stay as they are: nothing to hide them with on this system.
  Modsysapi::showTaskBar(false);
  Modsysapi::showTaskBar(false);
  Modsysapi::showTaskBar(true);
}

}  // namespace
