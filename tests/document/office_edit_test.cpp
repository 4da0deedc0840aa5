#include "platform/document/office_edit.h"

#include <QFileInfo>
#include <QProcess>
#include <memory>

#include "tests/document/docx_fixture.h"
#include "tests/support/office_standin.h"

namespace {

using platform::document::OfficeEdit;

// Long enough for several looks of an edit at its document.
constexpr int kSeveralLooksMs = 1600;

// Documents edited in a stand-in that behaves as LibreOffice does on one
// profile: the first start stays, later ones hand their document over and
// end at once.
class OfficeEditTest : public documenttest::DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    useStandInScript(testsupport::kOfficeLikeStandIn);
  }
  void TearDown() override {
    office.end();
    DocumentTest::TearDown();
  }
  // Starts an edit of a new document `name` in a folder of its own; its
  // end is counted in `ends`.
  std::unique_ptr<OfficeEdit> edit(const QString& name, int& ends) {
    const QString file = writeFile(name + QStringLiteral("/") + name, "content");
    return std::make_unique<OfficeEdit>(file, [&ends] { ++ends; });
  }
  static bool waitEnd(const int& ends) {
    return QTest::qWaitFor([&] { return ends > 0; }, 30000);
  }

  testsupport::StandInOffice office{dir()};
};

TEST_F(OfficeEditTest, TwoDocumentsInOneOfficeEachEndWhenItIsClosedNotWhenALauncherEnds) {
  int firstEnds = 0;
  int secondEnds = 0;
  const auto first = edit(QStringLiteral("a.rtf"), firstEnds);
  ASSERT_TRUE(office.waitOpened(1));
  const auto second = edit(QStringLiteral("b.rtf"), secondEnds);
  ASSERT_TRUE(office.waitOpened(2));
  EXPECT_EQ(office.opened(), (QStringList{first->path(), second->path()}));
  EXPECT_TRUE(QFileInfo::exists(OfficeEdit::lockFileOf(second->path())));

  // The second start has handed its document over and ended.
  QTest::qWait(kSeveralLooksMs);
  EXPECT_TRUE(first->running());
  EXPECT_TRUE(second->running());
  EXPECT_EQ(firstEnds + secondEnds, 0);

  office.command(QStringLiteral("edit"), second->path());
  ASSERT_TRUE(waitEnd(secondEnds));
  EXPECT_FALSE(second->running());
  EXPECT_EQ(readFile(second->path()), "content edited");
  EXPECT_TRUE(first->running());

  office.command(QStringLiteral("close"), first->path());
  ASSERT_TRUE(waitEnd(firstEnds));
  // The office stays, as LibreOffice's start centre does.
  EXPECT_TRUE(office.running());
  QTest::qWait(kSeveralLooksMs);
  EXPECT_EQ(firstEnds, 1);
  EXPECT_EQ(secondEnds, 1);
}

TEST_F(OfficeEditTest, AnOfficeThatEndsHoldingTheDocumentEndsTheEdit) {
  int ends = 0;
  const auto editing = edit(QStringLiteral("a.rtf"), ends);
  ASSERT_TRUE(office.waitOpened(1));
  office.command(QStringLiteral("save"), editing->path());
  office.command(QStringLiteral("crash"));
  ASSERT_TRUE(office.waitEnded());
  ASSERT_TRUE(waitEnd(ends));
  EXPECT_TRUE(QFileInfo::exists(OfficeEdit::lockFileOf(editing->path())));
  EXPECT_EQ(readFile(editing->path()), "content edited");
}

TEST_F(OfficeEditTest, AnOfficeAnEarlierRunLeftOpenHoldsTheDocumentHandedToIt) {
  const QString earlier = writeFile(QStringLiteral("earlier/e.rtf"), "earlier");
  ASSERT_TRUE(QProcess::startDetached(path(QStringLiteral("bin/soffice")),
                                      {OfficeEdit::profileArgument(), QStringLiteral("--norestore"),
                                       QStringLiteral("--nologo"), earlier}));
  ASSERT_TRUE(office.waitOpened(1));

  int ends = 0;
  const auto editing = edit(QStringLiteral("a.rtf"), ends);
  ASSERT_TRUE(office.waitOpened(2));
  QTest::qWait(kSeveralLooksMs);
  EXPECT_TRUE(editing->running());

  office.command(QStringLiteral("edit"), editing->path());
  ASSERT_TRUE(waitEnd(ends));
  EXPECT_EQ(readFile(editing->path()), "content edited");
}

}  // namespace
