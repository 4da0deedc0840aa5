// The page conversion and text replacement tabs on large data, offscreen:
//  - 1,000 web pages of about 20 KB (a table, lists, Chinese text) in 10
//    folders converted by tab 11 of the file window, beside a plain loop of
//    loadHtmToTxt and saveTxtFile over a copy of the same pages before the
//    tab and another after it;
//  - "Do Replace" of tab 12 with ten pairs over 1,000 text files of about
//    20 KB (UTF-8, GB18030 and UTF-16 in turn), beside a plain loop of
//    loadTxtFileWithConv, replaceStrings and saveTxtFile over a copy, and GNU
//    sed -i with the same ten literal pairs over a third copy;
//  - tab 11 of the library window over 1,000 "htm" books, beside a plain
//    HtmToTxt loop over 1,000 more.
// Prints the time of each step, the ratios and the longest gap between turns
// of the event loop, one `name: value` line per figure.

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <cstdio>

#include "bench/bench_support.h"
#include "bulk/ui/form_bulk_files.h"
#include "bulk/ui/form_bulk_library.h"
#include "foundation/cls_file_path.h"
#include "foundation/cls_str_op.h"
#include "platform/dao/database.h"
#include "platform/text/encoding.h"
#include "store/ctreebook.h"
#include "toolkit/rich_text_box.h"

namespace {

using benchsupport::msSince;

constexpr int kFolders = 10;
constexpr int kItems = 1000;
// The size each page and text file grows to, about.
constexpr qsizetype kTargetBytes = 20000;

const char* const kPairs[][2] = {{"alpha", "omega"},   {"beta", "gamma"}, {"中文", "汉字"},
                                 {"delta", "epsilon"}, {"line", "row"},   {"foo", "bar"},
                                 {"书库", "图书馆"},   {"one", "uno"},    {"two", "dos"},
                                 {"three", "tres"}};

void click(QWidget& form, const char* name) {
  form.findChild<QPushButton*>(QString::fromLatin1(name))->click();
}

// Shows the window on tab 11 and times Search, select all and the Do; the
// longest gap into `gapMs`.
double convertOnTab(bulk::ui::BulkForm& form, benchsupport::GapWatch& gaps, double& gapMs) {
  form.show();
  form.SSTab1().setCurrentIndex(11);
  QApplication::processEvents();
  gaps.reset();
  QElapsedTimer timer;
  timer.start();
  click(form, "Command15");
  click(form, "Command36(3)");
  click(form, "Command31");
  gapMs = gaps.longestMs();
  return msSince(timer);
}

QString pageHtml(int n) {
  QString html =
      QStringLiteral("<html><head><title>Page %1</title></head><body><h1>第%1章</h1>").arg(n);
  while (html.size() * 2 < kTargetBytes) {
    html += QStringLiteral("<p>这是一个用于测试的中文段落，包含书库和文本 %1。</p><ul>").arg(n);
    for (int i = 0; i < 5; ++i) html += QStringLiteral("<li>item %1 条目</li>").arg(i);
    html += QStringLiteral("</ul><table>");
    for (int r = 0; r < 4; ++r) {
      html += QStringLiteral("<tr><td>%1</td><td>单元</td><td>cell</td></tr>").arg(r);
    }
    html += QStringLiteral("</table>");
  }
  return html + QStringLiteral("</body></html>");
}

QString textBody(int n) {
  QString text;
  while (text.size() * 2 < kTargetBytes) {
    text += QStringLiteral("alpha beta line %1 中文 foo one two three 书库 delta\r\n").arg(n);
  }
  return text;
}

QByteArray encodedText(int n) {
  const QString text = textBody(n);
  switch (n % 3) {
    case 0:
      return text.toUtf8();
    case 1:
      return platform::text::encodeGb18030(text);
    default:
      return QByteArray("\xFF\xFE", 2) + platform::text::encodeUtf16Le(text);
  }
}

QString itemPath(const QString& root, int n, const char* ext) {
  return root + QStringLiteral("/folder%1/item%2.%3").arg(n % kFolders).arg(n).arg(ext);
}

// The same files under each root.
QStringList makeFiles(const QStringList& roots, const char* ext,
                      const std::function<QByteArray(int)>& content) {
  QStringList first;
  for (const QString& root : roots) {
    for (int f = 0; f < kFolders; ++f) QDir().mkpath(root + QStringLiteral("/folder%1").arg(f));
  }
  for (int n = 0; n < kItems; ++n) {
    const QByteArray bytes = content(n);
    for (const QString& root : roots) {
      QFile file(itemPath(root, n, ext));
      if (file.open(QIODevice::WriteOnly)) file.write(bytes);
    }
    first << itemPath(roots.first(), n, ext);
  }
  return first;
}

QString definitions() {
  QString text;
  for (const auto& pair : kPairs) {
    text += QString::fromUtf8(pair[0]) + QStringLiteral("\\#/") + QString::fromUtf8(pair[1]) +
            QStringLiteral("\r\n");
  }
  return text;
}

void report(const char* name, double tabMs, double loopMs, double gapMs) {
  std::printf("%s_tab_ms: %.0f\n", name, tabMs);
  std::printf("%s_loop_ms: %.0f\n", name, loopMs);
  std::printf("%s_ratio: %.2f\n", name, tabMs / loopMs);
  std::printf("%s_longest_gap_ms: %.1f\n", name, gapMs);
}

// The plain loop over the pages under `root`.
double convertLoop(const QString& root) {
  clsFilePath fp;
  QElapsedTimer timer;
  timer.start();
  for (int n = 0; n < kItems; ++n) {
    const QString page = itemPath(root, n, "htm");
    fp.saveTxtFile(fp.getFilePathName(page) + fp.getFileTitleName(page) + QStringLiteral(".txt"),
                   fp.loadHtmToTxt(page));
  }
  return msSince(timer);
}

// The plain loop runs once before and once after the tab, each over its own
// copy: new files cost the file system more or less as its state changes
// during the run, and the mean of the two loops is the figure compared.
void convertFiles(const QString& dir, benchsupport::GapWatch& gaps) {
  const QString tab = dir + QStringLiteral("/pages_tab");
  const QString before = dir + QStringLiteral("/pages_loop");
  const QString after = dir + QStringLiteral("/pages_loop_after");
  makeFiles({tab, before, after}, "htm", [](int n) { return pageHtml(n).toUtf8(); });
  const double beforeMs = convertLoop(before);
  auto& form = bulk::ui::Form批量处理文件::instance();
  form.setPath(tab);
  double gapMs = 0;
  const double tabMs = convertOnTab(form, gaps, gapMs);
  std::printf("pages_status: %s\n", qPrintable(form.statusText()));
  const double afterMs = convertLoop(after);
  std::printf("pages_loop_before_ms: %.0f\n", beforeMs);
  std::printf("pages_loop_after_ms: %.0f\n", afterMs);
  report("pages", tabMs, (beforeMs + afterMs) / 2, gapMs);
}

void replaceFiles(const QString& dir, benchsupport::GapWatch& gaps) {
  const QString tab = dir + QStringLiteral("/text_tab");
  const QString loop = dir + QStringLiteral("/text_loop");
  const QString sed = dir + QStringLiteral("/text_sed");
  makeFiles({tab, loop, sed}, "txt", encodedText);
  auto& form = bulk::ui::Form批量处理文件::instance();
  form.text1().setEditText(tab);
  form.findChild<toolkit::RichTextBox*>(QStringLiteral("Text26"))->setText(definitions());
  form.SSTab1().setCurrentIndex(12);
  QApplication::processEvents();
  click(form, "Command17");
  click(form, "Command36(1)");
  gaps.reset();
  QElapsedTimer timer;
  timer.start();
  click(form, "Command32");
  const double tabMs = msSince(timer);
  const double gapMs = gaps.longestMs();
  std::printf("replace_status: %s\n", qPrintable(form.statusText()));
  form.close();

  clsFilePath fp;
  clsStrOP op;
  timer.restart();
  op.srcRep(definitions());
  for (int n = 0; n < kItems; ++n) {
    const QString file = itemPath(loop, n, "txt");
    fp.saveTxtFile(file, op.replaceStrings(fp.loadTxtFileWithConv(file)));
  }
  report("replace", tabMs, msSince(timer), gapMs);

  QStringList args{QStringLiteral("-i")};
  for (const auto& pair : kPairs) {
    args << QStringLiteral("-e")
         << QStringLiteral("s/%1/%2/g").arg(QString::fromUtf8(pair[0]), QString::fromUtf8(pair[1]));
  }
  for (int n = 0; n < kItems; ++n) args << itemPath(sed, n, "txt");
  QProcess process;
  timer.restart();
  process.start(QStringLiteral("sed"), args);
  process.waitForFinished(-1);
  std::printf("replace_sed_ms: %.0f (exit %d)\n", msSince(timer), process.exitCode());
}

void convertBooks(const QString& dir, benchsupport::GapWatch& gaps) {
  ctreebook store;
  const QString lib = dir + QStringLiteral("/Books.ebl");
  store.createBookMDB(lib);
  store.openDB(lib);
  const qint32 tabClass = store.insertPathBT(QStringLiteral("Tab"), 1);
  const qint32 loopClass = store.insertPathBT(QStringLiteral("Loop"), 1);
  store.myDB().beginTrans();
  for (int n = 0; n < kItems; ++n) {
    const QByteArray page = pageHtml(n).toUtf8();
    for (const qint32 cls : {tabClass, loopClass}) {
      store.insertBinData(cls, QStringLiteral("page %1").arg(n), page,
                          static_cast<qint32>(page.size()), QStringLiteral("htm"));
    }
  }
  store.myDB().commitTrans();
  auto& form = bulk::ui::Form批量修改书库::instance();
  form.setCbook(store);
  form.setBooklxid(tabClass);
  double gapMs = 0;
  const double tabMs = convertOnTab(form, gaps, gapMs);
  std::printf("books_status: %s\n", qPrintable(form.statusText()));
  QElapsedTimer timer;
  form.close();

  IdArray ids;
  const qint32 n = store.getNRSubID(loopClass, ids);
  timer.start();
  for (qint32 i = 1; i <= n; ++i) store.HtmToTxt(ids[i]);
  report("books", tabMs, msSince(timer), gapMs);
  store.closeDB();
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  QApplication app(argc, argv);
  QTemporaryDir dir;
  benchsupport::GapWatch gaps;
  convertFiles(dir.path(), gaps);
  replaceFiles(dir.path(), gaps);
  convertBooks(dir.path(), gaps);
  return 0;
}
