#include <gtest/gtest.h>

#include "platform/error.h"
#include "toolkit/keyed_icon_list.h"
#include "toolkit/report_list_view.h"

namespace toolkit {
namespace {

QImage filled(int size, QRgb colour) {
  QImage image(size, size, QImage::Format_ARGB32);
  image.fill(colour);
  return image;
}

TEST(KeyedIconList, KeysAreUniqueAndPicturesComeAtTheCellSize) {
  KeyedIconList list;
  EXPECT_TRUE(list.add("txt", filled(32, qRgb(1, 1, 1))));
  EXPECT_TRUE(list.add("small", filled(16, qRgb(2, 2, 2))));
  EXPECT_FALSE(list.add("txt", filled(16, qRgb(3, 3, 3))));
  EXPECT_FALSE(list.add("", filled(16, qRgb(3, 3, 3))));
  EXPECT_FALSE(list.add("null", QImage()));
  EXPECT_TRUE(list.add("TXT", filled(16, qRgb(3, 3, 3)))) << "keys compare exactly";
  EXPECT_EQ(list.count(), 3);
  EXPECT_FALSE(list.contains("null"));

  list.setImageWidth(18);
  list.setImageHeight(18);
  EXPECT_EQ(list.image("txt").size(), QSize(18, 18)) << "a larger picture is shrunk";
  const QImage centred = list.image("small");
  ASSERT_EQ(centred.size(), QSize(18, 18));
  EXPECT_EQ(qAlpha(centred.pixel(0, 0)), 0) << "a smaller picture sits in the middle";
  EXPECT_EQ(centred.pixel(1, 1), qRgb(2, 2, 2) | 0xFF000000u);
  EXPECT_TRUE(list.image("missing").isNull());
  list.clear();
  EXPECT_EQ(list.count(), 0);
  EXPECT_TRUE(list.add("txt", filled(16, qRgb(1, 1, 1))));
}

TEST(ReportListView, ItemsGoWhereTheyAreAddedUnderUniqueKeys) {
  ReportListView view;
  view.setColumnCount(3);
  view.add(1, "2id", "second");
  view.add(1, "1id", "first");
  view.add(3, "3id", "third");
  view.add(4, "", "no key");
  view.add(5, "", "no key either");
  ASSERT_EQ(view.count(), 5);
  EXPECT_EQ(view.item(1)->text(), "first");
  EXPECT_EQ(view.item(2)->key(), "2id");
  EXPECT_EQ(view.find("3id")->index(), 3);
  EXPECT_EQ(view.item(6), nullptr);
  EXPECT_EQ(view.find(""), nullptr);

  const struct {
    int position;
    const char* key;
    int code;
  } refused[] = {{0, "x", 35600}, {7, "x", 35600}, {1, "2id", 35602}};
  for (const auto& r : refused) {
    try {
      view.add(r.position, r.key, "refused");
      ADD_FAILURE() << r.position << r.key;
    } catch (const platform::Error& e) {
      EXPECT_EQ(e.code(), r.code);
    }
  }
  EXPECT_EQ(view.count(), 5);

  delete view.takeTopLevelItem(0);
  EXPECT_EQ(view.find("1id"), nullptr);
  QTreeWidgetItem* taken = view.takeTopLevelItem(0);
  EXPECT_EQ(view.find("2id"), nullptr) << "an item taken out is not found";
  view.add(1, "2id", "again");
  delete taken;
  EXPECT_EQ(view.find("2id")->text(), "again");
  view.clear();
  EXPECT_EQ(view.find("3id"), nullptr);
  EXPECT_NO_THROW(view.add(1, "3id", "again"));
}

TEST(ReportListView, ItemsCarryTagsSubItemsTipsAndPictures) {
  KeyedIconList small;
  small.add("txt", filled(16, qRgb(0, 128, 0)));
  ReportListView view;
  view.setColumnCount(3);
  view.setSmallIcons(&small);
  view.setTag("bookmark");
  ListItem& item = view.add(1, "5id", "name");
  item.setTag("12");
  item.setSubItem(1, "a/b");
  item.setSubItem(2, "40");
  item.setToolTipText("name");
  item.setSmallIcon("txt");
  item.setIcon("txt");
  auto* row = view.topLevelItem(0);
  EXPECT_EQ(view.tag(), "bookmark");
  EXPECT_EQ(item.tag(), "12");
  EXPECT_EQ(row->text(1), "a/b");
  EXPECT_EQ(item.subItem(2), "40");
  EXPECT_EQ(item.subItem(7), "");
  EXPECT_EQ(row->toolTip(0), "name");
  EXPECT_EQ(row->icon(0).pixmap(16, 16).toImage().pixel(8, 8), qRgb(0, 128, 0) | 0xFF000000u);
  EXPECT_THROW(item.setSubItem(0, "x"), platform::Error);

  item.setSmallIcon("unknown");
  EXPECT_EQ(item.smallIcon(), "unknown");
  EXPECT_TRUE(row->icon(0).isNull()) << "a key the image list lacks shows no picture";
  view.setEnabled(false);
  EXPECT_FALSE(view.isEnabled());
}

}  // namespace
}  // namespace toolkit
