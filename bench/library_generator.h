#pragma once

// The generated library the view and manager benchmarks share: 100,000 books
// (or another count) in 1,000 classes three levels deep (10 top classes, 9
// middle classes each, 10 leaves each), one leaf holding a tenth of the books
// (10,000), a tenth of the books texts of about 10 KB in the subtree of the
// first top class. Titles are Chinese with one in kHitEvery holding the
// search key.

#include <unistd.h>

#include <QDateTime>
#include <QFile>
#include <QString>
#include <random>
#include <stdexcept>
#include <vector>

#include "store/ctreebook.h"

namespace benchlib {

constexpr int kTopClasses = 10;
constexpr int kMidPerTop = 9;
constexpr int kLeafPerMid = 10;
constexpr int kBooks = 100000;
// The texts, and the books of the big class, of a library of `books` books.
constexpr int textsOf(int books) {
  return books / 10;
}
constexpr int bigClassBooksOf(int books) {
  return books / 10;
}
constexpr int kTextBytes = 10 * 1024;
// One title in this many holds the search key, in changing letter case.
constexpr int kHitEvery = 100;
inline const QString kHitKey = QStringLiteral("needle");
inline const QString kMissKey = QStringLiteral("zqxjk");

// The class ids: top classes first, then their middle classes, then the
// leaves; the first leaf of the second top class is the big one.
struct Classes {
  std::vector<qint32> all;
  std::vector<qint32> parentOf;  // by id
  std::vector<qint32> textClasses;
  std::vector<qint32> otherClasses;
  qint32 big = 0;
};

// The classes of every generated library in the order they are made, each
// handed to `add` with its id, its parent's and its title: ids 2 to 1,001,
// top classes first, then their middle classes, then the leaves.
template <typename Add>
Classes layClasses(Add add) {
  Classes c;
  c.parentOf.assign(2, 0);
  qint32 lastId = 1;
  const auto addClass = [&](qint32 pid, const QString& title) {
    const qint32 id = ++lastId;
    add(id, pid, title);
    c.all.push_back(id);
    c.parentOf.resize(id + 1);
    c.parentOf[id] = pid;
    return id;
  };
  std::vector<qint32> tops, mids;
  for (int t = 0; t < kTopClasses; ++t)
    tops.push_back(addClass(1, QStringLiteral("分类%1").arg(t)));
  for (qint32 top : tops)
    for (int m = 0; m < kMidPerTop; ++m)
      mids.push_back(addClass(top, QStringLiteral("专题%1").arg(m)));
  for (qint32 mid : mids)
    for (int l = 0; l < kLeafPerMid; ++l) addClass(mid, QStringLiteral("卷%1").arg(l));
  for (qint32 id : c.all) {
    const bool underFirstTop =
        id == tops[0] || c.parentOf[id] == tops[0] || c.parentOf[c.parentOf[id]] == tops[0];
    (underFirstTop ? c.textClasses : c.otherClasses).push_back(id);
  }
  c.big = c.all[kTopClasses + kTopClasses * kMidPerTop + kMidPerTop * kLeafPerMid];
  std::erase(c.otherClasses, c.big);
  return c;
}

class LibraryMaker {
 public:
  LibraryMaker(ctreebook& store, int books) : m_store(store), m_books(books), m_random(20261214) {
    m_tree = store.myRS();
    m_nr = store.nrRS();
  }

  Classes make() {
    Classes c = layClasses([this](qint32 id, qint32 pid, const QString& title) {
      addTreeRow(id, pid, title, true, 0);
    });
    m_lastId = c.all.back();

    int n = 0;
    for (int i = 0; i < textsOf(m_books); ++i, ++n)
      addBook(c.textClasses[i % c.textClasses.size()], n, QStringLiteral("txt"), text());
    for (int i = 0; i < bigClassBooksOf(m_books); ++i, ++n)
      addBook(c.big, n, QStringLiteral("pdf"), small());
    for (int i = 0; n < m_books; ++i, ++n)
      addBook(c.otherClasses[i % c.otherClasses.size()], n, i % 2 ? "jpg" : "doc", small());
    return c;
  }

 private:
  void addBook(qint32 pid, int n, const QString& gs, QByteArray content) {
    const qint32 id = ++m_lastId;
    // Every kHitEvery-th title holds the key, as a word of its own or inside
    // another, in changing letter case.
    QString title = QStringLiteral("文档 %1").arg(n);
    if (n % kHitEvery == 0) {
      static const QString forms[] = {QStringLiteral("Needle"), QStringLiteral("NEEDLE"),
                                      QStringLiteral("haystackneedle")};
      title += QLatin1Char(' ') + forms[(n / kHitEvery) % 3];
    }
    const qint32 size = qint32(content.size());
    addTreeRow(id, pid, title, false, size);
    bool zed = true;
    if (!m_store.encodeData(content, size, zed)) throw std::runtime_error("cannot code a book");
    m_nr.addNew();
    m_nr.setField(QStringLiteral("id"), id);
    m_nr.setField(QStringLiteral("gs"), gs);
    m_nr.setField(QStringLiteral("size"), size);
    m_nr.setField(QStringLiteral("crc"), 0);
    m_nr.setField(QStringLiteral("zed"), zed);
    m_nr.setField(QStringLiteral("nr"), content);
    m_nr.update();
  }

  void addTreeRow(qint32 id, qint32 pid, const QString& title, bool isClass, qint32 size) {
    m_tree.addNew();
    m_tree.setField(QStringLiteral("id"), id);
    m_tree.setField(QStringLiteral("pid"), pid);
    m_tree.setField(QStringLiteral("bt"), title);
    m_tree.setField(QStringLiteral("path"), isClass);
    m_tree.setField(QStringLiteral("attr"), isClass ? 0x10 : 0x20);
    m_tree.setField(QStringLiteral("size"), size);
    m_tree.setField(QStringLiteral("readed"), false);
    m_tree.setField(QStringLiteral("dt"), QDateTime(QDate(2010, 8, 23), QTime(9, 5)));
    m_tree.update();
  }

  // About 10 KB of Chinese and English prose.
  QByteArray text() {
    static const char* const phrases[] = {"春眠不觉晓，处处闻啼鸟。", "The quick brown fox. ",
                                          "数据库文件保存在文档目录中。", "Chapter 7: Results. ",
                                          "长江、黄河、珠江。\r\n"};
    std::uniform_int_distribution<int> pick(0, int(std::size(phrases)) - 1);
    QByteArray bytes;
    while (bytes.size() < kTextBytes) bytes += phrases[pick(m_random)];
    return bytes;
  }
  QByteArray small() {
    std::uniform_int_distribution<int> byte(0, 255);
    QByteArray bytes(200, Qt::Uninitialized);
    for (char& ch : bytes) ch = char(byte(m_random));
    return bytes;
  }

  ctreebook& m_store;
  int m_books;
  platform::dao::Recordset m_tree;
  platform::dao::Recordset m_nr;
  std::mt19937_64 m_random;
  qint32 m_lastId = 1;
};

// Makes the library `path` of `books` books in one transaction; its classes.
// The file is on the disk before this returns: a start that writes to the
// library (a class's size, the read marks) would otherwise wait for the
// system to write out the whole new file first (tens of seconds for a
// million books), which no user meets.
inline Classes makeLibrary(const QString& path, int books = kBooks) {
  ctreebook maker;
  if (!maker.createBookMDB(path) || !maker.openDB(path))
    throw std::runtime_error("cannot make the library");
  maker.myDB().beginTrans();
  Classes classes = LibraryMaker(maker, books).make();
  maker.myDB().commitTrans();
  maker.closeDB();
  ::sync();
  return classes;
}

// Where the benches keep a generated library of `books` books in `work`.
inline QString keptLibraryPath(const QString& work, int books) {
  return work + QStringLiteral("/generated_%1.ebl").arg(books);
}

// The library `path` of `books` books: made as makeLibrary makes it when
// the file does not exist, or a library that a run with the same `books`
// made and left there, reused as it is; its classes.
inline Classes makeOrReuseLibrary(const QString& path, int books) {
  if (!QFile::exists(path)) return makeLibrary(path, books);
  return layClasses([](qint32, qint32, const QString&) {});
}

}  // namespace benchlib
