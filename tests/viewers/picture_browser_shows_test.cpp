/*
 * Runs the shows of the picture window on a manual clock and compares the frames they draw with
 * expected lists. A test opens a class of pictures; run() then installs a frame hook, issues a
 * menu command and returns the recorded frames once that command has come back. A command does not
 * come back while its show is running, so stopping, nesting, hiding and closing are all done from
 * inside the hook. A hook that never ended its show would hang the test, which is why many runs
 * also carry a frame limit.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <QSlider>
#include <algorithm>

#include "platform/window_services/clock.h"
#include "platform/window_services/random.h"
#include "tests/viewers/picture_browser_fixture.h"

namespace {

using viewers::Formtree图像浏览;
using viewertest::PictureBrowserTest;

// A frame as the hook saw it.
struct ShowFrame {
  // The meaning depends on the show: the bar position for the slide show, the row for the blinds,
  // the opacity for the fade and the horizontal offset for a sideways move. The index is read from
  // the form at the same moment and can differ from the bar.
  std::int32_t value;
  std::int32_t index;
  QString caption;
};

using viewertest::kBlue;
using viewertest::kGreen;
using viewertest::kRed;
using viewertest::kYellow;
using viewertest::nearColour;

// The shows driven with a manual clock: pauses pass without sleeping, and a
// frame hook records the frames and stops or nests shows.
class PictureShowTest : public PictureBrowserTest {
 protected:
  // The four pictures have one colour each, so a single pixel tells which position is on the
  // canvas.
  void SetUp() override {
    PictureBrowserTest::SetUp();
    platform::ui::setClock(&clock);
    strip = addClass(1, QStringLiteral("Strip"));
    for (const auto& [title, colour] : {std::pair{"s1", kRed}, std::pair{"s2", kGreen},
                                        std::pair{"s3", kBlue}, std::pair{"s4", kYellow}})
      addPicture(strip, QString::fromLatin1(title), {200, 100}, colour);
  }
  // The window goes first, while the clock it runs on is still installed; the clock is a member of
  // this fixture and must be uninstalled before it is destroyed.
  void TearDown() override {
    Formtree图像浏览::release();
    platform::ui::setClock(nullptr);
    PictureBrowserTest::TearDown();
  }

  static QSlider& slider() { return *form().findChild<QSlider*>(QStringLiteral("Slider1")); }
  // Runs `menuItem` recording frames; `atFrame` runs at each with the count so far.
  using AtFrame = std::function<void(const std::vector<ShowFrame>&)>;
  // With `stopAt` 0 nothing here ends the show, so `atFrame` has to. The stop is only a request
  // made from within a frame: some shows still draw one frame after it, so the result can be
  // longer than `stopAt`.
  std::vector<ShowFrame> run(const char* menuItem, const AtFrame& atFrame = {}, size_t stopAt = 0) {
    std::vector<ShowFrame> frames;
    form().setFrameHook([&](std::int32_t value) {
      frames.push_back({value, form().currIndex(), form().windowTitle()});
      if (atFrame) atFrame(frames);
      if (stopAt != 0 && frames.size() >= stopAt) form().handleMenu(QStringLiteral("停止幻灯演示"));
    });
    command(menuItem);
    // The hook refers to the local `frames` and to `atFrame`, so it must be gone before this
    // function returns.
    form().setFrameHook({});
    return frames;
  }
  // The R key toggles the order, so it is pressed only when the order is random; calling this
  // twice is harmless.
  static void sequence() {
    if (form().randomOrder()) form().handleKey(82, 0);  // R
  }
  static std::int32_t areaWidth() {
    std::int32_t w = 0;
    std::int32_t h = 0;
    form().getShowArea(w, h);
    return w;
  }

  platform::ui::ManualClock clock;
  qint32 strip = 0;
};

// The second command is issued from the first frame of the first show. It must end that show
// without starting its own, hence one frame in total, yet the order it stands for stays set.
TEST_F(PictureShowTest, EachSlideShowCommandStopsTheOtherAndSetsItsOrder) {
  open(QStringLiteral("Animals"));
  for (const auto& [first, second, random] :
       {std::tuple{"menu_幻灯演示随机", "menu_幻灯演示顺序", false},
        std::tuple{"menu_幻灯演示顺序", "menu_幻灯演示随机", true}}) {
    const auto frames = run(first, [&](const std::vector<ShowFrame>& f) {
      if (f.size() == 1) command(second);
    });
    EXPECT_EQ(frames.size(), 1u) << first;
    EXPECT_FALSE(form().showRunning());
    EXPECT_EQ(form().randomOrder(), random);
  }
}

// Animals holds three pictures and opens at 1. The show steps before it draws, so the first frame
// is at 2 and the positions wrap after 3: 2, 3, 1, 2.
TEST_F(PictureShowTest, TheSlideShowPausesBySpeedAndStepsAtEveryMessageRunAtZero) {
  open(QStringLiteral("Animals"));
  std::vector<std::int64_t> times;
  auto frames = run(
      "menu_幻灯演示顺序", [&](const auto&) { times.push_back(clock.nowMs()); }, 4);
  std::vector<std::int32_t> positions;
  for (const ShowFrame& f : frames) positions.push_back(f.value);
  EXPECT_EQ(positions, (std::vector<std::int32_t>{2, 3, 1, 2}));
  EXPECT_EQ(times[1] - times[0], 1000) << "speed 10: a million passes of 1 us";
  EXPECT_EQ(frames[1].caption, QStringLiteral("Picture Lib Browser    3/3"));

  // At speed 0 the manual clock must not move between frames, so the first and the fourth frame
  // carry the same time.
  slider().setValue(0);
  times.clear();
  frames = run(
      "menu_幻灯演示顺序", [&](const auto&) { times.push_back(clock.nowMs()); }, 4);
  EXPECT_EQ(frames.size(), 4u);
  EXPECT_EQ(times.back(), times.front()) << "no pause beyond one message run";
}

// Cats has one picture, so each step lands on 1 again. QImage gives a new cache key to changed or
// reloaded contents, so an equal key proves that the image was left alone.
TEST_F(PictureShowTest, ASlideShowOverOnePictureDoesNotDrawItAgain) {
  open(QStringLiteral("Cats"));
  const qint64 shown = view().picture().cacheKey();
  const auto frames = run(
      "menu_幻灯演示随机", [&](const auto&) { EXPECT_EQ(view().picture().cacheKey(), shown); }, 3);
  EXPECT_EQ(frames.size(), 3u);
  for (const ShowFrame& f : frames) EXPECT_EQ(f.value, 1);
}

// The outer show draws row 0, then the inner one starts afresh at 0 and goes on by 4 up to 16. The
// stop at the sixth frame ends both loops, as the outer one adds no frame after it. Each loop
// stepped once, from 1 to 2 and from 2 to 3.
TEST_F(PictureShowTest, TwoNestedBlindsEndWithOneStopAndCopyRowsFromTheSecondBuffer) {
  open(QStringLiteral("Strip"));  // red shown
  sequence();
  const QString caption = form().windowTitle();
  const auto frames = run(
      "menu_百叶窗演示",
      [&](const std::vector<ShowFrame>& f) {
        // Only the first frame nests; without the test on the size each new show would start
        // another inside itself.
        if (f.size() == 1) command("menu_百叶窗演示");
      },
      6);
  std::vector<std::int32_t> rows;
  for (const ShowFrame& f : frames) rows.push_back(f.value);
  EXPECT_EQ(rows, (std::vector<std::int32_t>{0, 0, 4, 8, 12, 16}));
  EXPECT_FALSE(form().showRunning());
  EXPECT_EQ(form().windowTitle(), caption) << "the blinds leave the caption";
  EXPECT_EQ(form().currIndex(), 3) << "each loop stepped once without the bar";
  EXPECT_EQ(bar().value(), 1);
}

// The positions at the start of each half of the fade: its opacity runs
// 0 up and 255 down, and with the step at 11 only a start reaches 0 or 255.
std::vector<std::int32_t> fadeHalves(const std::vector<ShowFrame>& frames) {
  // Going up, the values are 0, 11, 22 and so on to 253; going down, 255, 244 and so on to 2. That
  // is 24 values each way, and neither last value can be taken for a start.
  std::vector<std::int32_t> halves;
  for (const ShowFrame& f : frames)
    if (f.value == 0 || f.value == 255) halves.push_back(f.index);
  return halves;
}

// The fifth half is stopped at its first frame, so the total is four full halves and one frame: 4
// x 24 + 1 = 97. Choosing the fade again from the menu acts as the stop here.
TEST_F(PictureShowTest, TheFadeMovesTwoPositionsACycleAndReadsTheOrderAfresh) {
  open(QStringLiteral("Strip"));
  sequence();
  auto frames = run("menu_透明演示", [](const std::vector<ShowFrame>& f) {
    if (fadeHalves(f).size() == 5) form().handleMenu(QStringLiteral("透明演示(9)"));
  });
  EXPECT_EQ(fadeHalves(frames), (std::vector<std::int32_t>{2, 3, 4, 1, 2}));
  EXPECT_EQ(frames.size(), 4u * 24 + 1) << "24 blends a half at speed 10";
  EXPECT_EQ(frames.front().caption, QStringLiteral("图库浏览    2/4"));
  EXPECT_FALSE(form().showRunning());
  EXPECT_FALSE(form().findChild<QWidget*>(QStringLiteral("Picture2"))->isVisible());

  // R pressed in the first cycle turns the second cycle random.
  platform::ui::Random::seed(3);
  // The order was sequential until now, so R switches random on. The cycle under way has already
  // read its order and keeps it for both halves; halves[2] is the first that may be random.
  frames = run("menu_透明演示", [](const std::vector<ShowFrame>& f) {
    if (f.size() == 1) form().handleKey(82, 0);
    if (fadeHalves(f).size() == 7) form().handleMenu(QStringLiteral("停止幻灯演示"));
  });
  const auto halves = fadeHalves(frames);
  ASSERT_EQ(halves.size(), 7u);
  EXPECT_EQ(halves[1], halves[0] % 4 + 1) << "the first cycle still in order";
  // Stays true only if each later half follows its predecessor in order, with 4 followed by 1. The
  // fixed seed makes the draws repeatable, so the result does not change from run to run.
  bool stepped = true;
  for (size_t i = 2; i < halves.size(); ++i) {
    EXPECT_GE(halves[i], 1);
    EXPECT_LE(halves[i], 4);
    stepped = stepped && halves[i] == halves[i - 1] % 4 + 1;
  }
  EXPECT_FALSE(stepped) << "random positions after R";
}

TEST_F(PictureShowTest, CaptionsOfTheShowsAndNoneInFullView) {
  open(QStringLiteral("Strip"));
  sequence();
  // A show may draw a further frame after the stop, so only the first one is taken.
  const auto once = [this](const char* item) { return run(item, {}, 1).front(); };
  const ShowFrame slide = once("menu_幻灯演示顺序");
  EXPECT_EQ(slide.caption, QStringLiteral("Picture Lib Browser    %1/4").arg(slide.value));
  for (const char* item : {"menu_透明演示", "menu_双向缩放演示", "menu_纵向连续移动演示"}) {
    const ShowFrame first = once(item);
    EXPECT_EQ(first.caption, QStringLiteral("图库浏览    %1/4").arg(first.index)) << item;
  }
  // A title that no show would write, so it can only survive if the blinds leave the caption
  // alone.
  form().setWindowTitle(QStringLiteral("before"));
  EXPECT_EQ(once("menu_百叶窗演示").caption, QStringLiteral("before"));
  form().handleKey(65, 0);  // A: the full-window view
  ASSERT_TRUE(form().fullView());
  for (const char* item : {"menu_幻灯演示顺序", "menu_透明演示", "menu_横向摆动演示"})
    EXPECT_EQ(once(item).caption, QString())
        << item << ": the frame is hidden, its caption unwritten";
}

TEST_F(PictureShowTest, AnAnimatedShowChosenDuringAnyShowStopsIt) {
  open(QStringLiteral("Strip"));
  // A show of kinds 0 to 5 ends its half and draws the first frame of the other.
  for (const auto& [show, frameCount] :
       {std::pair{"menu_幻灯演示顺序", 2u}, std::pair{"menu_百叶窗演示", 2u},
        std::pair{"menu_透明演示", 2u}, std::pair{"menu_双向缩放演示", 3u},
        std::pair{"menu_纵向连续移动演示", 2u}}) {
    const auto frames = run(
        show,
        [](const std::vector<ShowFrame>& f) {
          // The key is pressed at exactly the second frame, so a further frame drawn while the
          // show winds down does not press it again. The limit of 50 passed to run() ends a show
          // that ignored the key, and the frame count then fails instead of the test hanging.
          if (f.size() == 2) form().handleKey(52, 0);  // 4: Move Horizontally
        },
        50);
    EXPECT_EQ(frames.size(), frameCount) << show;
    EXPECT_FALSE(form().showRunning()) << show;
  }
}

// The step is the slider value plus one: 1 at speed 0 and 31 at speed 30. The width is read after
// the resize because the start of the move, 10 - W, depends on it.
TEST_F(PictureShowTest, FrameStepsFollowTheSliderAndTheMovesStartAndEndAsTheyShould) {
  open(QStringLiteral("Strip"));
  sequence();
  form().resize(300, 200);
  const std::int32_t w = areaWidth();
  for (const auto& [speed, step] : {std::pair{0, 1}, std::pair{30, 31}}) {
    slider().setValue(speed);
    const auto frames = run("menu_横向摆动演示", {}, 2);
    ASSERT_GE(frames.size(), 2u);
    EXPECT_EQ(frames[0].value, 10 - w);
    EXPECT_EQ(frames[1].value - frames[0].value, step);
    EXPECT_EQ(form().stepSize(), step);
  }
  // Kind 5: out at 10 - W, back from W to 1 - W with a further picture.
  slider().setValue(0);
  // The runs above moved the index on. Qt signals a scroll bar only when its value changes, so the
  // bar goes to 2 and back to make sure that the window is at position 1 again.
  bar().setValue(2);
  bar().setValue(1);
  // The first cycle: out from 10 - W to W, back from W to 1 - W on the next picture.
  const size_t back = static_cast<size_t>(2 * w - 9);
  // At step 1 the way out has W - (10 - W) + 1 = 2W - 9 frames and the way back W - (1 - W) + 1 =
  // 2W. With W = 300 that is 591 and 600, and one more frame shows the start of the next cycle.
  std::vector<ShowFrame> frames = run("menu_对角摆动演示", {}, back + 2 * w + 1);
  ASSERT_GE(frames.size(), back + 2 * w + 1);
  EXPECT_EQ(frames.front().value, 10 - w);
  EXPECT_EQ(frames.front().index, 2);
  EXPECT_EQ(frames[back - 1].value, w);
  EXPECT_EQ(frames[back].value, w);
  EXPECT_EQ(frames[back].index, 3);
  EXPECT_EQ(frames[back + 2 * w - 1].value, 1 - w);
  EXPECT_EQ(frames[back + 2 * w].index, 4) << "the next cycle: two positions a cycle";
}

TEST_F(PictureShowTest, TheContinuousShowsHoldThreePicturesAndLoadOneAtATurnOver) {
  open(QStringLiteral("Strip"));  // at 1; step 2.1 reads 2, the strip is 3, 4, 1
  sequence();
  slider().setValue(30);
  std::vector<QColor> firstColours;
  const auto frames = run("menu_横向连续移动演示", [&](const std::vector<ShowFrame>& f) {
    // Samples ten pixels into the part of the strip that can be seen: at offset 50 the pixel is at
    // x = 60, at offset -93 it is at x = 10, since the left part lies outside the canvas.
    const QImage shown = view().picture();
    const int x = std::max(f.back().value, 0) + 10;
    firstColours.push_back(shown.pixelColor(x, shown.height() * 3 / 4));
    if (f.size() == 120) form().handleMenu(QStringLiteral("停止幻灯演示"));
  });
  EXPECT_EQ(frames.front().index, 1);
  EXPECT_TRUE(nearColour(firstColours.front(), kBlue)) << "position 3 begins the strip";
  // Each turn-over loads one more: after the first, position 2 was read.
  size_t turn = 0;
  // Finds the first frame whose index differs from the one before; 0 means that no turn-over was
  // seen, which the assertion below rejects.
  for (size_t i = 1; i < frames.size() && turn == 0; ++i)
    if (frames[i].index != frames[i - 1].index) turn = i;
  ASSERT_GT(turn, 0u);
  EXPECT_EQ(frames[turn].index, 2);
  // The turn-over draws the old strip twice more, then the new one from
  // x = -2 x step, moved by a step at its first frame.
  EXPECT_EQ(frames[turn + 1].value, frames[turn - 1].value - 62);
  // The step is 31 at speed 30, so the new strip starts at -62 and its first frame is already one
  // step on, at -93.
  EXPECT_EQ(frames[turn + 2].value, -93);
  EXPECT_TRUE(nearColour(firstColours[turn + 2], kYellow)) << "position 4 leads the new strip";
  EXPECT_FALSE(form().showRunning());
  EXPECT_FALSE(form().stopRequested());
}

TEST_F(PictureShowTest, NoPicturesOrADamagedOneGiveFramesOfBackgroundOnly) {
  const qint32 broken = addClass(1, QStringLiteral("Broken"));
  addBytes(broken, QStringLiteral("bad"), QByteArray("\xff\xd8junk", 6));
  open(QStringLiteral("Strip"));
  const QColor back(0x30, 0x20, 0x10);
  for (const char* klass : {"Empty", "Broken"}) {
    choose(QString::fromLatin1(klass));
    for (const auto& [show, colour] :
         {std::pair{"menu_双向缩放演示", back}, std::pair{"menu_横向摆动演示", QColor(Qt::black)},
          std::pair{"menu_横向连续移动演示", QColor(Qt::black)}}) {
      // One entry per frame, true if the middle pixel has the expected colour. The zoom leaves the
      // window's background there, the moves leave black.
      std::vector<bool> plain;
      run(
          show,
          [&](const auto&) {
            const QImage shown = view().picture();
            // The null check comes first because a null image has no pixel to read.
            plain.push_back(!shown.isNull() &&
                            shown.pixelColor(shown.width() / 2, shown.height() / 2) == colour);
          },
          5);
      EXPECT_GE(plain.size(), 5u);
      EXPECT_EQ(std::count(plain.begin(), plain.end(), false), 0) << klass << " " << show;
    }
  }
  EXPECT_TRUE(prompter.boxes.empty());
}

TEST_F(PictureShowTest, ClosingDuringAnyShowEndsItAndClearsBothFlags) {
  // Kinds 0 to 5 draw the first frame of their other half after the stop.
  const std::pair<const char*, size_t> shows[] = {
      {"menu_幻灯演示顺序", 3},     {"menu_百叶窗演示", 3},       {"menu_透明演示", 3},
      {"menu_双向缩放演示", 4},     {"menu_横向中心缩放演示", 4}, {"menu_竖向中心缩放演示", 4},
      {"menu_横向摆动演示", 4},     {"menu_竖向摆动演示", 4},     {"menu_对角摆动演示", 4},
      {"menu_横向连续移动演示", 3}, {"menu_纵向连续移动演示", 3}};
  for (const auto& [show, frameCount] : shows) {
    open(QStringLiteral("Strip"));
    const auto frames = run(
        show,
        [](const std::vector<ShowFrame>& f) {
          // The window is closed at the third frame. A count of 3 in the table means that the show
          // ended there; a count of 4 means that one more frame was drawn on the way out.
          if (f.size() == 3) form().close();
        },
        40);
    EXPECT_EQ(frames.size(), frameCount) << show;
    EXPECT_FALSE(form().isVisible());
    EXPECT_FALSE(form().showRunning()) << show;
    EXPECT_FALSE(form().stopRequested()) << show;
  }
}

// A clock whose idle time can show the window again after a while.
class RestingClock final : public platform::ui::Clock {
 public:
  std::int64_t nowMs() const override { return m_now; }
  // Time moves before the callback runs, so the callback sees the wait included. A negative wait
  // counts as zero, which keeps the clock from running backwards.
  void idle(std::int64_t ms) override {
    m_now += std::max<std::int64_t>(ms, 0);
    if (onIdle) onIdle();
  }
  QDateTime localNow() const override { return QDateTime(QDate(2026, 1, 5), QTime(9, 0)); }
  std::function<void()> onIdle;

 private:
  std::int64_t m_now = 0;
};

// Frames come at most 60 a second by the clock, and none while the window
// is hidden or minimised; the show goes on where it was once it is back.
TEST_F(PictureShowTest, FramesArePacedAndRestWhileTheWindowIsHidden) {
  // Installed before the window is opened, so the shows below take their time and their waits from
  // this clock.
  RestingClock resting;
  platform::ui::setClock(&resting);
  open(QStringLiteral("Strip"));
  sequence();
  for (const char* show : {"menu_横向摆动演示", "menu_百叶窗演示", "menu_透明演示"}) {
    std::vector<std::int64_t> times;
    std::int64_t hiddenAt = -1;
    std::int64_t restMs = 0;
    // Called in each wait of the show. It measures the rest only while the window is hidden and
    // shows it again after 5000 ms of clock time; once it is visible, restMs keeps its last value.
    resting.onIdle = [&] {
      if (hiddenAt >= 0 && form().isHidden()) {
        restMs = resting.nowMs() - hiddenAt;
        if (restMs >= 5000) form().show();
      }
    };
    const auto frames = run(
        show,
        [&](const std::vector<ShowFrame>& f) {
          // The fifth frame hides the window, so times[4] is the moment of hiding and times[5] the
          // first frame after the rest.
          times.push_back(resting.nowMs());
          if (f.size() == 5) {
            hiddenAt = resting.nowMs();
            form().hide();
          }
        },
        10);
    ASSERT_GE(frames.size(), 10u) << show;
    // Sixty frames a second are 16.7 ms apart, so in whole milliseconds the gap is at least 16.
    for (size_t i = 1; i < 10; ++i) {
      EXPECT_GE(times[i] - times[i - 1], 16) << show << " frame " << i;
    }
    EXPECT_GE(times[5] - times[4], 5000) << show;
    EXPECT_GE(restMs, 5000) << show;
    // The frames go on from the one before the rest.
    EXPECT_EQ(frames[5].value - frames[4].value, frames[4].value - frames[3].value) << show;
  }
  // The local clock ends with this test body, while TearDown releases the window later and still
  // needs a live clock.
  platform::ui::setClock(&clock);
}

TEST_F(PictureShowTest, TheProgramEndingDuringAShowLetsTheWindowGoAfterTheCommand) {
  open(QStringLiteral("Strip"));
  const QPointer<Formtree图像浏览> window(&form());
  size_t count = 0;
  // The hook is set by hand because run() would go back to form() after the command, when this
  // window has already been released. The release happens inside a frame, with the show and its
  // command still on the call stack.
  form().setFrameHook([&](std::int32_t) {
    if (++count == 3) Formtree图像浏览::release();
  });
  command("menu_百叶窗演示");
  ASSERT_FALSE(window.isNull()) << "kept until the command has returned";
  EXPECT_EQ(count, 3u);
  EXPECT_FALSE(window->isVisible());
  // Carries out the pending deferred deletions at once, without an event loop; only then does the
  // QPointer turn null.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window.isNull());
}

}  // namespace
