// The right-hand side's pane table and reading position driven alone, with
// no viewer object.

#include "browser/book_view.h"

#include <gtest/gtest.h>

#include "toolkit/rich_text_box.h"

namespace browser {

namespace {

class BookViewTest : public ::testing::Test {
 protected:
  BookViewTest() {
    surface.resize(400, 300);
    for (QWidget*& pane : panes) {
      pane = new QWidget(&surface);
      pane->hide();
    }
    view.setPanes({panes[0], panes[1], panes[2]});
    surface.show();
  }
  QList<bool> shown() const {
    return {panes[0]->isVisible(), panes[1]->isVisible(), panes[2]->isVisible()};
  }

  QWidget surface;
  QWidget* panes[3] = {};
  toolkit::RichTextBox text{&surface};
  QStringList messages;
  BookView view{text, [this](const QString& message) { messages << message; }};
};

// One pane at a time: showing one hides the others, null hides them all,
// and a pane deleted meanwhile is passed over.
TEST_F(BookViewTest, OnePaneOfTheTableShowsAtATime) {
  view.showPane(panes[1]);
  EXPECT_EQ(shown(), (QList<bool>{false, true, false}));
  view.showPane(panes[2]);
  EXPECT_EQ(shown(), (QList<bool>{false, false, true}));
  delete panes[0];
  panes[0] = new QWidget(&surface);
  view.showPane(nullptr);
  EXPECT_FALSE(panes[1]->isVisible());
  EXPECT_FALSE(panes[2]->isVisible());
}

// Without a viewer in front the reading position is 0 and setting one
// leaves the text box's caret alone.
TEST_F(BookViewTest, WithoutAViewerThePositionIsZero) {
  text.setText(QStringLiteral("some text to read"));
  text.setSelStart(5);
  EXPECT_EQ(view.readPos(), 0);
  EXPECT_TRUE(view.setReadPos(3));
  EXPECT_EQ(text.SelStart(), 5);
  EXPECT_TRUE(messages.isEmpty());
}

}  // namespace

}  // namespace browser
