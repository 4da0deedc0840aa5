/*
 * Checks what the viewer passes on to the windows around it: keys pressed in its controls, the
 * distance a splitter was dragged, and text selected in Office documents. Keys and distances
 * arrive through subscriptions and are recorded in the fixture's two lists. Explanations go to the
 * main window registered with toolkit::setMainForm, which here is an object local to the test, so
 * each such test unregisters it at its end. The drag, the dictionary and the explanation mode are
 * process-wide too, and TearDown ends or restores them.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QTest>

#include "foundation/mod_public.h"
#include "platform/docview/office_frame.h"
#include "platform/docview/pdf_control.h"
#include "platform/widgets/window_id.h"
#include "tests/viewers/dictionary_fixture.h"
#include "tests/viewers/viewer_fixture.h"
#include "toolkit/control_drag.h"
#include "toolkit/main_window.h"
#include "viewers/mod_explain.h"

namespace {

namespace drag = toolkit::drag;

// One recorded event. For a resize the value is the distance; for a key it is key * 10 + shift, so
// A with Ctrl is 65 * 10 + 2 = 652.
struct Raised {
  qint32 hwnd;
  qint32 value;
};

class ViewerEventsTest : public viewertest::ViewerTest {
 protected:
  void SetUp() override {
    ViewerTest::SetUp();
    m_savedMode = ModPublic::explainMode;
  }
  void TearDown() override {
    // The dragged widgets are local to a test, so a drag left over from a failed one must not
    // reach the next test.
    drag::cancelDrag();
    // The dictionary file lies in the test's temporary folder, so it is closed before the base
    // class cleans up.
    Mod解释::closeDictionary();
    ModPublic::explainMode = m_savedMode;
    ModPublic::explainPath.clear();
    ViewerTest::TearDown();
  }

  // The viewer on the host with its area at (110, 0), recording its
  // resize and keyDown events.
  CMediaShow& initRecording() {
    CMediaShow& v = init(11);
    v.setRect(110, 0, 300, 200);
    v.visiable(true);
    m_events.push_back(v.resize.subscribe([this](qint32 hwnd, qint32 sz, bool& handled) {
      resizes.push_back({hwnd, sz});
      // The flag arrives as false, and the recorder leaves it so.
      EXPECT_FALSE(handled);
    }));
    m_events.push_back(
        v.keyDown.subscribe([this](qint32 hwnd, qint16& key, qint16& shift, bool& handled) {
          keys.push_back({hwnd, key * 10 + shift});
          EXPECT_FALSE(handled);
        }));
    host.show();
    return v;
  }

  static void release(QWidget& over, QPoint p) {
    // The event goes straight to the widget, so the real mouse plays no part. The button released
    // is the left one, and the set of buttons still held is empty, as after a real release.
    QMouseEvent event(QEvent::MouseButtonRelease, p, over.mapToGlobal(p), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&over, &event);
  }

  std::vector<Raised> resizes;
  std::vector<Raised> keys;

 private:
  std::int16_t m_savedMode = 0;
  std::vector<platform::Subscription> m_events;
};

TEST_F(ViewerEventsTest, KeysOfTheContainerPictureAndTextViewersAreRaised) {
  CMediaShow& v = initRecording();
  const qint32 id = platform::ui::windowId(&host);
  QApplication::setActiveWindow(&host);
  // Keyboard focus is given only inside an active window, so the keys have to wait for the
  // activation.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
  for (const char* name : {"picture3", "picture1", "rt1"}) {
    keys.clear();
    // The control is shown before it gets the focus, since a hidden widget cannot hold it.
    v.setCtlOff(v.getControl(name));
    v.getControl(name)->setFocus();
    QTest::keyClick(v.getControl(name), Qt::Key_A, Qt::ControlModifier);
    // Ctrl goes down first, then A with Ctrl held.
    ASSERT_EQ(keys.size(), 2u) << name;
    EXPECT_EQ(keys[1].hwnd, id);
    EXPECT_EQ(keys[1].value, 65 * 10 + 2) << name;
  }
  keys.clear();
  for (const char* name : {"pdf1", "wmp1", "web1", "rm1", "dso1"}) {
    // A control that is not available here comes back as null and is skipped. Those that exist
    // take the key without raising keyDown.
    if (QWidget* control = v.getControl(name)) {
      v.setCtlOff(control);
      control->setFocus();
      QTest::keyClick(control, Qt::Key_A);
    }
  }
  EXPECT_TRUE(keys.empty());
}

TEST_F(ViewerEventsTest, ASplitterDroppedOnAViewerRaisesResizeWithTheDistance) {
  CMediaShow& v = initRecording();
  QWidget bar(&host);
  bar.setGeometry(100, 0, 6, 200);
  // The tag is what marks a widget as a splitter. The other widget below is dragged in the same
  // way without a tag and raises nothing.
  drag::setTag(bar, "splitter");
  QWidget other(&host);
  other.setGeometry(0, 300, 10, 10);
  const qint32 id = platform::ui::windowId(&host);
  // The bar's left is 100, the container's 110: a drop at x in the viewer
  // is 10 + x - oldxx to the right of the grab point.
  const struct {
    const char* site;
    float oldxx;
    int x;
    QWidget* dragged;
    std::optional<qint32> sz;
  } cases[] = {
      {"rt1", 3, 33, &bar, 40},
      {"picture3", 3, 33, &bar, 40},
      {"rt1", 3, 0, &bar, 7},
      {"rt1", 2.5, 33, &bar, 40},  // 40.5: halves to even
      {"rt1", 2.5, 34, &bar, 42},
      {"picture1", 3, 33, &bar, std::nullopt},
      {"rt1", 3, 33, &other, std::nullopt},
  };
  for (const auto& c : cases) {
    resizes.clear();
    v.setOldxx(c.oldxx);
    QWidget* site = v.getControl(c.site);
    // For the container itself no viewer is chosen, so that nothing lies over it where the bar is
    // dropped.
    v.setCtlOff(site == v.getControl("picture3") ? nullptr : site);
    // The point is cut to whole pixels, 2 for 2.5, but the distance comes from the value given to
    // setOldxx: with 2 the drop at 33 would give 41, not 40.
    drag::beginDrag(*c.dragged, QPoint(static_cast<int>(c.oldxx), 5));
    release(*site, QPoint(c.x, 20));
    // The release ends the drag in each row, whether or not a resize was raised.
    EXPECT_EQ(drag::draggedControl(), nullptr) << c.site;
    if (c.sz) {
      ASSERT_EQ(resizes.size(), 1u) << c.site << " " << c.x;
      EXPECT_EQ(resizes[0].hwnd, id);
      EXPECT_EQ(resizes[0].value, *c.sz) << c.site << " " << c.x;
    } else {
      EXPECT_TRUE(resizes.empty()) << c.site;
    }
  }
}

// A main window that offers showExplain1 and records its calls.
class ExplainingMain : public toolkit::MainWindow {
 public:
  int windowId() const override { return platform::ui::windowId(&window); }
  bool showExplain1(const QString& nr, int x, int y) override {
    calls.push_back({nr, QPoint(x, y)});
    return true;
  }
  QWidget window;
  std::vector<std::pair<QString, QPoint>> calls;
};

TEST_F(ViewerEventsTest, OfficeSelectionsHandTheirExplanationToTheMainWindow) {
  CMediaShow& v = init(1);
  ExplainingMain main;
  main.window.setGeometry(50, 60, 400, 300);
  main.window.show();
  toolkit::setMainForm(&main);
  QCursor::setPos(main.window.mapToGlobal(QPoint(30, 40)));
  // Read back from the cursor instead of assumed to be (30, 40), because a platform may place the
  // pointer differently or not move it.
  const QPoint pointer = main.window.mapFromGlobal(QCursor::pos());

  // Without a dictionary nothing is explained: an empty text at (0, 0).
  ModPublic::explainMode = 2;
  v.wordApp_WindowSelectionChange("hello world");
  v.pptApp_WindowSelectionChange("  walk  ");
  ASSERT_EQ(main.calls.size(), 2u);
  EXPECT_EQ(main.calls[0], std::pair(QString(), QPoint(0, 0)));
  EXPECT_EQ(main.calls[1], std::pair(QString(), QPoint(0, 0)));

  ModPublic::explainPath = dir();
  viewertest::buildDictionary(path("wordDictionary.mdb"));
  // Opened after the path is set and the file is built, since both are needed to find the words.
  Mod解释::openDictionary();
  main.calls.clear();
  // The Word handler looks up the first word only, so this asks for "sing". The PowerPoint handler
  // trims the text and looks up all of it. A word that is not in the dictionary is still reported,
  // with a text saying so.
  v.wordApp_WindowSelectionChange(" sing a song");
  v.pptApp_WindowSelectionChange(" 中文 ");
  v.pptApp_WindowSelectionChange("zzz");
  ASSERT_EQ(main.calls.size(), 3u);
  EXPECT_EQ(main.calls[0], std::pair(QString("【sing】\r\nto make music"), pointer));
  EXPECT_EQ(main.calls[1], std::pair(QString("【中文】\r\nzhongwen，Chinese"), pointer));
  EXPECT_EQ(main.calls[2], std::pair(QString("【zzz】\r\nNo explain!"), pointer));

  // Nothing is asked without explanations or without words.
  main.calls.clear();
  v.pptApp_WindowSelectionChange("    ");
  v.wordApp_WindowSelectionChange(" \r\n ");
  // Mode 0 switches explanations off, so even a word the dictionary holds leads to no call.
  ModPublic::explainMode = 0;
  v.wordApp_WindowSelectionChange("sing");
  v.pptApp_WindowSelectionChange("sing");
  EXPECT_TRUE(main.calls.empty());

  // A main window without the member, or none, ends it silently.
  ModPublic::explainMode = 1;
  toolkit::MainWindow plain;
  toolkit::setMainForm(&plain);
  v.wordApp_WindowSelectionChange("sing");
  toolkit::setMainForm(nullptr);
  v.pptApp_WindowSelectionChange("sing");
  // The recorder is no longer registered at this point, so the two calls above only have to return
  // without a main window that can take them.
  EXPECT_TRUE(main.calls.empty());
}

// Text selected in the Office frame's view is looked up by the kind of the
// document shown: a Word document's first word, a PowerPoint document's
// whole text; other Office formats look nothing up.
TEST_F(ViewerEventsTest, TextSelectedInAnOfficeDocumentIsExplainedByItsKind) {
  // On the PATH before init, because the Office control is looked for when the viewer starts.
  useOfficeStandIn();
  CMediaShow& v = init(1, {});
  v.setRect(0, 0, 500, 400);
  host.show();
  ExplainingMain main;
  main.window.setGeometry(50, 60, 400, 300);
  toolkit::setMainForm(&main);
  const QPoint pointer = main.window.mapFromGlobal(QCursor::pos());
  ModPublic::explainMode = 1;
  ModPublic::explainPath = dir();
  viewertest::buildDictionary(path("wordDictionary.mdb"));
  Mod解释::openDictionary();

  const struct {
    const char* format;
    const char* looked;  // null: nothing looked up
  } cases[] = {{"doc", "Page"}, {"ppt", "Page 1"}, {"xls", nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    const QString format = QString::fromLatin1(c.format);
    const QString file = writeFile(QStringLiteral("book.") + format, "a document");
    ASSERT_TRUE(v.showfile(file, format)) << messages().join(u'\n').toStdString();
    auto* frame =
        static_cast<platform::docview::OfficeFrame*>(v.getControl(QStringLiteral("dso1")));
    platform::docview::PdfControl* pdf = frame->pdfView();
    const QRectF text = pdf->document()->getAllText(0).boundingRectangle();
    main.calls.clear();
    // Runs from one point inside the left edge of the page's text to one point inside the right
    // edge, at half its height, so the whole line is selected. The same selection gives "Page" for
    // doc and "Page 1" for ppt.
    pdf->selectBetween(pdf->viewportPointOf(0, QPointF(text.left() + 1, text.center().y())),
                       pdf->viewportPointOf(0, QPointF(text.right() - 1, text.center().y())));
    if (!c.looked) {
      EXPECT_TRUE(main.calls.empty());
      continue;
    }
    ASSERT_EQ(main.calls.size(), 1u);
    EXPECT_EQ(pdf->selectedText().trimmed(), QStringLiteral("Page 1"));
    // Only the heading is compared. It names the text that was looked up, while what follows
    // depends on the dictionary's contents.
    EXPECT_TRUE(main.calls[0].first.startsWith(QStringLiteral("【") + QString::fromUtf8(c.looked) +
                                               QStringLiteral("】\r\n")))
        << main.calls[0].first.toStdString();
    EXPECT_EQ(main.calls[0].second, pointer);
  }
  toolkit::setMainForm(nullptr);
}

}  // namespace
