// Going to a record deep down a chain of classes: the way up is read at once,
// the tree filled in one pass behind the passwords on the way, and the nodes
// above the record opened a level at a time between the window's turns.

#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "platform/window_services/clock.h"
#include "tests/browser/library_fixture.h"
#include "tests/support/crafted_sql.h"

namespace browser {

namespace browsertest {
namespace {

// A clock that moves on at each reading, so that a command's turns come
// due while it runs.
class TickingClock final : public platform::ui::Clock {
 public:
  std::int64_t nowMs() const override { return m_now += 10; }
  void idle(std::int64_t ms) override { m_now += ms; }
  QDateTime localNow() const override { return QDateTime(QDate(2026, 1, 5), QTime(9, 0)); }

 private:
  mutable std::int64_t m_now = 0;
};

class BrowserDeepGotoTest : public BrowserLibraryTest {
 protected:
  static constexpr qint32 kDepth = 20000;
  static constexpr qint32 kTop = 2;

  ~BrowserDeepGotoTest() override { platform::ui::setClock(nullptr); }

  // `name` with a chain of `depth` classes under the root ("c0" at the
  // top) and one book, "bottom", at its bottom; the class `lockedAt` levels
  // down carries the password "pw" when it is above 0.
  QString makeDeepLibrary(qint32 depth = kDepth, qint32 lockedAt = 0,
                          const QString& name = QStringLiteral("Deep.ebl")) {
    const QString file = path(name);
    testsupport::LibraryWriter lib(file);
    platform::dao::Database db = lib.store().myDB();
    db.beginTrans();
    for (qint32 i = 0; i < depth; ++i) {
      db.execute(QStringLiteral("INSERT INTO tree (id, pid, bt, path, attr, size, readed) "
                                "VALUES (?, ?, ?, 1, 16, 0, 0)"),
                 {kTop + i, i == 0 ? 1 : kTop + i - 1, QStringLiteral("c%1").arg(i)});
    }
    db.commitTrans();
    EXPECT_EQ(lib.addBook(kTop + depth - 1, QStringLiteral("bottom"), QByteArray("deep down")),
              bottomOf(depth));
    if (lockedAt > 0) lib.protect(kTop + lockedAt, QStringLiteral("pw"));
    return file;
  }
  static qint32 bottomOf(qint32 depth) { return kTop + depth; }
  static QString chainPath(qint32 depth) {
    QStringList titles;
    for (qint32 i = 0; i < depth; ++i) titles << QStringLiteral("c%1").arg(i);
    return titles.join(QLatin1Char('/')) + QStringLiteral("/bottom");
  }
  QProgressBar* progressBar() const { return child<QProgressBar>(QStringLiteral("ProgressBar1")); }
};

TEST_F(BrowserDeepGotoTest, ARecordTwentyThousandLevelsDownIsReachedShownAndOnView) {
  startOn({makeDeepLibrary()});
  const qint32 bottom = bottomOf(kDepth);
  ASSERT_TRUE(form->navigation().gotoBookID(bottom, true, true));
  EXPECT_EQ(selectedId(), bottom);
  EXPECT_EQ(text()->Text(), QStringLiteral("deep down"));
  EXPECT_EQ(node(bottom)->parent(), node(kTop + kDepth - 1));
  EXPECT_EQ(node(kTop + kDepth / 2)->parent(), node(kTop + kDepth / 2 - 1));
  for (const qint32 id : {qint32(kRoot), kTop, kTop + kDepth / 2, kTop + kDepth - 1})
    EXPECT_TRUE(node(id)->expanded()) << id;
  const QRect row = tree()->nodeRect(tree()->selectedNode());
  EXPECT_TRUE(row.isValid());
  EXPECT_TRUE(tree()->viewport()->rect().contains(
      QPoint(tree()->viewport()->width() / 2, row.center().y())));
  EXPECT_TRUE(form->statusRow().panelText(1).startsWith(chainPath(kDepth) + QLatin1Char('(')))
      << form->statusRow().panelText(1).right(80).toStdString();
  EXPECT_EQ(form->cbooks()->getPPathName(bottom, false), chainPath(kDepth).chopped(7));
  // The rows on view are as deep as the chain: only their columns on view
  // are drawn.
  EXPECT_FALSE(tree()->viewport()->grab().isNull());
}

TEST_F(BrowserDeepGotoTest, APasswordOnTheWayIsAskedOnceAndARefusalChangesNoSelection) {
  startOn({makeDeepLibrary(kDepth, 100)});
  const qint32 bottom = bottomOf(kDepth);
  click(kRoot);
  prompter.answer(testsupport::ScriptedPrompter::Cancel{});
  EXPECT_FALSE(form->navigation().gotoBookID(bottom, true, true));
  EXPECT_EQ(selectedId(), kRoot);
  EXPECT_EQ(node(kTop + 101), nullptr);

  prompter.answer(QStringLiteral("pw"));
  EXPECT_TRUE(form->navigation().gotoBookID(bottom, true, true));
  EXPECT_EQ(selectedId(), bottom);
  EXPECT_TRUE(prompter.done());
}

// The levels are opened between turns of the window's run, which shows its
// progress; Stop pressed meanwhile ends the way down with the selection
// where it was, and the next try goes all the way.
TEST_F(BrowserDeepGotoTest, StopWhileTheLevelsOpenLeavesTheSelectionWhereItWas) {
  constexpr qint32 kShortDepth = 300;
  startOn({makeDeepLibrary(kShortDepth)});
  const qint32 bottom = bottomOf(kShortDepth);
  click(kRoot);
  TickingClock clock;
  platform::ui::setClock(&clock);
  bool stopped = false;
  QTimer stopOnProgress;
  QObject::connect(&stopOnProgress, &QTimer::timeout, [&] {
    if (stopped || !progressBar()->isVisible()) return;
    stopped = true;
    child<QPushButton>(QStringLiteral("CommandStop"))->click();
  });
  stopOnProgress.start(0);
  bool reached = true;
  ASSERT_TRUE(
      form->runCommand([&] { reached = form->navigation().gotoBookID(bottom, true, true); }));
  stopOnProgress.stop();
  EXPECT_TRUE(stopped) << "the progress was never shown";
  EXPECT_FALSE(reached);
  EXPECT_FALSE(progressBar()->isVisible());
  EXPECT_EQ(selectedId(), kRoot);
  EXPECT_FALSE(node(kTop + kShortDepth - 1)->expanded());

  platform::ui::setClock(nullptr);
  EXPECT_TRUE(form->navigation().gotoBookID(bottom, true, true));
  EXPECT_EQ(selectedId(), bottom);
  EXPECT_EQ(text()->Text(), QStringLiteral("deep down"));
}

// A chain cut off from the root, by a loop of parents or by a parent that
// is not in the file: the record is not reached, nothing is selected or
// shown, and the walk ends at once.
TEST_F(BrowserDeepGotoTest, AChainCutOffFromTheRootEndsTheWayCleanly) {
  constexpr qint32 kShortDepth = 300;
  const struct {
    const char* name;
    qint32 topParent;
  } cases[] = {{"loop", kTop + 5}, {"missing parent", 99999}};
  for (const auto& c : cases) {
    const QString file =
        makeDeepLibrary(kShortDepth, 0, QString::fromUtf8(c.name) + QStringLiteral(".ebl"));
    ASSERT_EQ(
        testsupport::craftSql(
            file,
            QStringLiteral("UPDATE tree SET pid = %1 WHERE id = %2;").arg(c.topParent).arg(kTop)),
        QString());
    startOn({file});
    click(kRoot);
    EXPECT_FALSE(form->navigation().gotoBookID(bottomOf(kShortDepth), true, true)) << c.name;
    EXPECT_EQ(selectedId(), kRoot) << c.name;
    EXPECT_EQ(node(bottomOf(kShortDepth)), nullptr) << c.name;
    EXPECT_EQ(form->cbooks()->getPPathName(bottomOf(kShortDepth)), chainPath(kShortDepth))
        << c.name;
    form->close();
    form.reset();
  }
}

}  // namespace
}  // namespace browsertest

}  // namespace browser
