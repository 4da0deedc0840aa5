// The baseline of the start benchmark: a minimal Qt Widgets program with a
// menu bar, a toolbar, a tree of six items and a status bar, started and
// closed as the manager is.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("start_baseline"));
  QMenu* file = window.menuBar()->addMenu(QStringLiteral("&File"));
  file->addAction(QStringLiteral("&Open"));
  file->addAction(QStringLiteral("&Quit"), &window, &QWidget::close);
  window.menuBar()->addMenu(QStringLiteral("&Help"))->addAction(QStringLiteral("&About"));
  QToolBar* tools = window.addToolBar(QStringLiteral("tools"));
  tools->addAction(QStringLiteral("Open"));
  tools->addAction(QStringLiteral("Up"));
  tools->addAction(QStringLiteral("Down"));
  auto* tree = new QTreeWidget(&window);
  tree->setHeaderHidden(true);
  auto* root = new QTreeWidgetItem(tree, {QStringLiteral("Library")});
  for (const char* name : {"Documents", "Pictures", "Music", "Work", "Life"})
    new QTreeWidgetItem(root, {QString::fromLatin1(name)});
  tree->expandAll();
  window.setCentralWidget(tree);
  window.statusBar()->showMessage(QStringLiteral("Ready"));
  window.resize(1000, 700);
  window.show();
  return app.exec();
}
