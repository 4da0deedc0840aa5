// Libraries shared with readers that cannot write them and with the members
// of a group: a reader that may not write the folder sees what the owner
// commits later, a log left without its index is read, and the files the
// writers make keep the library's group and group-write bits.
//
// The other user is real where this program runs as the superuser (a child
// process that drops to another user); for an ordinary user, who cannot
// become another, the same steps run as this user with the folder's write
// bits taken away where the reader must not write it.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <functional>

#include "platform/locations.h"
#include "platform/text/encoding.h"
#include "tests/platform/dao_fixture.h"
#include "tests/support/child_run.h"
#include "tests/support/write_lock.h"

using namespace daotest;

namespace {

// Users and a group that need no account: only the numbers matter.
constexpr uid_t kReaderUid = 64101;
constexpr uid_t kSecondUid = 64102;
constexpr gid_t kSharedGroup = 64100;

bool isSuperuser() {
  return ::geteuid() == 0;
}

// Becomes `uid` (own group `uid`, member of kSharedGroup) when running as the
// superuser; an ordinary user stays who it is. The umask is the shared one.
void becomeOtherUser(uid_t uid) {
  ::umask(002);
  if (!isSuperuser()) return;
  const gid_t groups[] = {kSharedGroup};
  if (::setgroups(1, groups) != 0 || ::setgid(gid_t(uid)) != 0 || ::setuid(uid) != 0) ::_exit(3);
}

struct stat statOf(const QString& file) {
  struct stat info {};
  ::stat(QFile::encodeName(file).constData(), &info);
  return info;
}

int treeRows(Database& db) {
  return db.openRecordset("tree").recordCount();
}

void addRows(const QString& file, int from, int count) {
  Database db = Database::open(file);
  Recordset rs = db.openRecordset("tree");
  for (int id = from; id < from + count; ++id) addTreeRow(rs, id, 1, "row");
}

// A folder under /tmp that the other users can reach, removed at the end.
class SharedFolder {
 public:
  explicit SharedFolder(mode_t mode) {
    QByteArray name = QDir::tempPath().toLocal8Bit() + "/vorn-shared-XXXXXX";
    if (::mkdtemp(name.data()) != nullptr) m_path = QString::fromLocal8Bit(name);
    ::chmod(name.constData(), mode);
    if (isSuperuser()) ::chown(name.constData(), 0, kSharedGroup);
  }
  ~SharedFolder() {
    if (!m_path.isEmpty()) QDir(m_path).removeRecursively();
  }
  SharedFolder(const SharedFolder&) = delete;
  SharedFolder& operator=(const SharedFolder&) = delete;
  QString file(const QString& name) const { return m_path + QLatin1Char('/') + name; }
  const QString& path() const { return m_path; }

 private:
  QString m_path;
};

// A reader in a process of its own that opens the library, answers what it
// sees, then, when told, looks again.
class ReaderProcess {
 public:
  ReaderProcess(const QString& file, uid_t uid) {
    if (::pipe(m_toChild) != 0 || ::pipe(m_fromChild) != 0) return;
    m_pid = ::fork();
    if (m_pid != 0) return;
    ::alarm(60);
    becomeOtherUser(uid);
    QByteArray answer;
    try {
      Database db = Database::open(file, {.readOnlyWhenUnwritable = true, .busyTimeoutMs = 5000});
      answer = QByteArray(db.isReadOnly() ? "read-only " : "writable ") +
               QByteArray::number(treeRows(db)) + '\n';
      send(answer);
      char go = 0;
      if (::read(m_toChild[0], &go, 1) != 1) ::_exit(4);
      answer = QByteArray::number(treeRows(db)) + (db.notice().isEmpty() ? "" : " notice") + '\n';
    } catch (const std::exception& e) {
      answer = QByteArray("failed: ") + e.what() + '\n';
    }
    send(answer);
    ::_exit(0);
  }
  ~ReaderProcess() {
    if (m_pid > 0) {
      ::kill(m_pid, SIGKILL);
      ::waitpid(m_pid, nullptr, 0);
    }
  }
  ReaderProcess(const ReaderProcess&) = delete;
  ReaderProcess& operator=(const ReaderProcess&) = delete;

  QByteArray answer() const {
    QByteArray line;
    char c = 0;
    while (::read(m_fromChild[0], &c, 1) == 1 && c != '\n') line += c;
    return line;
  }
  void lookAgain() const { (void)::write(m_toChild[1], "g", 1); }

 private:
  void send(const QByteArray& line) const {
    (void)::write(m_fromChild[1], line.constData(), size_t(line.size()));
  }
  int m_toChild[2] = {-1, -1};
  int m_fromChild[2] = {-1, -1};
  pid_t m_pid = -1;
};

// Runs `work` in a child process that sees `folder` mounted read-only, as a
// disc or a write-protected stick: a mount namespace of its own (with a user
// namespace for an ordinary user). Answers "no namespace" where the system
// gives none.
QByteArray onReadOnlyMedium(const QString& folder, const std::function<QByteArray()>& work) {
  const testsupport::ChildRun run = testsupport::runInChild(
      [&] {
        const uid_t uid = ::geteuid();
        const gid_t gid = ::getegid();
        if (::unshare(isSuperuser() ? CLONE_NEWNS : CLONE_NEWUSER | CLONE_NEWNS) != 0)
          return QByteArray("no namespace");
        if (!isSuperuser()) {
          const auto writeTo = [](const char* file, const QByteArray& text) {
            const int fd = ::open(file, O_WRONLY | O_CLOEXEC);
            const bool written =
                fd >= 0 && ::write(fd, text.constData(), size_t(text.size())) == text.size();
            if (fd >= 0) ::close(fd);
            return written;
          };
          if (!writeTo("/proc/self/uid_map",
                       QByteArray::number(uid) + ' ' + QByteArray::number(uid) + " 1") ||
              !writeTo("/proc/self/setgroups", "deny") ||
              !writeTo("/proc/self/gid_map",
                       QByteArray::number(gid) + ' ' + QByteArray::number(gid) + " 1"))
            return QByteArray("no namespace");
        }
        const QByteArray name = QFile::encodeName(folder);
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount(name.constData(), name.constData(), nullptr, MS_BIND, nullptr) != 0 ||
            ::mount(nullptr, name.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY,
                    nullptr) != 0)
          return QByteArray("no namespace");
        return work();
      },
      60);
  return run.output;
}

class DaoReaders : public testsupport::TempDirTest {
 protected:
  static QString makeLibrary(const QString& file, int rows) {
    Database db = Database::create(file);
    createLibrary(db);
    Recordset rs = db.openRecordset("tree");
    for (int id = 1; id <= rows; ++id) addTreeRow(rs, id, id == 1 ? 0 : 1, "row");
    return file;
  }
  static bool isWal(const QString& file) { return readFile(file).mid(18, 2) == "\2\2"; }
};

// The owner adds a book after a reader that may not write the library's
// folder opened it: the reader's next look shows it. The closed library is
// back in the rollback journal, which such a reader opens with locks.
TEST_F(DaoReaders, AReaderThatCannotWriteTheFolderSeesWhatTheOwnerAddsLater) {
  const SharedFolder folder(0755);
  const QString file = makeLibrary(folder.file("lib.ebl"), 3);
  ASSERT_FALSE(isWal(file));
  ASSERT_FALSE(QFile::exists(file + "-wal"));
  ::chmod(QFile::encodeName(file).constData(), 0644);

  std::optional<testsupport::WriteLock> lock;
  if (!isSuperuser()) {
    lock.emplace(folder.path());
    if (!lock->held()) GTEST_SKIP() << "nothing keeps this process from writing here";
  }
  const ReaderProcess reader(file, kReaderUid);
  EXPECT_EQ(reader.answer(), "read-only 3");
  lock.reset();  // the owner writes the folder
  addRows(file, 10, 2);
  reader.lookAgain();
  EXPECT_EQ(reader.answer(), "5");
}

// While the owner holds the library open, its log and index lie beside it:
// a reader that may not write them reads through them, and sees each later
// commit.
TEST_F(DaoReaders, AReaderBesideAnOpenOwnerSeesEachCommit) {
  const SharedFolder folder(0755);
  const QString file = makeLibrary(folder.file("lib.ebl"), 3);
  ::chmod(QFile::encodeName(file).constData(), 0644);
  Database owner = Database::open(file);
  Recordset rs = owner.openRecordset("tree");
  addTreeRow(rs, 10, 1, "before the reader");
  ASSERT_TRUE(QFile::exists(file + "-shm"));

  std::optional<testsupport::WriteLock> lock;
  if (!isSuperuser()) {
    lock.emplace(folder.path());
    if (!lock->held()) GTEST_SKIP() << "nothing keeps this process from writing here";
  }
  const ReaderProcess reader(file, kReaderUid);
  EXPECT_EQ(reader.answer(), "read-only 4");
  addTreeRow(rs, 11, 1, "after the reader");
  reader.lookAgain();
  EXPECT_EQ(reader.answer(), "5");
}

// A writer stopped after a commit left it in the log; the library was copied
// without the log's index into a folder this user cannot write. The commit
// is shown (from a private copy, removed when the library closes), and the
// notice says that later changes are not.
TEST_F(DaoReaders, ACommitInALogWithoutItsIndexIsShown) {
  QDir().mkpath(path("copied"));
  const QString source = makeLibrary(path("lib.ebl"), 3);
  sqlite3* writer = nullptr;
  ASSERT_EQ(sqlite3_open(QFile::encodeName(source).constData(), &writer), SQLITE_OK);
  sqlite3_exec(writer, "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;", nullptr, nullptr,
               nullptr);
  ASSERT_EQ(sqlite3_exec(writer, "INSERT INTO tree (id, pid, bt) VALUES (50, 1, 'in the log')",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  const QString file = path("copied/lib.ebl");
  ASSERT_TRUE(QFile::copy(source, file));
  ASSERT_TRUE(QFile::copy(source + "-wal", file + "-wal"));
  sqlite3_close(writer);

  const testsupport::WriteLock lock(path("copied"));
  if (!lock.held()) GTEST_SKIP() << "nothing keeps this process from writing here";
  const QByteArray log = readFile(file + "-wal");
  const QDir privateFolder(platform::locations::tempFolder());
  const qsizetype before = privateFolder.entryList(QDir::Files).size();
  {
    Database db = Database::open(file, {.readOnlyWhenUnwritable = true});
    EXPECT_TRUE(db.isReadOnly());
    EXPECT_EQ(treeRows(db), 4);
    Recordset rs = db.openRecordset("tree");
    rs.setIndex("primaryKey");
    rs.seek("=", 50);
    ASSERT_FALSE(rs.noMatch());
    EXPECT_EQ(rs.field("bt").toString(), "in the log");
    EXPECT_EQ(db.notice(), platform::dao::kShownAsOpened);
    EXPECT_EQ(db.path(), file);
    EXPECT_THROW(db.execute("DELETE FROM tree"), platform::Error);
  }
  EXPECT_EQ(privateFolder.entryList(QDir::Files).size(), before);
  EXPECT_FALSE(QFile::exists(file + "-shm"));
  EXPECT_EQ(readFile(file + "-wal"), log);
}

// A library on a medium mounted read-only: at rest it is read as it stands;
// a commit a stopped writer left in its log is shown from a private copy;
// where no copy can be made, the library is read without its log and the
// notice says so. Nothing can be written, and nothing is left beside it.
TEST_F(DaoReaders, ALibraryOnAReadOnlyMediumShowsItsLogOrSaysItWasNotRead) {
  struct Case {
    const char* name;
    bool logLeft;
    bool copyPossible;
    const char* answer;
  };
  const Case cases[] = {
      {"at rest", false, true, "read-only 3 notice=0 refused"},
      {"with its log", true, true, "read-only 4 notice=0 refused"},
      {"with its log, no copy", true, false, "read-only 3 notice=log refused"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString medium = path(QString::fromLatin1(c.name).replace(' ', '_').remove(','));
    QDir().mkpath(medium + "/state");
    const QString file = makeLibrary(medium + "/lib.ebl", 3);
    if (c.logLeft) {
      // A writer stopped after its commit: the log stays, without its index.
      sqlite3* writer = nullptr;
      ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &writer), SQLITE_OK);
      sqlite3_exec(writer, "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;", nullptr,
                   nullptr, nullptr);
      sqlite3_exec(writer, "INSERT INTO tree (id, pid, bt) VALUES (50, 1, 'in the log')", nullptr,
                   nullptr, nullptr);
      sqlite3_db_config(writer, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
      sqlite3_close(writer);
      QFile::remove(file + "-shm");
      ASSERT_TRUE(QFile::exists(file + "-wal"));
    }
    const QByteArray answer = onReadOnlyMedium(medium, [&] {
      // The private folder lies on the medium too when no copy may be made.
      if (!c.copyPossible) platform::locations::setAppPath(medium + "/state");
      QByteArray seen;
      try {
        Database db = Database::open(file, {.readOnlyWhenUnwritable = true});
        seen = QByteArray(db.isReadOnly() ? "read-only " : "writable ") +
               QByteArray::number(treeRows(db)) +
               (db.notice().isEmpty()                       ? " notice=0"
                : db.notice() == platform::dao::kLogNotRead ? " notice=log"
                                                            : " notice=other");
        try {
          db.execute("DELETE FROM tree");
          seen += " written";
        } catch (const platform::Error&) {
          seen += " refused";
        }
      } catch (const std::exception& e) {
        seen = QByteArray("failed: ") + e.what();
      }
      return seen;
    });
    if (answer == "no namespace") GTEST_SKIP() << "this system gives no mount namespace";
    EXPECT_EQ(answer.toStdString(), c.answer);
    EXPECT_FALSE(QFile::exists(file + "-shm"));
  }
}

// Another user's program left the library's index beside it, which this
// user may not open: an open for writing says so, naming the file, and the
// library opens read-only with that reason.
TEST_F(DaoReaders, AnotherUsersLockFilesAreNamedWhenTheyCannotBeOpened) {
  const SharedFolder folder(0777);
  const QString file = makeLibrary(folder.file("lib.ebl"), 3);
  ::chmod(QFile::encodeName(file).constData(), 0666);
  const QByteArray index = QFile::encodeName(file + "-shm");
  const int made = ::open(index.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  ASSERT_GE(made, 0);
  ::close(made);
  // Not this user's to open: another's for the superuser, no one's for an
  // ordinary user.
  if (isSuperuser()) {
    ASSERT_EQ(::chown(index.constData(), kReaderUid, gid_t(kReaderUid)), 0);
  } else {
    ASSERT_EQ(::chmod(index.constData(), 0), 0);
  }
  const testsupport::ChildRun run = testsupport::runInChild(
      [&] {
        becomeOtherUser(kSecondUid);
        if (Database::canWrite(file)) return QByteArray("counted as writable");
        try {
          Database::open(file);
          return QByteArray("opened for writing");
        } catch (const platform::Error& e) {
          if (!e.description().contains(QStringLiteral("lib.ebl-shm")) ||
              !e.description().contains(QStringLiteral("belong to another user")))
            return e.description().toUtf8();
        }
        // Read-only, it reads the file, and says why it cannot write.
        Database db = Database::open(file, {.readOnlyWhenUnwritable = true});
        if (!db.isReadOnly() || treeRows(db) != 3) return QByteArray("not read");
        if (db.notice() != platform::dao::kOthersLockFiles) return db.notice().toUtf8();
        return QByteArray("done");
      },
      60);
  EXPECT_EQ(run.output, "done");
}

// Two members of a group take turns writing a library in the group's folder
// (umask 002): the library, its log and its index keep the group and its
// write bits, so nothing either wrote is lost or refused.
TEST_F(DaoReaders, MembersOfAGroupWriteALibraryInTurn) {
  const SharedFolder folder(0775);
  const QString file = folder.file("lib.ebl");
  const bool superuser = isSuperuser();
  // Each turn in a process of its own, which answers "done" or what went
  // wrong.
  const auto asUser = [](uid_t uid, const std::function<QByteArray()>& work) {
    const testsupport::ChildRun run = testsupport::runInChild(
        [&] {
          becomeOtherUser(uid);
          return work();
        },
        60);
    EXPECT_EQ(run.output, "done");
  };
  asUser(kReaderUid, [&] {
    makeLibrary(file, 3);
    // What a member does to share a library made in a folder without the
    // set-group bit: give it the group.
    if (superuser) ::chown(QFile::encodeName(file).constData(), -1, kSharedGroup);
    // Still open when its program ends, as after a crash: the log and its
    // index stay beside the library.
    auto* open = new Database(Database::open(file));
    Recordset rs = open->openRecordset("tree");
    addTreeRow(rs, 10, 1, "first member");
    for (const char* suffix : {"-wal", "-shm"}) {
      const struct stat made = statOf(file + suffix);
      if (made.st_gid != statOf(file).st_gid || (made.st_mode & 0777) != 0664)
        return QByteArray("not shared: ") + suffix;
    }
    return QByteArray("done");
  });
  ASSERT_TRUE(QFile::exists(file + "-shm"));
  asUser(kSecondUid, [&] {
    if (!Database::canWrite(file)) return QByteArray("the second member may not write");
    addRows(file, 20, 2);
    return QByteArray("done");
  });
  asUser(kReaderUid, [&] {
    addRows(file, 30, 2);
    return QByteArray("done");
  });

  Database db = Database::open(file, {.readOnly = true});
  EXPECT_EQ(treeRows(db), 8);
  const struct stat library = statOf(file);
  EXPECT_EQ(library.st_mode & 0777, 0664U);
  if (superuser) {
    EXPECT_EQ(library.st_gid, kSharedGroup);
  }
}

}  // namespace
