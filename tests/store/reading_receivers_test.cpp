// Every member that raises showMsg or pumps messages while it walks the
// library, run on two equal libraries: once alone and once with receivers
// that read the store at every raise and every pumped timer. Both runs give
// the same result and leave the same libraries. Receivers that close the
// library or delete a row still to come end the walk.
#include <gtest/gtest.h>

#include <QDir>
#include <QTimer>
#include <functional>

#include "tests/store/copy_fixture.h"

namespace {

class ReadingReceivers : public storetest::CopyTest {
 protected:
  // Root 1: A { t1, t2, B { t3 }, E {} }, Top; files/ holds two text files.
  void fill() {
    a = book.insertPathBT("A", 1);
    t1 = textBook(a, "t1", storetest::sampleText(1) + "cat");
    t2 = textBook(a, "t2", storetest::sampleText(2) + "red cat");
    b = book.insertPathBT("B", a);
    t3 = textBook(b, "t3", storetest::sampleText(3));
    book.insertPathBT("E", a);
    top = textBook(1, "Top", "top");
    writeFile(runName + "/files/f1.txt", "one");
    writeFile(runName + "/files/f2.txt", "two");
  }

  // The rows and contents of a library, as text.
  static QString tables(ctreebook& cb) {
    QString out;
    platform::dao::Recordset rs =
        cb.myDB().openSql("SELECT id, pid, bt, path FROM tree ORDER BY id", {});
    for (; !rs.eof(); rs.moveNext())
      out += rs.field("id").toString() + ',' + rs.field("pid").toString() + ',' +
             rs.field("bt").toString() + ',' + rs.field("path").toString() + ';';
    platform::dao::Recordset nr = cb.myDB().openSql("SELECT id FROM nr ORDER BY id", {});
    for (; !nr.eof(); nr.moveNext()) {
      const qint32 id = nr.field("id").toInt();
      out += QString::number(id) + ':' + QString::fromLatin1(plain(cb, id).toHex().left(40)) + ';';
    }
    return out;
  }

  // Reads through every kind of reading member: titles, the current-row
  // buffer, contents and child lists.
  void readTheStore() {
    if (reading) return;
    reading = true;
    ++reads;
    EXPECT_FALSE(book.BTByID(1).isEmpty());
    book.getRecByID(top);
    book.getTextNR(t1);
    IdArray ids;
    book.getSubID(1, ids);
    reading = false;
  }

  // Starts a run in a folder of its own, on a new pair of libraries.
  void startRun(const QString& name) {
    runName = name;
    run = path(name);
    ASSERT_TRUE(QDir().mkpath(run));
    book.closeDB();
    dest.closeDB();
    ASSERT_TRUE(book.createBookMDB(run + "/src.ebl") && book.openDB(run + "/src.ebl"));
    ASSERT_TRUE(dest.createBookMDB(run + "/dest.ebl") && dest.openDB(run + "/dest.ebl"));
    fill();
  }

  QString runName;  // the folder of one run, in the test's folder
  QString run;
  qint32 a = 0, b = 0, t1 = 0, t2 = 0, t3 = 0, top = 0;
  bool reading = false;
  int reads = 0;
};

struct Member {
  const char* name;
  std::function<QString(ctreebook& src, ctreebook& dest, const QString& run, qint32 a, qint32 t1,
                        qint32 t2)>
      call;
};

QString num(qint64 n) {
  return QString::number(n);
}

const Member kMembers[] = {
    {"saveAllRecToRS",
     [](ctreebook& s, ctreebook& d, const QString&, qint32, qint32, qint32) {
       return num(s.saveAllRecToRS(d.myRS(), nullptr)) +
              num(s.saveAllRecToRS2(d.nrRS(), nullptr, -1));
     }},
    {"pasteLXTo", [](ctreebook& s, ctreebook& d, const QString&, qint32 a, qint32,
                     qint32) { return num(s.pasteLXTo(a, 1, d)); }},
    {"mergeBookTo", [](ctreebook& s, ctreebook& d, const QString&, qint32, qint32,
                       qint32) { return num(s.mergeBookTo(d)); }},
    {"dupicateDB", [](ctreebook& s, ctreebook&, const QString& run, qint32, qint32,
                      qint32) { return num(s.dupicateDB(run + "/copy.ebl")); }},
    {"combineNR",
     [](ctreebook& s, ctreebook&, const QString&, qint32, qint32 t1, qint32 t2) {
       const IdArray ids{0, t1, t2};
       return num(s.combineNR(ids, 2, 1, "Combined", true, false));
     }},
    {"delNullPath", [](ctreebook& s, ctreebook&, const QString&, qint32, qint32,
                       qint32) { return num(s.delNullPath(1)); }},
    {"changeALLEnCodeType", [](ctreebook& s, ctreebook&, const QString&, qint32, qint32,
                               qint32) { return num(s.changeALLEnCodeType(3)); }},
    {"replaceStrLXsub",
     [](ctreebook& s, ctreebook&, const QString&, qint32 a, qint32, qint32) {
       return num(s.replaceStrLXsub(a, "cat\\#/dog\r\nred\\#/blue"));
     }},
    {"replaceStrLX", [](ctreebook& s, ctreebook&, const QString&, qint32 a, qint32,
                        qint32) { return num(s.replaceStrLX(a, "cat\\#/dog")); }},
    {"saveToFileLX",
     [](ctreebook& s, ctreebook&, const QString& run, qint32 a, qint32, qint32) {
       QDir().mkpath(run + "/out");
       QString out = run + "/out";
       const qint32 n = s.saveToFileLX(a, out);
       return num(n) + QDir(run + "/out/A").entryList(QDir::Files).join(',');
     }},
    {"insertOrUpdateDirs",
     [](ctreebook& s, ctreebook&, const QString& run, qint32 a, qint32, qint32) {
       return num(s.insertOrUpdateDirs(run + "/files", "*", a));
     }},
    {"loadFromFileLX", [](ctreebook& s, ctreebook&, const QString& run, qint32 a, qint32,
                          qint32) { return num(s.loadFromFileLX(a, run + "/files")); }},
};

TEST_F(ReadingReceivers, EveryRaisingOrPumpingMemberFinishesAsWithoutThem) {
  for (const Member& m : kMembers) {
    QString results[2];
    QString after[2];
    for (int withReaders = 0; withReaders < 2; ++withReaders) {
      SCOPED_TRACE(QString("%1, readers %2").arg(m.name).arg(withReaders).toStdString());
      startRun(QString("%1-%2").arg(m.name).arg(withReaders));
      reads = 0;
      platform::Subscription reader;
      QTimer pumped;
      if (withReaders == 1) {
        reader = book.showMsg.subscribe([this](qint32, const QString&, bool&) { readTheStore(); });
        QObject::connect(&pumped, &QTimer::timeout, [this] { readTheStore(); });
        pumped.start(0);
      }
      results[withReaders] = m.call(book, dest, run, a, t1, t2);
      pumped.stop();
      reader.reset();
      if (withReaders == 1) {
        EXPECT_GT(reads, 0) << "nothing was raised or pumped";
      }
      after[withReaders] = tables(book) + '|' + tables(dest);
    }
    EXPECT_EQ(results[1].toStdString(), results[0].toStdString()) << m.name;
    EXPECT_EQ(after[1].toStdString(), after[0].toStdString()) << m.name;
  }
}

// A receiver that deletes a book the walk has still to reach, or closes the
// library, at the first raise: every member returns, and the store opens again afterwards.
TEST_F(ReadingReceivers, ReceiversThatDeleteOrCloseEndTheWalk) {
  for (const bool closing : {false, true}) {
    for (const Member& m : kMembers) {
      SCOPED_TRACE(QString("%1, closing %2").arg(m.name).arg(closing).toStdString());
      startRun(QString("%1-end-%2").arg(m.name).arg(closing));
      int raised = 0;
      auto receiver = book.showMsg.subscribe([&](qint32, const QString&, bool&) {
        ++raised;
        if (raised == 1 && closing) book.closeDB();
        if (raised == 1 && !closing) book.deleteRec(b, "t3", "txt");
        // A walk that never ends would raise for ever.
        if (raised > 1000) book.closeDB();
      });
      m.call(book, dest, run, a, t1, t2);
      receiver.reset();
      EXPECT_LE(raised, 1000) << m.name;
      book.closeDB();
      EXPECT_TRUE(book.openDB(run + "/src.ebl")) << m.name;
    }
  }
}

}  // namespace
