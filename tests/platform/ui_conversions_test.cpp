/*
 * Checks the conversions between Qt's values and Windows-style ones: twips, colour numbers,
 * virtual key codes and shift masks, along with text contrast and the formats that dragged data
 * travels in. Most tests run a table of known pairs, and where a conversion has an inverse they
 * check that too. Some mappings lose information, since several Qt keys share one code and twips
 * are rounded to whole pixels, so not every value can be expected to come back. The drag tests
 * write and read through the same QMimeData, then read data laid out as another program might send
 * it.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QPalette>

#include "platform/window_services/colorref.h"
#include "platform/window_services/contrast.h"
#include "platform/window_services/drag_formats.h"
#include "platform/window_services/twips.h"
#include "platform/window_services/virtual_keys.h"

namespace ui = platform::ui;

namespace {

TEST(TwipsTest, FifteenTwipsToAPixel) {
  // Results go to the nearest pixel, not towards zero: 7 / 15 is 0.47 and gives 0, 8 / 15 is 0.53
  // and gives 1, and -8 gives -1.
  const struct {
    double twips;
    int pixels;
  } cases[] = {{1440, 96}, {15, 1}, {0, 0},   {7, 0},     {8, 1},
               {22, 1},    {23, 2}, {-8, -1}, {3000, 200}};
  for (const auto& c : cases) {
    EXPECT_EQ(ui::twipsToPixels(c.twips), c.pixels) << c.twips;
  }
  // This direction is exact, so pixels survive a trip through twips; 22 twips do not, as they
  // become 1 pixel and then 15 twips.
  EXPECT_EQ(ui::pixelsToTwips(96), 1440);
  // Position and size are each divided by 15: 150 and 300 give 10 and 20, 3000 by 1440 gives 200
  // by 96.
  EXPECT_EQ(ui::twipsToPixels(QRect(150, 300, 3000, 1440)), QRect(10, 20, 200, 96));
  EXPECT_EQ(ui::pixelsToTwips(QRect(10, 20, 200, 96)), QRect(150, 300, 3000, 1440));
  EXPECT_EQ(ui::pixelsToTwips(QSize(3, 4)), QSize(45, 60));
}

TEST(ColorRefTest, RedIsInTheLowByte) {
  // The bytes run blue, green, red from high to low, the reverse of the usual RGB notation:
  // 0x123456 has red 0x56, green 0x34 and blue 0x12.
  const struct {
    ui::ColorRef ref;
    QColor color;
  } cases[] = {
      {0x0000FF, QColor(255, 0, 0)},
      {0x00FF00, QColor(0, 255, 0)},
      {0xFF0000, QColor(0, 0, 255)},
      {0x123456, QColor(0x56, 0x34, 0x12)},
      {0xFFFFC0, QColor(0xC0, 0xFF, 0xFF)},
      {0xEC93BD, QColor(0xBD, 0x93, 0xEC)},
      {0, QColor(0, 0, 0)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ui::colorFromColorRef(c.ref), c.color) << std::hex << c.ref;
    EXPECT_EQ(ui::colorRefFromColor(c.color), c.ref) << std::hex << c.ref;
  }
  EXPECT_EQ(ui::colorFromColorRef(0x01123456), QColor(0x56, 0x34, 0x12)) << "high byte ignored";
  // The alpha of 4 must not reach the high byte, which a colour number leaves at zero.
  EXPECT_EQ(ui::colorRefFromColor(QColor(1, 2, 3, 4)), 0x030201) << "alpha dropped";
}

TEST(ColorRefTest, NotSetMeansLeaveAsIs) {
  // An invalid QColor and kColorNotSet stand for each other. Black cannot take that part, because
  // 0 is a real colour.
  EXPECT_FALSE(ui::colorFromColorRef(ui::kColorNotSet).isValid());
  EXPECT_EQ(ui::colorRefFromColor(QColor()), ui::kColorNotSet);
  EXPECT_FALSE(ui::colorFromOle(ui::kColorNotSet).isValid());
}

TEST(ColorRefTest, SystemColoursComeFromThePalette) {
  const QPalette p = QGuiApplication::palette();
  // With the top bit set, the low part is an index to a system colour and not a colour itself. An
  // index with no palette role, such as 0x19 below, gives an invalid colour; without the top bit
  // the number is read as in colorFromColorRef().
  EXPECT_EQ(ui::colorFromOle(static_cast<ui::ColorRef>(0x80000005)), p.color(QPalette::Base));
  EXPECT_EQ(ui::colorFromOle(static_cast<ui::ColorRef>(0x8000000F)), p.color(QPalette::Button));
  EXPECT_EQ(ui::colorFromOle(static_cast<ui::ColorRef>(0x80000012)), p.color(QPalette::ButtonText));
  EXPECT_FALSE(ui::colorFromOle(static_cast<ui::ColorRef>(0x80000019)).isValid());
  EXPECT_EQ(ui::colorFromOle(0x0000FF), QColor(255, 0, 0));
}

TEST(ColorRefTest, ContrastRatiosOfKnownPairs) {
  // The lighter luminance plus 0.05 is divided by the darker plus 0.05, so white and black give
  // 1.05 / 0.05 = 21, and the order of the arguments does not matter.
  EXPECT_NEAR(ui::contrastRatio(Qt::black, Qt::white), 21.0, 0.01);
  EXPECT_NEAR(ui::contrastRatio(Qt::white, Qt::black), 21.0, 0.01);
  // This grey falls just short of the 4.5 that readableOn() has to reach.
  EXPECT_NEAR(ui::contrastRatio(QColor(0x77, 0x77, 0x77), Qt::white), 4.48, 0.01);
  EXPECT_NEAR(ui::contrastRatio(Qt::red, Qt::red), 1.0, 1e-9);
}

// A colour unreadable on its background keeps its hue and moves away from
// the background's lightness until it reads at 4.5:1; a readable one stays.
TEST(ColorRefTest, TextColoursAreMadeReadableOnTheirBackground) {
  const QColor lightCyan(0xC0, 0xFF, 0xFF);  // the library node's &HFFFFC0
  const struct {
    QColor fore;
    QColor back;
    // Whether the colour already reads well enough and must come back unchanged.
    bool kept;
  } cases[] = {
      {lightCyan, Qt::white, false},
      {Qt::green, Qt::white, false},
      {lightCyan, Qt::black, true},
      {Qt::green, Qt::black, true},
      {Qt::black, Qt::white, true},
      {QColor(0x00, 0x00, 0x44), Qt::white, true},
      {Qt::darkBlue, Qt::black, false},
      {Qt::gray, QColor(0x80, 0x80, 0x80), false},
      {lightCyan, QColor(0xF0, 0xF0, 0xF0), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fore.name().toStdString() + " on " + c.back.name().toStdString());
    const QColor readable = ui::readableOn(c.fore, c.back);
    // On the middle grey 0x808080 white reaches only about 3.95 while black reaches about 5.3, so
    // a text colour slightly lighter than that background still has to be made darker.
    EXPECT_GE(ui::contrastRatio(readable, c.back), 4.5);
    EXPECT_EQ(readable == c.fore, c.kept);
    // Greys, black and white have no hue to compare. Elsewhere 2 degrees are allowed for rounding
    // in the conversion to and from HSL.
    if (c.fore.hslSaturation() > 0 && readable != Qt::black && readable != Qt::white) {
      EXPECT_NEAR(readable.hslHue(), c.fore.hslHue(), 2);
    }
  }
}

TEST(VirtualKeyTest, QtKeysGetWindowsCodes) {
  const struct {
    int qtKey;
    // Tells keys apart that share a Qt code: Key_0 is 48 on the main block and 0x60 on the keypad.
    // Home is 36 on both.
    bool keypad;
    // A shifted character gives the code of the key it is typed with, so "!" is 49, the code of
    // "1", and Backtab is 9 like Tab. 0 means that the key has no code.
    int vk;
  } cases[] = {
      {Qt::Key_A, false, 65},          {Qt::Key_S, false, 83},         {Qt::Key_Z, false, 90},
      {Qt::Key_0, false, 48},          {Qt::Key_9, false, 57},         {Qt::Key_Escape, false, 27},
      {Qt::Key_Return, false, 13},     {Qt::Key_Enter, true, 13},      {Qt::Key_Space, false, 32},
      {Qt::Key_Backspace, false, 8},   {Qt::Key_Tab, false, 9},        {Qt::Key_Backtab, false, 9},
      {Qt::Key_PageUp, false, 33},     {Qt::Key_PageDown, false, 34},  {Qt::Key_End, false, 35},
      {Qt::Key_Home, false, 36},       {Qt::Key_Left, false, 37},      {Qt::Key_Up, false, 38},
      {Qt::Key_Right, false, 39},      {Qt::Key_Down, false, 40},      {Qt::Key_Insert, false, 45},
      {Qt::Key_Delete, false, 46},     {Qt::Key_F1, false, 112},       {Qt::Key_F12, false, 123},
      {Qt::Key_Shift, false, 16},      {Qt::Key_Control, false, 17},   {Qt::Key_Alt, false, 18},
      {Qt::Key_0, true, 0x60},         {Qt::Key_5, true, 0x65},        {Qt::Key_Plus, true, 0x6B},
      {Qt::Key_Minus, true, 0x6D},     {Qt::Key_Asterisk, true, 0x6A}, {Qt::Key_Slash, true, 0x6F},
      {Qt::Key_Period, true, 0x6E},    {Qt::Key_Home, true, 36},       {Qt::Key_Exclam, false, 49},
      {Qt::Key_ParenRight, false, 48}, {Qt::Key_Colon, false, 0xBA},   {Qt::Key_Minus, false, 0xBD},
      {Qt::Key_unknown, false, 0},     {Qt::Key_Eacute, false, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ui::virtualKeyFromQt(c.qtKey, c.keypad), c.vk)
        << std::hex << c.qtKey << (c.keypad ? " keypad" : "");
  }
}

TEST(VirtualKeyTest, CodesLeadBackToTheirKey) {
  // The trip starts from the code because the other way is not unique: Return and Enter both give
  // 13, and only one of them can come back.
  for (int vk = 1; vk < 256; ++vk) {
    const int qtKey = ui::qtKeyFromVirtualKey(vk);
    if (qtKey == Qt::Key_unknown) continue;
    // The Qt key alone does not say that a digit or operator came from the keypad, so the flag is
    // rebuilt from the code's range.
    const bool keypad = vk >= 0x60 && vk <= 0x6F;
    EXPECT_EQ(ui::virtualKeyFromQt(qtKey, keypad), vk) << std::hex << vk;
  }
  // The loop skips codes without a key and would pass if all were unknown; these fixed pairs rule
  // that out.
  EXPECT_EQ(ui::qtKeyFromVirtualKey(27), Qt::Key_Escape);
  EXPECT_EQ(ui::qtKeyFromVirtualKey(90), Qt::Key_Z);
  EXPECT_EQ(ui::qtKeyFromVirtualKey(0xFF), Qt::Key_unknown);
}

TEST(VirtualKeyTest, ShiftMaskOfKeyEvents) {
  using M = Qt::KeyboardModifier;
  const struct {
    QEvent::Type type;
    int key;
    Qt::KeyboardModifiers modifiers;
    int vk;
    // Shift adds 1, Control 2 and Alt 4, so all three give 7; Meta adds nothing. For a modifier's
    // own key the event type decides its bit, whatever the modifiers say: pressing Control with
    // Shift held gives 2 + 1 = 3, and releasing Alt with Control held leaves 2.
    int mask;
  } cases[] = {
      {QEvent::KeyPress, Qt::Key_S, M::NoModifier, 83, 0},
      {QEvent::KeyPress, Qt::Key_S, M::ShiftModifier, 83, 1},
      {QEvent::KeyPress, Qt::Key_Z, M::ControlModifier, 90, 2},
      {QEvent::KeyPress, Qt::Key_Z, M::AltModifier, 90, 4},
      {QEvent::KeyPress, Qt::Key_Z, M::ControlModifier | M::AltModifier | M::ShiftModifier, 90, 7},
      {QEvent::KeyPress, Qt::Key_Z, M::MetaModifier, 90, 0},
      {QEvent::KeyPress, Qt::Key_5, M::KeypadModifier, 0x65, 0},
      // The modifier key itself: held while going down, not held coming up.
      {QEvent::KeyPress, Qt::Key_Shift, M::NoModifier, 16, 1},
      {QEvent::KeyPress, Qt::Key_Shift, M::ShiftModifier, 16, 1},
      {QEvent::KeyRelease, Qt::Key_Shift, M::ShiftModifier, 16, 0},
      {QEvent::KeyPress, Qt::Key_Control, M::ShiftModifier, 17, 3},
      {QEvent::KeyRelease, Qt::Key_Alt, M::AltModifier | M::ControlModifier, 18, 2},
  };
  for (const auto& c : cases) {
    const QKeyEvent event(c.type, c.key, c.modifiers);
    EXPECT_EQ(ui::virtualKeyOf(event), c.vk) << std::hex << c.key;
    EXPECT_EQ(ui::shiftMaskOf(event), c.mask) << std::hex << c.key << " " << c.modifiers;
  }
}

TEST(DragFormatsTest, TextTravelsAsPlainText) {
  QMimeData data;
  EXPECT_FALSE(ui::hasDragText(data));
  ui::setDragText(data, QStringLiteral("书名 title"));
  // The format is checked by name because a writer and reader that agreed on some private format
  // would pass the other checks, yet other programs could not read the text.
  EXPECT_TRUE(data.hasFormat(QStringLiteral("text/plain")));
  EXPECT_TRUE(ui::hasDragText(data));
  EXPECT_EQ(ui::dragText(data), QStringLiteral("书名 title"));
}

TEST(DragFormatsTest, FileListsTravelAsUriLists) {
  // The names hold characters with a meaning in addresses. The "%20" in the second is part of the
  // file name, so it has to be escaped on the way out and must not come back as a space.
  const QStringList paths = {QStringLiteral("/home/u/书 库.ebl"),
                             QStringLiteral("/tmp/a#b%20c.txt"), QStringLiteral("/tmp/folder")};
  QMimeData data;
  EXPECT_FALSE(ui::hasDragFiles(data));
  ui::setDragFiles(data, paths);
  EXPECT_TRUE(data.hasFormat(QStringLiteral("text/uri-list")));
  EXPECT_TRUE(ui::hasDragFiles(data));
  EXPECT_EQ(ui::dragFiles(data), paths);

  // A list that comes from elsewhere, with an address that is no file.
  QMimeData mixed;
  mixed.setData(QStringLiteral("text/uri-list"),
                "file:///tmp/x%20y.txt\r\nhttp://example.com/a\r\nfile:///tmp/z\r\n");
  // The web address is left out without ending the list, and "%20" in a real address does become a
  // space.
  EXPECT_EQ(ui::dragFiles(mixed), (QStringList{"/tmp/x y.txt", "/tmp/z"}));

  QMimeData onlyWeb;
  onlyWeb.setUrls({QUrl(QStringLiteral("https://example.com/"))});
  // A list of addresses is not enough: at least one of them has to be a local file.
  EXPECT_FALSE(ui::hasDragFiles(onlyWeb));
}

TEST(DragFormatsTest, PicturesTravelAsImageData) {
  QImage picture(4, 3, QImage::Format_RGB32);
  picture.fill(QColor(10, 20, 30));
  QMimeData data;
  EXPECT_FALSE(ui::hasDragPicture(data));
  EXPECT_TRUE(ui::dragPicture(data).isNull());
  ui::setDragPicture(data, picture);
  EXPECT_TRUE(ui::hasDragPicture(data));
  EXPECT_EQ(ui::dragPicture(data), picture);

  // Another program may offer only encoded bytes.
  QByteArray png;
  QBuffer buffer(&png);
  // The image writer needs an open device; the bytes land in png, which must outlive the buffer.
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(picture.save(&buffer, "PNG"));
  QMimeData encoded;
  encoded.setData(QStringLiteral("image/png"), png);
  EXPECT_TRUE(ui::hasDragPicture(encoded));
  // PNG loses no pixels, but the decoder chooses its own pixel format, so the format is made equal
  // before comparing.
  EXPECT_EQ(ui::dragPicture(encoded).convertToFormat(QImage::Format_RGB32), picture);
}

}  // namespace
