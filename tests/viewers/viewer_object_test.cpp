/*
 * Checks how the viewer object makes, names, finds, places and shows its controls, and where it
 * reports the ones it lacks. A control's object name is a base name followed by the instance
 * number, while getControl takes the base name alone. The number also decides the reporting: below
 * ten a message box is used, from ten up a message to the host. Some controls are made by initCls
 * and others by their first request, so the order of requests in a test matters.
 */
#include <gtest/gtest.h>

#include <QStyle>

#include "platform/docview/media_control.h"
#include "platform/docview/web_control.h"
#include "platform/widgets/window_id.h"
#include "tests/viewers/viewer_fixture.h"
#include "toolkit/picture_box.h"

namespace viewertest {
namespace {

using platform::docview::ControlKind;

// Flash has no entry here: the tests that use this list expect its text in the log at each start.
const std::vector<ControlKind> kAllMissing = {ControlKind::Pdf, ControlKind::MediaPlayer,
                                              ControlKind::RealPlayer, ControlKind::OfficeFrame};

const QString kPdfText = QStringLiteral(
    "PDF viewer not found! You need install libqt6pdfwidgets6 to browse docs with PDF type.");
const QString kFlashText = QStringLiteral(
    "Flash player not found! Flash movies can not be shown on this system (swf type).");
const QString kMediaText = QStringLiteral(
    "Media player not found! You need install gstreamer1.0-plugins-good and gstreamer1.0-libav "
    "to browse docs with wmp type.");
const QString kRmText = QStringLiteral(
    "Media player not found! You need install gstreamer1.0-plugins-good and gstreamer1.0-libav "
    "to browse docs with rm type.");
const QString kOfficeText = QStringLiteral(
    "Office viewer not found! You need install LibreOffice (libreoffice-writer-nogui, "
    "libreoffice-calc-nogui, libreoffice-impress-nogui) to browse docs with office type.");

TEST_F(ViewerTest, ControlsAreNamedByTheInstanceNumberAndStartHidden) {
  CMediaShow& v = init(11, {ControlKind::OfficeFrame});
  // The name is "Picture3" followed by the instance number 11, and "picture1" becomes "picture111"
  // in the same way.
  auto* container = host.findChild<toolkit::PictureBox*>(QStringLiteral("Picture311"));
  ASSERT_NE(container, nullptr);
  EXPECT_EQ(container->parentWidget(), &host);
  auto* picture = container->findChild<toolkit::PictureBox*>(QStringLiteral("picture111"));
  ASSERT_NE(picture, nullptr);
  // The text box was created as a child of the host, and initCls has moved it into the container.
  EXPECT_EQ(text->parentWidget(), container);
  // The PDF view is made by its first request.
  EXPECT_EQ(container->findChild<QWidget*>(QStringLiteral("pdf111")), nullptr);
  QWidget* pdf = v.getControl(QStringLiteral("pdf1"));
  ASSERT_NE(pdf, nullptr);
  EXPECT_EQ(container->findChild<QWidget*>(QStringLiteral("pdf111")), pdf);
  auto* web = container->findChild<platform::docview::WebControl*>(QStringLiteral("Web111"));
  ASSERT_NE(web, nullptr);
  EXPECT_TRUE(web->currentPage().isEmpty());
  EXPECT_EQ(container->findChild<QWidget*>(QStringLiteral("FLASH111")), nullptr);
  EXPECT_EQ(container->findChild<QWidget*>(QStringLiteral("FramerControl111")), nullptr);

  EXPECT_TRUE(container->isHidden());
  for (QWidget* viewerControl : {static_cast<QWidget*>(picture), static_cast<QWidget*>(text), pdf,
                                 static_cast<QWidget*>(web)}) {
    EXPECT_TRUE(viewerControl->isHidden()) << viewerControl->objectName().toStdString();
  }
  EXPECT_EQ(v.currentControl(), nullptr);
  EXPECT_FALSE(v.docShow());
  EXPECT_EQ(v.hwnd(), platform::ui::windowId(&host));
}

TEST_F(ViewerTest, GetControlKnowsItsKeysWithoutCase) {
  CMediaShow& v = init(1, {ControlKind::OfficeFrame});
  prompter.boxes.clear();
  QWidget* container = host.findChild<QWidget*>(QStringLiteral("Picture31"));
  // The whole key has to match, with case ignored: "dso" is not taken as short for "dso1", and an
  // empty key finds nothing.
  const std::pair<const char*, QWidget*> cases[] = {
      {"Picture3", container},
      {"PICTURE3", container},
      {"picture3", container},
      {"picture1", container->findChild<QWidget*>(QStringLiteral("picture11"))},
      {"RT1", text},
      {"Web1", container->findChild<QWidget*>(QStringLiteral("Web11"))},
      {"dso1", nullptr},  // no Office here
      {"flash1", nullptr},
      {"dso", nullptr},
      {"", nullptr},
  };
  for (const auto& [key, control] : cases) {
    EXPECT_EQ(v.getControl(QString::fromLatin1(key)), control) << key;
  }
  // Kept out of the table because the view does not exist until it is asked for: a findChild made
  // while the table is built would give null. The second request must return the same widget and
  // not make another.
  QWidget* pdf = v.getControl(QStringLiteral("PDF1"));
  ASSERT_NE(pdf, nullptr);
  EXPECT_EQ(pdf, container->findChild<QWidget*>(QStringLiteral("pdf11")));
  EXPECT_EQ(v.getControl(QStringLiteral("pdf1")), pdf);
}

// The players are asked for as a media book's showing or a menu asks.
void askForThePlayers(CMediaShow& v) {
  // Three requests lead to two reports, one for wmp and one for rm. The showOK call has already
  // reported rm, so the getControl call after it stays quiet.
  EXPECT_EQ(v.getControl(QStringLiteral("wmp1")), nullptr);
  EXPECT_FALSE(v.showOK(QStringLiteral("rm")));
  EXPECT_EQ(v.getControl(QStringLiteral("rm1")), nullptr);
}

TEST_F(ViewerTest, MissingControlsBelowTenAreShownInABoxOncePerUser) {
  // PDF and Office at the start, the players when first asked for.
  CMediaShow& v = init(9, kAllMissing);
  // Two boxes at the start, for PDF and Office, become four once both players have been asked for.
  ASSERT_EQ(prompter.boxes.size(), 2u);
  askForThePlayers(v);
  ASSERT_EQ(prompter.boxes.size(), 4u);
  const QString expected[] = {kPdfText, kOfficeText, kMediaText, kRmText};
  for (std::size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(prompter.boxes[k].message, expected[k]);
    EXPECT_EQ(prompter.boxes[k].title, QStringLiteral("Alert!"));
    EXPECT_EQ(prompter.boxes[k].color, 0);
    EXPECT_EQ(prompter.boxes[k].ownerId, platform::ui::windowId(&host));
  }
  EXPECT_TRUE(messages().isEmpty());
  EXPECT_EQ(logLines(), QStringList{kFlashText});

  // The next start of the same user writes the texts to the log instead.
  prompter.boxes.clear();
  askForThePlayers(init(9, kAllMissing));
  EXPECT_TRUE(prompter.boxes.empty());
  // The log is not cleared between the two starts. Its first line is from the first start and the
  // other five are from the second, in the order in which the controls were found missing.
  EXPECT_EQ(logLines(),
            (QStringList{kFlashText, kPdfText, kFlashText, kOfficeText, kMediaText, kRmText}));
  EXPECT_TRUE(messages().isEmpty());
}

TEST_F(ViewerTest, MissingControlsFromTenUpGoToTheHostAsMessages) {
  // Ten is the first number that reports to the host, and nine, used above, is the last that opens
  // boxes. The Flash text goes to the log in both cases.
  askForThePlayers(init(10, kAllMissing));
  EXPECT_TRUE(prompter.boxes.empty());
  EXPECT_EQ(messages(), (QStringList{kPdfText, kOfficeText, kMediaText, kRmText}));
  EXPECT_EQ(logLines(), QStringList{kFlashText});
}

TEST_F(ViewerTest, LayoutGivesTheContainerItsWidthByInstanceAndEveryViewerTheArea) {
  // The two numbers lie on either side of the limit at which the container's width changes.
  for (const qint16 id : {9, 10}) {
    CMediaShow& v = init(id, {ControlKind::OfficeFrame});
    v.setRect(10, 20, 300, 200);
    auto* container = host.findChild<QWidget*>(QStringLiteral("Picture3") + QString::number(id));
    const int extent = container->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // For number 9 the container is wider than the area by a scroll bar less 4 pixels, so a bar of
    // 16 gives 312. For number 10 it is one pixel narrower, 299.
    EXPECT_EQ(container->geometry(), QRect(10, 20, id == 9 ? 300 + extent - 4 : 299, 200)) << id;
    for (const char* key : {"picture1", "rt1", "pdf1", "web1"}) {
      QWidget* control = v.getControl(QString::fromLatin1(key));
      ASSERT_NE(control, nullptr) << key;
      // The position is relative to the container, hence (0, 0), and the size is the area asked
      // for, not the container's own width.
      EXPECT_EQ(control->geometry(), QRect(0, 0, 300, 200)) << key;
    }
    // A layout while the container is hidden leaves its wallpaper to its
    // showing, which draws it at the size then.
    auto* box = static_cast<toolkit::PictureBox*>(container);
    EXPECT_TRUE(box->picture().isNull());
    host.show();
    v.visiable(true);
    EXPECT_FALSE(box->picture().isNull());
    v.setRect(10, 20, 320, 200);
    // Drawn again for the new size: it covers the whole container.
    EXPECT_GE(box->picture().width(), box->width());
    EXPECT_GE(box->picture().height(), box->height());
    // Hidden again before the next number, whose first layout is also to happen out of sight.
    host.hide();
    viewer.reset();
  }
}

TEST_F(ViewerTest, SetCtlOffShowsOneViewerAndStopsThePlayersOnlyWhenItChanges) {
  CMediaShow& v = init(11, {ControlKind::OfficeFrame});
  v.setRect(0, 0, 400, 300);
  v.visiable(true);
  auto* web = static_cast<platform::docview::WebControl*>(v.getControl(QStringLiteral("web1")));
  const QString page = writeFile(QStringLiteral("page.htm"), "<p>Hello</p>");
  v.setCtlOff(web);
  web->navigate(page);
  EXPECT_EQ(v.currentControl(), web);
  EXPECT_TRUE(v.ctlVisable(QStringLiteral("Web1")));

  // The visible viewer chosen again keeps its content.
  v.setCtlOff(web);
  // Choosing the viewer that is already shown is no change, so nothing is stopped. Choosing the
  // text box below is a change, and it empties the browser as well as hiding it.
  EXPECT_FALSE(web->currentPage().isEmpty());

  v.setCtlOff(text);
  EXPECT_TRUE(web->currentPage().isEmpty());
  EXPECT_TRUE(web->isHidden());
  EXPECT_FALSE(text->isHidden());

  // Null stands for no viewer at all: each control is hidden and none is current.
  v.setCtlOff(nullptr);
  EXPECT_EQ(v.currentControl(), nullptr);
  for (const char* key : {"picture1", "rt1", "pdf1", "web1", "wmp1", "rm1"}) {
    // The players may be unavailable on the machine running the test, so a null control is passed
    // over.
    if (QWidget* control = v.getControl(QString::fromLatin1(key))) {
      EXPECT_TRUE(control->isHidden()) << key;
    }
  }
  EXPECT_FALSE(v.ctlVisable(QStringLiteral("web1")));
  EXPECT_FALSE(v.pic1Visible());
}

TEST_F(ViewerTest, CtlVisableOfTheOfficeFrameIsWhetherADocumentIsShown) {
  useOfficeStandIn();
  CMediaShow& v = init(11);
  ASSERT_NE(v.getControl(QStringLiteral("dso1")), nullptr);
  // The Office control exists from the start, but without a document it does not count as visible.
  EXPECT_FALSE(v.ctlVisable(QStringLiteral("dso1")));
  EXPECT_FALSE(v.ctlVisable(QStringLiteral("nothing")));
  v.setRect(0, 0, 300, 200);
  const QString doc = writeFile(QStringLiteral("letter.doc"), "not really a document");
  // The format is given in capitals, so this also shows that its case does not matter.
  ASSERT_TRUE(v.showfile(doc, QStringLiteral("DOC")))
      << messages().join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(v.docShow());
  EXPECT_TRUE(v.ctlVisable(QStringLiteral("DSO1")));
  // Hiding the widget directly does not change the answer, because for this key it follows the
  // document and not the widget. Choosing another viewer does change it.
  v.getControl(QStringLiteral("dso1"))->hide();
  EXPECT_TRUE(v.ctlVisable(QStringLiteral("dso1")));
  v.setCtlOff(text);
  EXPECT_FALSE(v.ctlVisable(QStringLiteral("dso1")));
}

TEST_F(ViewerTest, StopVoiceWithoutPlayersAndReleaseKeepTheBoxes) {
  CMediaShow& v = init(11, kAllMissing);
  // With no player made there is nothing to stop, and the call must not make one just to stop it.
  v.stopVoice();
  EXPECT_EQ(v.getControl(QStringLiteral("wmp1")), nullptr);
  viewer.reset();
  // The fixture's text box lives inside this container and is handed to the next viewer by init,
  // so the container has to outlive the viewer. It remains a child of the host, which deletes it
  // in the end.
  EXPECT_NE(host.findChild<QWidget*>(QStringLiteral("Picture311")), nullptr);
  EXPECT_NE(host.findChild<QWidget*>(QStringLiteral("picture111")), nullptr);
  EXPECT_EQ(host.findChild<QWidget*>(QStringLiteral("pdf111")), nullptr);
  EXPECT_EQ(host.findChild<QWidget*>(QStringLiteral("Web111")), nullptr);
}

TEST_F(ViewerTest, AHostWithoutViewersStillAnswers) {
  CMediaShow v;
  v.initCls();  // no host window: nothing is made
  EXPECT_EQ(v.getControl(QStringLiteral("picture3")), nullptr);
  EXPECT_FALSE(v.pic1Visible());
  EXPECT_EQ(v.hwnd(), 0);
  // Without a host there is no container to place and no control to hide, so these calls only have
  // to return.
  v.setRect(0, 0, 10, 10);
  v.setCtlOff(nullptr);
}

}  // namespace
}  // namespace viewertest
