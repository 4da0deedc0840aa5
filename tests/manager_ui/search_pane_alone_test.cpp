#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <utility>
#include <vector>

#include "manager/ui/search_pane.h"
#include "platform/window_services/list_control.h"
#include "tests/support/library_writer.h"
#include "tests/support/temp_dir.h"
#include "toolkit/core/command_run.h"
#include "toolkit/report_list_view.h"

namespace manager {

namespace {

// A window stand-in over an open library: its selected row is set by the
// test, and it records what the pane asks of it.
class StubSearchHost final : public SearchPaneHost {
 public:
  void showmsg(const QString& text, int panel) override { messages.emplace_back(panel, text); }
  toolkit::CommandRun& commandRun() override { return m_run; }
  store::Library* cbook() const override { return book; }
  qint32 selectedRowID() const override { return selected; }
  void goToRecord(qint32 id) override {
    wentTo.push_back(id);
    selected = id;
  }
  void clearPanesForResults() override { ++panesCleared; }
  void showLeftOut(qint32 count, const QString& noun) override { leftOut = {count, noun}; }
  toolkit::KeyedIconList* iconList(bool) override { return nullptr; }

  store::Library* book = nullptr;
  qint32 selected = 0;
  std::vector<std::pair<int, QString>> messages;
  std::vector<qint32> wentTo;
  int panesCleared = 0;
  std::pair<qint32, QString> leftOut{-1, QString()};

 private:
  toolkit::NoView m_view;
  toolkit::CommandRun m_run{m_view};
};

// The pane alone on its controls, over Shelf (2) with "Alpha one" (3) and
// "beta" (4), and Sub (5) under it with "alpha two" (6).
class SearchPaneAloneTest : public testsupport::TempDirTest {
 protected:
  void SetUp() override {
    testsupport::TempDirTest::SetUp();
    library = std::make_unique<testsupport::LibraryWriter>(path(QStringLiteral("Search.ebl")));
    const qint32 shelf = library->addClass(1, QStringLiteral("Shelf"));
    library->addBook(shelf, QStringLiteral("Alpha one"), "a needle");
    library->addBook(shelf, QStringLiteral("beta"), "none");
    const qint32 sub = library->addClass(shelf, QStringLiteral("Sub"));
    library->addBook(sub, QStringLiteral("alpha two"), "needle again");
    host.book = &library->store();
    pane.fillModes();
  }

  QStringList resultTitles() {
    QStringList titles;
    for (int i = 1; i <= results.count(); ++i) titles << results.item(i)->text();
    return titles;
  }
  void searchFor(const QString& mode, const QString& text) {
    modes.setCurrentText(mode);
    key.setText(text);
    pane.search();
  }

  std::unique_ptr<testsupport::LibraryWriter> library;
  StubSearchHost host;
  QLineEdit key;
  QComboBox modes;
  toolkit::ReportListView results;
  SearchPane pane{host, {key, modes, results}};
};

// Each mode lists its rows, clears the other panes, shows the list and says
// how many it found; a blank key asks for one and lists nothing.
TEST_F(SearchPaneAloneTest, EachModeListsItsRowsAndABlankKeyAsksForOne) {
  const struct {
    const char* mode;
    const char* key;
    qint32 selected;
    QStringList titles;
  } cases[] = {
      {"Search Title", " alpha ", 0, {"Alpha one", "alpha two"}},
      {"Search Class", "sub", 0, {"Sub"}},
      {"Search TextDoc", "needle", 5, {"alpha two"}},
      {"Search AllDoc", "needle", 2, {"Alpha one", "alpha two"}},
  };
  int searches = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    host.selected = c.selected;
    searchFor(QString::fromLatin1(c.mode), QString::fromLatin1(c.key));
    QStringList titles = resultTitles();
    titles.sort(Qt::CaseInsensitive);
    EXPECT_EQ(titles, c.titles);
    EXPECT_EQ(host.panesCleared, ++searches);
    EXPECT_FALSE(results.isHidden());
    EXPECT_EQ(host.messages.back(), std::make_pair(1, QString::number(c.titles.size()) +
                                                          QStringLiteral(" records found.")));
    EXPECT_EQ(host.leftOut, std::make_pair(0, QStringLiteral("records")));
  }

  searchFor(QStringLiteral("Search Title"), QStringLiteral("  "));
  EXPECT_EQ(host.messages.back(),
            std::make_pair(1, QStringLiteral("Please Enter Key String in Left Text Box First.")));
  EXPECT_EQ(host.panesCleared, searches);
}

// A chosen result goes to its record in the tree and shows its title, then
// the path of the row the tree selected.
TEST_F(SearchPaneAloneTest, AChosenResultGoesToItsRecordAndShowsItsPath) {
  searchFor(QStringLiteral("Search Title"), QStringLiteral("two"));
  ASSERT_EQ(results.count(), 1);
  results.item(1)->setSelected(true);
  pane.goToSelectedResult();
  EXPECT_EQ(host.wentTo, std::vector<qint32>{6});
  ASSERT_GE(host.messages.size(), 2U);
  EXPECT_EQ(host.messages[host.messages.size() - 2],
            std::make_pair(1, QStringLiteral("alpha two")));
  EXPECT_TRUE(host.messages.back().second.contains(QStringLiteral("Sub")))
      << host.messages.back().second.toStdString();
}

}  // namespace

}  // namespace manager
