/*
 * Checks how a file format's entry in Modini's shared table decides whether it is compressed.
 * getZipAssign gives the format's own flag, or -1 without an entry; isZipAssigned then falls back
 * to the entry named Other, and to true if that is missing as well. The table is global, so each
 * test first fills it through useTable.
 */
#include <gtest/gtest.h>

#include "foundation/compress_decision.h"
#include "foundation/mod_ini.h"

namespace {

using Modini::fileTypeZipAssign;
using Modini::fileTypeZipCount;
using Modini::zipAssign;

// The count is taken before the table grows to 21 rows, so the added rows are spare room and not
// entries.
void useTable(std::vector<zipAssign> entries) {
  fileTypeZipCount = static_cast<std::int16_t>(entries.size());
  entries.resize(21);
  fileTypeZipAssign = std::move(entries);
}

TEST(CompressDecision, FormatsWithoutAnEntryFollowOther) {
  useTable({{"txt", 1}, {"doc", 0}, {"jpg", 0}, {"Other", 0}});
  struct Case {
    const char* ext;
    std::int16_t flag;
    bool compressed;
  } cases[] = {
      {"txt", 1, true},    {"doc", 0, false}, {"TXT", -1, false},
      {"docx", -1, false}, {"", -1, false},   {"Other", 0, false},
  };
  // Names match by case: TXT misses the txt entry, gets -1 and follows Other, which is 0 here.
  for (const Case& c : cases) {
    EXPECT_EQ(Modtree3::getZipAssign(c.ext), c.flag) << c.ext;
    EXPECT_EQ(Modtree3::isZipAssigned(c.ext), c.compressed) << c.ext;
  }
  // Turning Other on reaches TXT, which has no entry, but not doc, whose own 0 takes precedence.
  Modtree3::setZipAssign("Other", 1);
  EXPECT_TRUE(Modtree3::isZipAssigned("TXT"));
  EXPECT_FALSE(Modtree3::isZipAssigned("doc"));
}

TEST(CompressDecision, WithoutOtherOrWithoutATableEverythingIsCompressed) {
  useTable({{"txt", 0}});
  EXPECT_FALSE(Modtree3::isZipAssigned("txt"));
  EXPECT_TRUE(Modtree3::isZipAssigned("pdf"));

  fileTypeZipAssign.clear();
  fileTypeZipCount = 0;
  EXPECT_EQ(Modtree3::getZipAssign("txt"), -1);
  EXPECT_TRUE(Modtree3::isZipAssigned("txt"));
}

TEST(CompressDecision, OnlyEntriesInUseCountAndSettingNeverAddsOne) {
  useTable({{"txt", 0}, {"Other", 0}});
  fileTypeZipAssign[5] = {"pdf", 1};  // room beyond the count
  EXPECT_EQ(Modtree3::getZipAssign("pdf"), -1);
  EXPECT_FALSE(Modtree3::isZipAssigned("pdf"));

  // pdf stands only in the spare room and mp3 nowhere, so neither call may change the count or a
  // decision.
  Modtree3::setZipAssign("pdf", 1);
  Modtree3::setZipAssign("mp3", 1);
  EXPECT_EQ(fileTypeZipCount, 2);
  EXPECT_EQ(fileTypeZipAssign.size(), 21u);
  EXPECT_EQ(Modtree3::getZipAssign("mp3"), -1);
  EXPECT_FALSE(Modtree3::isZipAssigned("mp3"));

  Modtree3::setZipAssign("txt", 1);
  EXPECT_EQ(Modtree3::getZipAssign("txt"), 1);
}

}  // namespace
