/*
 * Compares a line edit given to keepPanelPicture with an untouched one, pixel for pixel. The first
 * test grabs the parents of two Boxed widgets before and after the same change; the second has the
 * style draw the panel alone in chosen states. The two boxes are built alike, so a difference can
 * come from the kept panel alone.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QStyleOptionFrame>
#include <functional>
#include <vector>

#include "toolkit/kept_panel.h"

namespace toolkit {
namespace {

// The box as the window shows it: over a coloured parent, so the panel's
// rounded corners show what lies under them.
struct Boxed {
  QWidget parent;
  // Must follow parent: members are built in order and destroyed in reverse, so edit leaves its
  // parent before the parent would delete its children.
  QLineEdit edit{&parent};
  explicit Boxed(const QSize& size) {
    QPalette back = parent.palette();
    back.setColor(QPalette::Window, QColor(0xd0, 0x90, 0x40));
    parent.setPalette(back);
    parent.setAutoFillBackground(true);
    // Leaves a margin of 10 pixels all round: a 60 by 20 box sits at (10, 10) in an 80 by 40
    // parent.
    parent.resize(size + QSize(20, 20));
    edit.setGeometry(QRect(QPoint(10, 10), size));
    edit.setAlignment(Qt::AlignCenter);
    edit.setText(QStringLiteral("A title"));
  }
};

TEST(KeptPanel, TheBoxShowsTheSamePixelsAsAStockBox) {
  struct Case {
    const char* name;
    QSize size;
    std::function<void(QLineEdit&)> change;
  };
  const std::vector<Case> cases = {
      {"a wide title box", QSize(376, 26), [](QLineEdit&) {}},
      {"a narrow one", QSize(60, 20), [](QLineEdit&) {}},
      {"a new text", QSize(376, 26), [](QLineEdit& e) { e.setText(QStringLiteral("Another")); }},
      {"a new base colour", QSize(376, 26),
       [](QLineEdit& e) {
         QPalette palette = e.palette();
         palette.setColor(QPalette::Base, QColor(0x30, 0x60, 0x90));
         e.setPalette(palette);
       }},
      {"disabled", QSize(376, 26), [](QLineEdit& e) { e.setEnabled(false); }},
      {"read only", QSize(200, 30), [](QLineEdit& e) { e.setReadOnly(true); }},
      {"no frame", QSize(200, 30), [](QLineEdit& e) { e.setFrame(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Boxed kept(c.size);
    Boxed stock(c.size);
    keepPanelPicture(kept.edit);
    // Drawn once before the change, so a picture kept from before would show.
    EXPECT_EQ(kept.parent.grab().toImage(), stock.parent.grab().toImage());
    c.change(kept.edit);
    c.change(stock.edit);
    EXPECT_EQ(kept.parent.grab().toImage(), stock.parent.grab().toImage());
  }
}

// Focus and hover are states of the option; the style draws them as it
// would draw the box itself.
TEST(KeptPanel, EachStateOfThePanelIsDrawnAsTheStyleDrawsIt) {
  QLineEdit kept;
  QLineEdit stock;
  keepPanelPicture(kept);
  kept.resize(300, 24);
  stock.resize(300, 24);
  using S = QStyle::StateFlag;
  for (const QStyle::State state :
       {QStyle::State(S::State_Enabled), S::State_Enabled | S::State_HasFocus,
        S::State_Enabled | S::State_MouseOver, S::State_Enabled | S::State_Active,
        S::State_Enabled | S::State_Active | S::State_HasFocus, QStyle::State(S::State_None)}) {
    SCOPED_TRACE(int(state));
    const auto drawn = [state](QLineEdit& edit) {
      QStyleOptionFrame option;
      option.initFrom(&edit);
      // Set after initFrom, which fills in the widget's real state and would overwrite this one.
      option.state = state;
      option.lineWidth = edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit);
      // Off the origin, so a panel painted at (0, 0) regardless of the option would differ. The
      // 300 by 24 panel ends at 305 by 27, inside the 310 by 30 picture.
      option.rect.moveTo(5, 3);
      QImage picture(310, 30, QImage::Format_ARGB32_Premultiplied);
      picture.fill(QColor(0x20, 0xa0, 0x60));
      QPainter painter(&picture);
      edit.style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, &edit);
      painter.end();
      return picture;
    };
    EXPECT_EQ(drawn(kept), drawn(stock));
    EXPECT_EQ(drawn(kept), drawn(stock)) << "from the kept picture";
  }
}

}  // namespace
}  // namespace toolkit
