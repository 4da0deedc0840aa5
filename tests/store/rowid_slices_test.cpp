// The rowid ranges a scan of a whole table reads slice by slice: together
// they cover every row once however the row numbers lie, none holds more
// rows than a slice, and rows written between two slices neither repeat nor
// hide the rows that stay.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <vector>

#include "store/private/child_rows.h"
#include "tests/store/library_fixture.h"

namespace {

constexpr qint64 kLowest = std::numeric_limits<qint64>::min();
constexpr qint64 kHighest = std::numeric_limits<qint64>::max();

class RowidSlices : public storetest::LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    book.myDB().execute("DELETE FROM \"tree\"");
  }

  void addRows(const std::vector<qint64>& rowids) {
    for (const qint64 rowid : rowids) addRowid(rowid);
  }
  void addRowid(qint64 rowid) {
    book.myDB().execute("INSERT INTO \"tree\" (rowid, \"id\", \"pid\") VALUES (?, ?, 1)",
                        {rowid, ++m_lastId});
  }
  void deleteRowid(qint64 rowid) {
    book.myDB().execute("DELETE FROM \"tree\" WHERE rowid = ?", {rowid});
  }

  qint32 m_lastId = 0;

  std::vector<qint64> rowidsIn(qint64 from, qint64 to) {
    std::vector<qint64> rowids;
    for (const QVariantList& row :
         book.myDB().selectRows("SELECT rowid FROM \"tree\" WHERE rowid >= ? AND rowid <= ? "
                                "ORDER BY rowid",
                                {from, to}))
      rowids.push_back(row.at(0).toLongLong());
    return rowids;
  }

  struct Scan {
    std::vector<std::pair<qint64, qint64>> ranges;
    std::map<qint64, int> timesRead;
    std::size_t mostRowsInARange = 0;
  };

  // Scans the tree table `rowsPerSlice` rows a slice, running `between`
  // between two slices with the end of the last range read.
  Scan scan(qint64 rowsPerSlice, const std::function<void(qint64)>& between = {}) {
    Scan result;
    platform::dao::Database db = book.myDB();
    store::detail::forEachRowidSlice(
        db, "tree", rowsPerSlice,
        [&](qint64 from, qint64 to) {
          result.ranges.emplace_back(from, to);
          const std::vector<qint64> rowids = rowidsIn(from, to);
          result.mostRowsInARange = std::max(result.mostRowsInARange, rowids.size());
          for (const qint64 rowid : rowids) ++result.timesRead[rowid];
        },
        [&] {
          if (between) between(result.ranges.back().second);
        });
    return result;
  }
};

std::vector<qint64> steps(qint64 first, qint64 count, qint64 step) {
  std::vector<qint64> rowids;
  for (qint64 i = 0; i < count; ++i) rowids.push_back(first + i * step);
  return rowids;
}

void expectRangesJoinEndToEnd(const std::vector<std::pair<qint64, qint64>>& ranges) {
  ASSERT_FALSE(ranges.empty());
  EXPECT_EQ(ranges.front().first, kLowest);
  EXPECT_EQ(ranges.back().second, kHighest);
  for (std::size_t i = 0; i < ranges.size(); ++i) {
    EXPECT_LE(ranges[i].first, ranges[i].second) << i;
    if (i > 0) {
      EXPECT_EQ(ranges[i].first, ranges[i - 1].second + 1) << i;
    }
  }
}

struct Layout {
  const char* name;
  std::vector<qint64> rowids;
  qint64 rowsPerSlice;
};

std::vector<qint64> joined(std::initializer_list<std::vector<qint64>> parts) {
  std::vector<qint64> all;
  for (const std::vector<qint64>& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

TEST_F(RowidSlices, EveryLayoutOfRowNumbersIsReadOnceInRangesOfBoundedRows) {
  const std::vector<Layout> layouts = {
      {"empty", {}, 100},
      {"fewer rows than a range needs", steps(1, 20, 1), 100},
      {"close together", steps(1, 1000, 1), 100},
      {"every third gone, then a wide gap", joined({steps(1, 600, 3), steps(5000000, 400, 1)}),
       100},
      {"far apart", steps(1, 500, 1000), 100},
      {"close and far in turn",
       joined({steps(1, 150, 1), steps(10000, 150, 500), steps(200000, 150, 1)}), 100},
      {"negative and at both ends",
       joined({{kLowest, kLowest + 1, kLowest + 2}, steps(-300, 300, 2), {kHighest - 1, kHighest}}),
       100},
      {"the lowest and highest alone", {kLowest, kHighest}, 100},
      {"from the lowest on, close together", steps(kLowest, 300, 1), 100},
      {"slices shorter than a range's least rows", steps(1, 300, 1), 10},
  };
  for (const Layout& layout : layouts) {
    SCOPED_TRACE(layout.name);
    book.myDB().execute("DELETE FROM \"tree\"");
    addRows(layout.rowids);
    const Scan read = scan(layout.rowsPerSlice);
    expectRangesJoinEndToEnd(read.ranges);
    EXPECT_LE(read.mostRowsInARange, static_cast<std::size_t>(layout.rowsPerSlice));
    EXPECT_EQ(read.timesRead.size(), layout.rowids.size());
    for (const auto& [rowid, times] : read.timesRead) EXPECT_EQ(times, 1) << rowid;
  }
}

// Between two slices the lowest row already read and the highest row ahead
// go, a row comes below every other, one in a gap ahead and one above every
// other: each row of the first kind is read once, the row gone ahead and the
// one below never, the rows ahead once.
TEST_F(RowidSlices, RowsWrittenBetweenSlicesNeitherRepeatNorHideTheOthers) {
  for (const qint64 rowsPerSlice : {10, 100}) {
    SCOPED_TRACE(rowsPerSlice);
    book.myDB().execute("DELETE FROM \"tree\"");
    const std::vector<qint64> rowids = joined({steps(1, 500, 1), steps(2000, 300, 7)});
    addRows(rowids);
    std::set<qint64> present(rowids.begin(), rowids.end());
    std::map<qint64, int> expected;
    for (const qint64 rowid : rowids) expected[rowid] = 1;
    qint64 below = 0;
    const Scan read = scan(rowsPerSlice, [&](qint64 readUpTo) {
      const qint64 ahead = *present.rbegin();
      if (ahead > readUpTo) {
        deleteRowid(ahead);
        present.erase(ahead);
        expected[ahead] = 0;
      }
      deleteRowid(*present.begin());
      present.erase(present.begin());
      for (const qint64 rowid : {--below, readUpTo + 3, *present.rbegin() + 1}) {
        if (present.count(rowid) != 0) continue;
        addRowid(rowid);
        present.insert(rowid);
        expected[rowid] = rowid > readUpTo ? 1 : 0;
      }
    });
    expectRangesJoinEndToEnd(read.ranges);
    EXPECT_LE(read.mostRowsInARange, static_cast<std::size_t>(rowsPerSlice));
    for (const auto& [rowid, times] : expected) {
      const auto found = read.timesRead.find(rowid);
      EXPECT_EQ(found == read.timesRead.end() ? 0 : found->second, times) << rowid;
    }
  }
}

}  // namespace
