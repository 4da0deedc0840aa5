// Times the layout of a chain of open levels, offscreen: DEPTH nodes each
// under the one before (20,000 by default), opened down to the bottom in a
// shown view, until the bottom row is laid out. Qt's tree view adds each
// level it lays out to the count of every open level above it, so each of
// its ways of opening costs the square of the depth; the program's tree
// control shows a flat list of rows and grows with the depth:
//   keyed_tree_view   the program's tree control, expandAbove
//   per_level         a plain tree widget, one level opened after another
//   one_layout        a plain tree widget, every level marked open while a
//                     layout is pending, then one layout
//   bare_model        a plain tree view over a model of the chain holding
//                     no items at all, one layout
// and each again at half the depth (the ratio near 4 shows the square).
// Prints one `name_ms: value` line per way and depth, medians over runs.
// Usage: tree_chain_bench [runs] [--depth N] (default 3 runs)
#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QTreeWidget>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "bench/bench_support.h"
#include "toolkit/tree_view.h"

namespace {

using benchsupport::msSince;

// A chain as a model: the node at level k has the id k and one child.
class ChainModel final : public QAbstractItemModel {
 public:
  explicit ChainModel(int depth) : m_depth(depth) {}
  QModelIndex index(int row, int column, const QModelIndex& parent) const override {
    const quintptr level = parent.isValid() ? parent.internalId() + 1 : 0;
    if (row != 0 || column != 0 || level >= static_cast<quintptr>(m_depth)) return {};
    return createIndex(0, 0, level);
  }
  QModelIndex parent(const QModelIndex& child) const override {
    if (!child.isValid() || child.internalId() == 0) return {};
    return createIndex(0, 0, child.internalId() - 1);
  }
  int rowCount(const QModelIndex& parent) const override {
    if (!parent.isValid()) return 1;
    return parent.internalId() + 1 < static_cast<quintptr>(m_depth) ? 1 : 0;
  }
  int columnCount(const QModelIndex&) const override { return 1; }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole) return {};
    return QStringLiteral("class %1").arg(index.internalId());
  }

 private:
  int m_depth;
};

// A tree widget that lets a layout be made pending.
class PlainTree final : public QTreeWidget {
 public:
  using QTreeWidget::executeDelayedItemsLayout;
  using QTreeWidget::scheduleDelayedItemsLayout;
};

class PlainView final : public QTreeView {
 public:
  using QTreeView::executeDelayedItemsLayout;
  using QTreeView::scheduleDelayedItemsLayout;
};

void showLaidOut(QAbstractItemView& view) {
  view.resize(400, 600);
  view.show();
  view.doItemsLayout();
  QApplication::processEvents();
}

// The chain's items, top first, in `tree`.
std::vector<QTreeWidgetItem*> plainChain(QTreeWidget& tree, int depth) {
  std::vector<QTreeWidgetItem*> items;
  auto* top = new QTreeWidgetItem(QStringList{QStringLiteral("class 0")});
  tree.addTopLevelItem(top);
  items.push_back(top);
  for (int i = 1; i < depth; ++i)
    items.push_back(
        new QTreeWidgetItem(items.back(), QStringList{QStringLiteral("class %1").arg(i)}));
  return items;
}

double keyedTreeView(int depth) {
  toolkit::TreeView tree;
  tree.add(QString(), QStringLiteral("0id"), QStringLiteral("class 0"));
  for (int i = 1; i <= depth; ++i)
    tree.add(QStringLiteral("%1id").arg(i - 1), QStringLiteral("%1id").arg(i),
             QStringLiteral("class %1").arg(i));
  showLaidOut(tree);
  platform::ui::TreeNode* bottom = tree.find(QStringLiteral("%1id").arg(depth));
  QElapsedTimer clock;
  clock.start();
  tree.expandAbove(bottom, [](int, int) { return true; });
  // The view lays its rows out when it is next asked where one is.
  tree.scrollTo(tree.indexOfNode(bottom));
  return msSince(clock);
}

// With `oneLayout`, a layout is made pending before the levels open, so the
// view marks them open and lays them out once at the end.
double plainWidget(int depth, bool oneLayout) {
  PlainTree tree;
  const std::vector<QTreeWidgetItem*> items = plainChain(tree, depth);
  showLaidOut(tree);
  QElapsedTimer clock;
  clock.start();
  if (oneLayout) tree.scheduleDelayedItemsLayout();
  for (QTreeWidgetItem* item : items) item->setExpanded(true);
  if (oneLayout) tree.executeDelayedItemsLayout();
  return msSince(clock);
}

double bareModel(int depth) {
  ChainModel model(depth);
  PlainView view;
  view.setUniformRowHeights(true);
  view.setModel(&model);
  showLaidOut(view);
  std::vector<QModelIndex> levels;
  for (QModelIndex at = model.index(0, 0, {}); at.isValid(); at = model.index(0, 0, at))
    levels.push_back(at);
  QElapsedTimer clock;
  clock.start();
  view.scheduleDelayedItemsLayout();
  for (const QModelIndex& level : levels) view.expand(level);
  view.executeDelayedItemsLayout();
  return msSince(clock);
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  int runs = 3;
  int depth = 20000;
  for (int i = 1; i < argc; ++i) {
    if (QByteArray(argv[i]) == "--depth" && i + 1 < argc) {
      depth = std::max(2, std::atoi(argv[++i]));
    } else {
      runs = std::max(1, std::atoi(argv[i]));
    }
  }
  const struct {
    const char* name;
    std::function<double(int)> time;
  } ways[] = {{"keyed_tree_view", keyedTreeView},
              {"per_level", [](int depth) { return plainWidget(depth, false); }},
              {"one_layout", [](int depth) { return plainWidget(depth, true); }},
              {"bare_model", bareModel}};
  std::printf("depth: %d\n", depth);
  for (const auto& way : ways) {
    for (const int levels : {depth, depth / 2}) {
      std::vector<double> times;
      for (int r = 0; r < runs; ++r) times.push_back(way.time(levels));
      std::printf("%s_%d_ms: %.1f\n", way.name, levels, benchsupport::median(times));
    }
  }
  return 0;
}
