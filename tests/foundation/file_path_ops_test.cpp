// Existence tests, listings, counts and changes on disk of clsFilePath, on
// real temporary folders.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include "foundation/cls_file_path.h"
#include "platform/error.h"
#include "tests/support/temp_dir.h"

namespace {

// Fixture for the tests on real files. makeFolder and writeFile return the full path of what they
// made, so a test can hand it straight to the member it checks.
class FilePathOps : public testsupport::TempDirTest {
 protected:
  // mkpath makes missing parents too and accepts a folder that exists. The check is an EXPECT
  // because a fatal ASSERT cannot be used in a function that returns a value.
  QString makeFolder(const QString& name) const {
    EXPECT_TRUE(QDir().mkpath(path(name)));
    return path(name);
  }
  // A failed ASSERT leaves only this helper, and the calling test runs on.
  static void setMode(const QString& p, QFile::Permissions mode) {
    ASSERT_TRUE(QFile::setPermissions(p, mode)) << p.toStdString();
  }
  // QFileInfo::exists() follows links and is false for a link whose target is gone. Asking
  // isSymLink() as well makes such a link count as still there.
  static bool exists(const QString& p) {
    const QFileInfo info(p);
    return info.exists() || info.isSymLink();
  }
  // Entries 1..n of a list returned by a listing member.
  static QStringList listed(const QStringList& list, int n) { return list.mid(1, n); }

  // Mode 0400: Qt's owner and user bits both stand for the owner's bits when a mode is set on
  // Unix.
  static constexpr QFile::Permissions kReadOnlyFile = QFile::ReadOwner | QFile::ReadUser;
  // Mode 0500: the folder can be listed and entered, but no entry can be added to it or removed
  // from it.
  static constexpr QFile::Permissions kReadOnlyFolder =
      QFile::ReadOwner | QFile::ExeOwner | QFile::ReadUser | QFile::ExeUser;

  clsFilePath paths;
};

TEST_F(FilePathOps, ExistenceAndAttributeWordFollowTheFileState) {
  const QString file = writeFile("book 一.txt", "x");
  const QString hidden = writeFile(".hidden", "x");
  const QString readOnly = writeFile("ro.txt", "x");
  setMode(readOnly, kReadOnlyFile);
  const QString folder = makeFolder("folder.d");
  const QString link = path("link.txt");
  ASSERT_TRUE(QFile::link(file, link));
  struct Case {
    QString name;
    bool file, folder;
    // 0x20 for a file, with 0x02 added for a name that starts with a dot and 0x01 for a read-only
    // file, so ".hidden" gives 0x22. A folder gives 0x10, and a name that is neither gives -1.
    qint32 attributes;
  };
  // A link is judged by the file it points to. "*.txt" is taken as a literal name although files
  // here would match it, and a separator after a file's name makes it name nothing, while after a
  // folder's name it does no harm.
  const Case cases[] = {
      {file, true, false, 0x20},
      {hidden, true, false, 0x22},
      {readOnly, true, false, 0x21},
      {folder, false, true, 0x10},
      {folder + "/", false, true, 0x10},
      {link, true, false, 0x20},
      {path("missing"), false, false, -1},
      {path("*.txt"), false, false, -1},
      {"", false, false, -1},
      {file + "/", false, false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    EXPECT_EQ(paths.fileExist(c.name), c.file);
    EXPECT_EQ(paths.pathExist(c.name), c.folder);
    EXPECT_EQ(paths.fileOrPathExist(c.name), c.file || c.folder);
    EXPECT_EQ(paths.getFileAttr(c.name), c.attributes);
  }
}

// A true result does not promise a folder that rmdir could remove: a missing path gives it, and so
// does a folder that holds only links.
TEST_F(FilePathOps, PathIsNullCountsFilesAndFoldersOnly) {
  EXPECT_TRUE(paths.pathIsNull(path("missing")));
  const QString empty = makeFolder("empty");
  EXPECT_TRUE(paths.pathIsNull(empty));
  makeFolder("holder/sub");
  EXPECT_FALSE(paths.pathIsNull(path("holder")));
  writeFile("dotted/.x", "");
  EXPECT_FALSE(paths.pathIsNull(path("dotted")));
  const QString linksOnly = makeFolder("links");
  ASSERT_TRUE(QFile::link(empty, linksOnly + "/to-empty"));
  EXPECT_TRUE(paths.pathIsNull(linksOnly));
}

TEST_F(FilePathOps, GetAllFnameInPathListsByExtensionWithoutCase) {
  for (const char* name : {"b.txt", "A.TXT", "c.doc", ".hidden.txt", "中文 名.v1.txt", "notxt"}) {
    writeFile(QString::fromUtf8(name), "x");
  }
  // The folder, the link and the pipe all end in .txt, so only their kind can keep them out of the
  // count of 3. The dot file is left out as well.
  makeFolder("sub.txt");
  ASSERT_TRUE(QFile::link(path("b.txt"), path("link.txt")));
  ASSERT_EQ(mkfifo(QFile::encodeName(path("pipe.txt")).constData(), 0600), 0);

  // Results start at index 1 and the caller's entry 0 is kept, which is why the lists are read
  // through listed().
  QStringList names{"zero"};
  const int n = paths.getAllFnameInPath(dir() + "//", "txt", names);
  ASSERT_EQ(n, 3);
  EXPECT_EQ(names.first(), "zero");
  QStringList got = listed(names, n);
  got.sort();
  const QString folder = paths.justPath(dir());
  EXPECT_EQ(got, (QStringList{folder + "/A.TXT", folder + "/b.txt",
                              folder + QString::fromUtf8("/中文 名.v1.txt")}));

  // Passing false gives names without the folder. The same list serves three calls, and each
  // writes its results from index 1 again.
  QStringList bare;
  EXPECT_EQ(paths.getAllFnameInPath(dir(), "*", bare, false), 5);
  EXPECT_TRUE(bare.contains("notxt"));
  // An empty extension matches only names without one, so "*" finds 5 files and "" finds just
  // "notxt". Wildcards work inside the extension too.
  EXPECT_EQ(paths.getAllFnameInPath(dir(), "", bare, false), 1);
  EXPECT_EQ(bare.at(1), "notxt");
  EXPECT_EQ(paths.getAllFnameInPath(dir(), "d?c", bare, false), 1);
  EXPECT_EQ(bare.at(1), "c.doc");

  // A call that finds nothing leaves the list as it was, so old entries can still be in it and
  // only the returned count tells.
  QStringList untouched{"keep", "me"};
  EXPECT_EQ(paths.getAllFnameInPath(dir(), "pdf", untouched), 0);
  EXPECT_EQ(paths.getAllFnameInPath(path("missing"), "txt", untouched), 0);
  EXPECT_EQ(untouched, (QStringList{"keep", "me"}));
}

TEST_F(FilePathOps, AllFilesAndGetAllPathInPathListOneLevelAndNormaliseThePath) {
  writeFile("f/one.txt", "1");
  writeFile("f/.dot", "2");
  writeFile("f/sub/deep.txt", "3");
  makeFolder("f/.hiddenSub");
  ASSERT_TRUE(QFile::link(path("f/sub"), path("f/linkedSub")));
  ASSERT_TRUE(QFile::link(path("f/one.txt"), path("f/linked.txt")));

  // The folder argument is also an output: AllFiles writes the path back without its trailing
  // separators, here from "f///" to "f".
  QString folder = path("f///");
  QStringList files;
  const int nFiles = paths.AllFiles(folder, files, true);
  EXPECT_EQ(folder, path("f"));
  ASSERT_EQ(nFiles, 2);
  QStringList got = listed(files, nFiles);
  got.sort();
  // AllFiles includes the dot file, unlike getAllFnameInPath, but it also leaves out links and
  // does not go down into sub.
  EXPECT_EQ(got, (QStringList{path("f/.dot"), path("f/one.txt")}));

  folder = path("f//");
  QStringList folders;
  const int nFolders = paths.getAllPathInPath(folder, folders);
  EXPECT_EQ(folder, path("f/"));  // only one separator goes
  ASSERT_EQ(nFolders, 2);
  got = listed(folders, nFolders);
  got.sort();
  // Folders come back as bare names, with hidden ones included and the linked folder left out.
  EXPECT_EQ(got, (QStringList{".hiddenSub", "sub"}));

  EXPECT_EQ(paths.AllFiles(path("missing"), files), 0);
  EXPECT_EQ(paths.getAllPathInPath(path("missing"), folders), 0);
  EXPECT_EQ(paths.subFilecount(path("f")), 2);
  EXPECT_EQ(paths.subPathCount(path("f")), 2);
  EXPECT_EQ(paths.subFilecount(path("missing")), 0);
}

// The files are a.bin, b.bin and c.bin, 100 + 20 + 3 = 123 bytes. The folders are x, x/y and
// x/empty; t itself is not counted.
TEST_F(FilePathOps, RecursiveCountsAndSizeSkipLinksAndSpecialFiles) {
  writeFile("t/a.bin", QByteArray(100, 'a'));
  writeFile("t/x/b.bin", QByteArray(20, 'b'));
  writeFile("t/x/y/c.bin", QByteArray(3, 'c'));
  makeFolder("t/x/empty");
  ASSERT_TRUE(QFile::link(path("t"), path("t/x/loop")));  // would never end if followed
  ASSERT_TRUE(QFile::link(path("t/a.bin"), path("t/x/a-link.bin")));
  ASSERT_EQ(mkfifo(QFile::encodeName(path("t/x/pipe")).constData(), 0600), 0);

  EXPECT_EQ(paths.pathTotalsubFiles(path("t")), 3);
  EXPECT_EQ(paths.pathTotalsubPaths(path("t")), 3);
  EXPECT_DOUBLE_EQ(paths.pathTotalSize(path("t/")), 123.0);
  EXPECT_EQ(paths.pathTotalsubFiles(path("missing")), 0);
  EXPECT_EQ(paths.pathTotalsubPaths(path("missing")), 0);
  EXPECT_DOUBLE_EQ(paths.pathTotalSize(path("missing")), 0.0);
}

TEST_F(FilePathOps, RecursiveCountsLetPendingMessagesRun) {
  makeFolder("t/x");
  bool ran = false;
  // A zero timer fires only when events are processed, so ran turns true only if the count does
  // that while it works. Callers must therefore expect their own handlers to run during a count.
  QTimer::singleShot(0, qApp, [&] { ran = true; });
  EXPECT_EQ(paths.pathTotalsubPaths(path("t")), 1);
  EXPECT_TRUE(ran);
}

// A missing path or a folder throws here, while the count and total members answer 0 for a missing
// path.
TEST_F(FilePathOps, FilesizeReportsMissingFilesToTheCaller) {
  EXPECT_EQ(paths.filesize(writeFile("five", "12345")), 5);
  EXPECT_THROW(paths.filesize(path("missing")), platform::Error);
  EXPECT_THROW(paths.filesize(dir()), platform::Error);
}

// True means that the file is there afterwards, not that it was created: the existing 100 bytes
// stay. A missing parent folder is not made, and a folder under that name is a failure.
TEST_F(FilePathOps, CreateNullFileCreatesButNeverTruncates) {
  const QString full = writeFile("full.bin", QByteArray(100, 'x'));
  EXPECT_TRUE(paths.createNullFile(full));
  EXPECT_EQ(QFileInfo(full).size(), 100);
  EXPECT_TRUE(paths.createFilex(path("new 新.txt")));
  EXPECT_EQ(QFileInfo(path("new 新.txt")).size(), 0);
  EXPECT_FALSE(paths.createNullFile(makeFolder("folder")));
  EXPECT_FALSE(paths.createNullFile(path("missing/x.txt")));
}

TEST_F(FilePathOps, CreatePathTrimsPiecesAndSkipsEmptyOnes) {
  // dir() ends with a separator, so the untidy text follows it unchanged. The piece " b " must
  // become "b", hence the two checks that the trimmed folder exists and the untrimmed one does
  // not.
  EXPECT_TRUE(paths.createPath(dir() + "a/ b /c/"));
  EXPECT_TRUE(QFileInfo(path("a/b/c")).isDir());
  EXPECT_FALSE(QFileInfo(path("a/ b ")).exists());
  EXPECT_TRUE(paths.createPath(dir() + "p//q"));
  EXPECT_TRUE(QFileInfo(path("p/q")).isDir());
  EXPECT_TRUE(paths.createPath(dir() + "a/b"));  // existing levels are fine

  // A failure part of the way down leaves the levels that were already there in place.
  writeFile("kept/blocker", "");  // a file where a folder should go
  EXPECT_FALSE(paths.createPath(dir() + "kept/blocker/inner"));
  EXPECT_TRUE(QFileInfo(path("kept")).isDir());
}

TEST_F(FilePathOps, DelFileDeletesOneExistingFile) {
  const QString file = writeFile("t/a.txt", "x");
  writeFile("t/b.txt", "x");
  EXPECT_FALSE(paths.delFile(path("t/*.*")));  // a pattern names no file
  EXPECT_TRUE(exists(file));
  EXPECT_FALSE(paths.delFile(path("t")));
  EXPECT_TRUE(paths.delFile(file));
  EXPECT_FALSE(exists(file));
  EXPECT_FALSE(paths.delFile(file));

  // Deleting a link removes the link alone, and the file it points to keeps its content.
  const QString target = writeFile("target.txt", "keep");
  ASSERT_TRUE(QFile::link(target, path("link.txt")));
  EXPECT_TRUE(paths.delFile(path("link.txt")));
  EXPECT_EQ(readFile(target), "keep");
}

TEST_F(FilePathOps, DelFileForceDeletesReadOnlyFilesAndFilesInReadOnlyFolders) {
  const QString readOnly = writeFile("ro.txt", "x");
  setMode(readOnly, kReadOnlyFile);
  // On Unix the folder's write permission, not the file's, decides whether a file can be removed.
  // The refusal without force is therefore the member's own rule.
  EXPECT_FALSE(paths.delFile(readOnly, false));
  EXPECT_TRUE(exists(readOnly));
  EXPECT_TRUE(paths.delFile(readOnly));
  EXPECT_FALSE(exists(readOnly));

  // Here the folder blocks the removal, so force has to make it writable for a moment and then
  // restore its mode.
  const QString inLocked = writeFile("locked/a.txt", "x");
  setMode(path("locked"), kReadOnlyFolder);
  EXPECT_TRUE(paths.delFile(inLocked));
  EXPECT_FALSE(exists(inLocked));
  // The folder's own mode comes back (the bits Qt derives for the current user aside).
  const QFile::Permissions ownModeBits = QFile::Permissions::fromInt(0x7077);
  // The mask 0x7077 keeps the owner, group and other bits and drops the user bits 0x0700: the
  // expected 0x5500 becomes 0x5000.
  EXPECT_EQ(QFileInfo(path("locked")).permissions() & ownModeBits, kReadOnlyFolder & ownModeBits);
}

TEST_F(FilePathOps, DeletePathRemovesTheTreeButNeverFollowsLinks) {
  const QString outside = writeFile("outside/keep.txt", "keep");
  writeFile("t/a.txt", "x");
  writeFile("t/sub/ro.txt", "x");
  setMode(path("t/sub/ro.txt"), kReadOnlyFile);
  // The inner folder makes lockedSub non-empty, so it cannot be removed before its own mode has
  // been changed.
  makeFolder("t/lockedSub/inner");
  setMode(path("t/lockedSub"), kReadOnlyFolder);
  ASSERT_TRUE(QFile::link(path("outside"), path("t/toOutside")));
  ASSERT_TRUE(QFile::link(outside, path("t/sub/toKeep.txt")));
  ASSERT_EQ(mkfifo(QFile::encodeName(path("t/pipe")).constData(), 0600), 0);

  // The path is written back without trailing separators even when the deletion fails. After that
  // failure only the read-only file is required to remain; nothing is promised for the other
  // entries.
  QString folder = path("t//");
  EXPECT_FALSE(paths.deletePath(folder, false));  // read-only items stop it
  EXPECT_EQ(folder, path("t"));
  EXPECT_TRUE(exists(path("t/sub/ro.txt")));
  EXPECT_TRUE(paths.deletePath(folder));
  EXPECT_FALSE(exists(path("t")));
  EXPECT_EQ(readFile(outside), "keep");
  EXPECT_FALSE(paths.deletePath(path("t")));
}

TEST_F(FilePathOps, DeletePathOfALinkRemovesOnlyTheLinkAndNeverTheRoot) {
  writeFile("real/keep.txt", "keep");
  // The link points to a folder with content, so following it would empty "real" instead of
  // removing "alias".
  ASSERT_TRUE(QFile::link(path("real"), path("alias")));
  EXPECT_TRUE(paths.deletePath(path("alias")));
  EXPECT_EQ(readFile(path("real/keep.txt")), "keep");
  EXPECT_FALSE(paths.deletePath(QStringLiteral("/")));
}

// A file copied onto itself, by its own name, another spelling or a link to
// it, fails and keeps its bytes.
TEST_F(FilePathOps, CopyFileOntoItselfFails) {
  const QString source = writeFile("self.txt", "keep");
  // The folder must exist for "sub/../self.txt" to resolve to the source.
  makeFolder("sub");
  ASSERT_TRUE(QFile::link(source, path("sub/link.txt")));
  // A copy that truncated its target before reading would empty the source, so the bytes are
  // checked after each refusal. Comparing the names as text would catch only the first of the
  // three.
  for (const QString& target : {source, path("sub/../self.txt"), path("sub/link.txt")}) {
    SCOPED_TRACE(target.toStdString());
    EXPECT_FALSE(paths.copyFile(source, target));
    EXPECT_EQ(readFile(source), "keep");
  }
}

TEST_F(FilePathOps, CopyFileIntoAFolderAndOverwriteOnlyWhenAsked) {
  const QString source = writeFile("a 甲.txt", "new");
  // A write time three days back cannot be confused with the time of the copy itself.
  const QDateTime written = QDateTime::currentDateTimeUtc().addDays(-3);
  {
    // The block closes the file before it is copied.
    QFile f(source);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(written, QFileDevice::FileModificationTime));
  }
  makeFolder("u");
  EXPECT_TRUE(paths.copyFile(source, path("u")));
  const QString copy = path("u/a 甲.txt");
  EXPECT_EQ(readFile(copy), "new");
  // Comparing whole seconds leaves room for a file system that stores coarser times.
  EXPECT_EQ(QFileInfo(copy).lastModified().toSecsSinceEpoch(), written.toSecsSinceEpoch());

  writeFile("u/a 甲.txt", "old");
  // With false an existing file is kept and the copy fails; without the argument the file is
  // replaced.
  EXPECT_FALSE(paths.copyFile(source, path("u/"), false));
  EXPECT_EQ(readFile(copy), "old");
  EXPECT_TRUE(paths.copyFile(source, copy));
  EXPECT_EQ(readFile(copy), "new");

  EXPECT_TRUE(paths.copyFile(source, path("renamed.txt")));
  EXPECT_EQ(readFile(path("renamed.txt")), "new");
  EXPECT_FALSE(paths.copyFile(path("missing"), path("x")));
  // A trailing separator asks for a folder, and a missing one is not created.
  EXPECT_FALSE(paths.copyFile(source, path("nofolder/")));
  // A regular file whose first read fails: no copy is made.
  EXPECT_FALSE(paths.copyFile("/proc/self/mem", path("mem")));
  EXPECT_FALSE(QFileInfo::exists(path("mem")));

  // A read-only target is not replaced even though overwriting is on by default.
  setMode(copy, kReadOnlyFile);
  EXPECT_FALSE(paths.copyFile(writeFile("b.txt", "other"), copy));
  EXPECT_EQ(readFile(copy), "new");
  // Hidden files are listed too, so a partial copy under a dot name would raise the count above 1.
  EXPECT_EQ(QDir(path("u")).entryList(QDir::Files | QDir::Hidden).size(), 1);  // no leftovers
}

TEST_F(FilePathOps, CopyPathCopiesTheFolderAsASubfolder) {
  writeFile("src/a.txt", "a");
  writeFile("src/deep/b.txt", "b");
  writeFile("src/.dot", "d");
  ASSERT_TRUE(QFile::link(path("src/a.txt"), path("src/link")));
  // The missing dest is created and src becomes a folder inside it. The link is left out without
  // making the copy fail.
  EXPECT_TRUE(paths.copyPath(path("src"), path("dest")));
  EXPECT_EQ(readFile(path("dest/src/a.txt")), "a");
  EXPECT_EQ(readFile(path("dest/src/deep/b.txt")), "b");
  EXPECT_EQ(readFile(path("dest/src/.dot")), "d");
  EXPECT_FALSE(exists(path("dest/src/link")));

  writeFile("dest/src/a.txt", "old");
  // Copying into an existing dest/src merges with it, and the last argument decides whether files
  // already there are replaced.
  EXPECT_FALSE(paths.copyPath(path("src"), path("dest/"), false));
  EXPECT_EQ(readFile(path("dest/src/a.txt")), "old");
  EXPECT_TRUE(paths.copyPath(path("src"), path("dest/")));
  EXPECT_EQ(readFile(path("dest/src/a.txt")), "a");

  // The target lies inside the source, so a copy would keep meeting its own output.
  EXPECT_FALSE(paths.copyPath(path("src"), path("src/deep")));  // into itself
  EXPECT_FALSE(paths.copyPath(path("missing"), path("dest")));
}

TEST_F(FilePathOps, MoveFileToPathMovesOneFileOrEveryMatchAndNeverReplaces) {
  writeFile("t/a.txt", "a");
  writeFile("t/b.doc", "b");
  writeFile("t/noext", "n");
  makeFolder("u");
  // "*.*" matches every file, also "noext", which has no dot.
  EXPECT_TRUE(paths.moveFileToPath(path("t/*.*"), path("u")));
  EXPECT_EQ(QDir(path("t")).entryList(QDir::Files).size(), 0);
  EXPECT_EQ(readFile(path("u/noext")), "n");

  writeFile("t/a.txt", "second");
  // When the name is taken the move fails, and both files keep their content.
  EXPECT_FALSE(paths.moveFileToPath(path("t/a.txt"), path("u")));
  EXPECT_EQ(readFile(path("u/a.txt")), "a");
  EXPECT_EQ(readFile(path("t/a.txt")), "second");
  // A target that is not an existing folder is the file's new name, so this call moves and renames
  // in one step.
  EXPECT_TRUE(paths.moveFileToPath(path("t/a.txt"), path("u/c.txt")));
  EXPECT_EQ(readFile(path("u/c.txt")), "second");

  // The last .txt file has just left t. A pattern without a match is a failure, not an empty
  // success.
  EXPECT_FALSE(paths.moveFileToPath(path("t/*.txt"), path("u")));  // nothing matches
  EXPECT_FALSE(paths.moveFileToPath(path("t/x.txt"), path("u")));
  EXPECT_FALSE(paths.moveFileToPath(path("u/*.*"), path("missing")));
}

TEST_F(FilePathOps, RenamesNeverReplaceAnExistingTarget) {
  const QString a = writeFile("a.txt", "a");
  const QString b = writeFile("b.txt", "b");
  EXPECT_FALSE(paths.renameFile(a, b));
  EXPECT_EQ(readFile(a), "a");
  EXPECT_EQ(readFile(b), "b");
  makeFolder("sub");
  // A rename may also lead into another folder that exists.
  EXPECT_TRUE(paths.renameFile(a, path("sub/新 名.txt")));
  EXPECT_EQ(readFile(path("sub/新 名.txt")), "a");
  EXPECT_FALSE(paths.renameFile(a, path("again.txt")));

  makeFolder("d1/inside");
  makeFolder("d2");  // empty: a plain rename would replace it
  EXPECT_FALSE(paths.renamePath(path("d1"), path("d2")));
  EXPECT_TRUE(exists(path("d1/inside")));
  EXPECT_TRUE(paths.renamePath(path("d1"), path("d3")));
  EXPECT_TRUE(exists(path("d3/inside")));
  EXPECT_FALSE(paths.renamePath(path("d1"), path("d4")));

  // With the trailing separator d3 goes into d2 under its own name. Without it, the existing d2/d3
  // below is a name already taken, so d5 is refused.
  EXPECT_TRUE(paths.movePath(path("d3"), path("d2/")));
  EXPECT_TRUE(exists(path("d2/d3/inside")));
  makeFolder("d5");
  EXPECT_FALSE(paths.movePath(path("d5"), path("d2/d3")));
}

TEST_F(FilePathOps, FileMovesCrossFileSystems) {
  QTemporaryDir other(QStringLiteral("/dev/shm/vorn-test-XXXXXX"));
  struct stat here {
  }, there{};
  // Equal device numbers mean one file system, where a plain rename would do and the test would
  // show nothing about moving by copy.
  if (!other.isValid() || ::stat(QFile::encodeName(dir()).constData(), &here) != 0 ||
      ::stat(QFile::encodeName(other.path()).constData(), &there) != 0 ||
      here.st_dev == there.st_dev) {
    GTEST_SKIP() << "no second file system to move to";
  }
  const QString file = writeFile("a.txt", "a");
  EXPECT_TRUE(paths.moveFileToPath(file, other.path()));
  EXPECT_FALSE(exists(file));
  EXPECT_EQ(readFile(other.path() + "/a.txt"), "a");
  writeFile("a.txt", "again");
  // The rule that a target is not replaced holds between file systems too, and the source keeps
  // its new content.
  EXPECT_FALSE(paths.renameFile(file, other.path() + "/a.txt"));
  EXPECT_EQ(readFile(file), "again");
  // Only files cross file systems; renaming a folder to another one fails.
  EXPECT_FALSE(paths.renamePath(makeFolder("f"), other.path() + "/f"));
}

}  // namespace

namespace {

class FilePathLastError : public testsupport::TempDirTest {};

// Each change on disk that fails keeps the member, the path and the reason;
// the next one that succeeds clears it.
TEST_F(FilePathLastError, FailedChangesSayWhyAndSuccessClears) {
  // fp is const and its failures still change what lastError() returns, so the kept message is not
  // part of the object's constant state.
  const clsFilePath fp;
  const QString missing = path("missing.txt");
  EXPECT_FALSE(fp.copyFile(missing, path("copy.txt")));
  EXPECT_TRUE(fp.lastError().startsWith("copyFile: " + missing + ": "))
      << fp.lastError().toStdString();
  const QString src = writeFile("a.txt", "abc");
  EXPECT_TRUE(fp.copyFile(src, path("copy.txt")));
  EXPECT_TRUE(fp.lastError().isEmpty());

  // With a file in the place of a folder, the system refuses the path with "Not a directory",
  // which gives a fixed reason to compare with.
  writeFile("blocker", "x");
  const QString under = path("blocker/b.txt");
  EXPECT_EQ(fp.saveBinFile(under, "abc"), 0);
  EXPECT_EQ(fp.lastError(), "saveBinFile: " + under + ": Not a directory");
  QByteArray b;
  // The result is the number of bytes, 3 for "abc". This load clears the message left by
  // saveBinFile, so the members share one last error.
  EXPECT_EQ(fp.loadBinFile(src, b), 3);
  EXPECT_TRUE(fp.lastError().isEmpty());
  EXPECT_EQ(fp.loadBinFile(missing, b), 0);
  EXPECT_EQ(fp.lastError(), "loadBinFile: " + missing + ": No such file or directory");
}

}  // namespace
