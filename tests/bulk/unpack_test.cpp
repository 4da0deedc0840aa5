/*
 * Checks unpackArchive, and unpackSelected on top of it, with archives that the tests write
 * themselves through libarchive. A test builds its entries, writes them with writeArchive, unpacks
 * into a folder of its own and compares the result flags and error text with what is on disk.
 * `whole` is the central promise: it is true only when nothing was refused, damaged, stopped or
 * lost, and a failure has to come with a reason. The tests therefore look both at what was written
 * and at what must not exist, inside the destination and beside it.
 */
#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include "bulk/file_bulk.h"
#include "bulk/unpack.h"
#include "tests/bulk/fake_list.h"
#include "tests/support/temp_dir.h"
#include "tests/support/write_lock.h"

namespace {

using bulk::unpackArchive;
using bulk::UnpackOptions;
using bulk::UnpackResult;

// One entry for writeArchive. The tests fill it by position, so the order of the fields matters: a
// hard link leaves data and link empty and names its target last.
struct ArchiveEntry {
  std::string name;
  QByteArray data;
  mode_t type = AE_IFREG;
  std::string link = {};
  // For a hard link: the name of the entry it links to.
  std::string hardlink = {};
};

// Writes an archive of `format` ("zip", "7z", "tar.gz" or "gnutar") with
// libarchive; a zip with a password is encrypted.
void writeArchive(const QString& path, const std::vector<ArchiveEntry>& entries,
                  const std::string& format, const char* password = nullptr) {
  // The function returns void because the ASSERT macros leave it with a plain return.
  archive* a = archive_write_new();
  if (format == "zip") {
    archive_write_set_format_zip(a);
    if (password != nullptr) {
      // The option is addressed to the zip writer, so the format has to be set before it.
      ASSERT_EQ(archive_write_set_options(a, "zip:encryption=zipcrypt"), ARCHIVE_OK);
      ASSERT_EQ(archive_write_set_passphrase(a, password), ARCHIVE_OK);
    }
  } else if (format == "7z") {
    archive_write_set_format_7zip(a);
  } else if (format == "gnutar") {
    // No filter is added here, which makes a plain tar; other names than the three tested end up
    // as gzipped tar below.
    archive_write_set_format_gnutar(a);
  } else {
    archive_write_set_format_pax_restricted(a);
    archive_write_add_filter_gzip(a);
  }
  ASSERT_EQ(archive_write_open_filename(a, QFile::encodeName(path).constData()), ARCHIVE_OK);
  for (const ArchiveEntry& e : entries) {
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, e.name.c_str());
    archive_entry_set_filetype(entry, e.type);
    archive_entry_set_perm(entry, e.type == AE_IFDIR ? 0755 : 0644);
    if (e.type == AE_IFLNK) archive_entry_set_symlink(entry, e.link.c_str());
    if (!e.hardlink.empty()) archive_entry_set_hardlink(entry, e.hardlink.c_str());
    // The size in the header must match the bytes that follow. Folders, symbolic links and hard
    // links carry no data, so theirs is 0, and the condition below skips the write for them.
    archive_entry_set_size(entry, e.type == AE_IFREG && e.hardlink.empty() ? e.data.size() : 0);
    ASSERT_EQ(archive_write_header(a, entry), ARCHIVE_OK) << archive_error_string(a);
    if (e.type == AE_IFREG && e.hardlink.empty() && !e.data.isEmpty()) {
      ASSERT_EQ(archive_write_data(a, e.data.constData(), e.data.size()), e.data.size());
    }
    archive_entry_free(entry);
  }
  // Closing writes the end of the archive, such as a zip's central directory, so it has to happen
  // before the file is read.
  archive_write_close(a);
  archive_write_free(a);
}

QByteArray randomBytes(int size, quint32 seed) {
  // The same size and seed give the same bytes again, so a test can recompute the expected content
  // instead of keeping it. Random bytes also hardly compress, which keeps the archives large.
  QRandomGenerator random(seed);
  QByteArray bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random.bounded(256));
  return bytes;
}

// The files below `folder`, relative, sorted.
QStringList filesBelow(const QString& folder) {
  QStringList found;
  // Hidden files are included so that leftovers with a leading dot show up, and System so that
  // links without a target do. Folders are not listed, so an empty one goes unnoticed.
  QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) found << it.next().mid(folder.size() + 1);
  found.sort();
  return found;
}

class UnpackTest : public testsupport::TempDirTest {
 protected:
  QString folder(const QString& name) const {
    QDir().mkpath(path(name));
    return path(name);
  }
  // "a dir/" has an entry of its own but "a dir/deep" has none, so the unpacker must create that
  // folder from the file's path.
  const std::vector<ArchiveEntry> plain = {
      {"a dir/", {}, AE_IFDIR},
      {"a dir/b file.txt", "inside a folder"},
      {"a dir/deep/c.bin", randomBytes(5000, 1)},
      {"top one.txt", "at the top"},
  };
};

// Folders kept or dropped, every format, existing files kept or replaced;
// the working folder of the program stays where it was.
TEST_F(UnpackTest, FormatsFoldersAndOverwrite) {
  const QString cwd = QDir::currentPath();
  for (const char* format : {"zip", "7z", "tar.gz"}) {
    SCOPED_TRACE(format);
    const QString archive = path(QStringLiteral("my archive.") + QString::fromLatin1(format));
    writeArchive(archive, plain, format);
    const QString into = folder(QStringLiteral("out ") + QString::fromLatin1(format));
    // Default options keep the folders of the archive. In the explicit options further down, the
    // first value keeps folders, the second replaces existing files and the third is the password.
    const UnpackResult kept = unpackArchive(archive, into, {});
    EXPECT_TRUE(kept.whole) << kept.error.toStdString();
    EXPECT_EQ(filesBelow(into),
              (QStringList{"a dir/b file.txt", "a dir/deep/c.bin", "top one.txt"}));
    EXPECT_EQ(readFile(into + "/a dir/deep/c.bin"), randomBytes(5000, 1));

    const QString flat = folder(QStringLiteral("flat ") + QString::fromLatin1(format));
    // writeFile takes a path relative to the temporary folder, so the length of dir() is cut off
    // first.
    writeFile(flat.mid(dir().size()) + "/top one.txt", "old");
    // A file that was there before the run is kept, and the archive still counts as whole. Only
    // the next call, with the second option set, replaces "old".
    EXPECT_TRUE(unpackArchive(archive, flat, {false, false, {}}).whole);
    EXPECT_EQ(filesBelow(flat), (QStringList{"b file.txt", "c.bin", "top one.txt"}));
    EXPECT_EQ(readFile(flat + "/top one.txt"), "old");
    EXPECT_TRUE(unpackArchive(archive, flat, {false, true, {}}).whole);
    EXPECT_EQ(readFile(flat + "/top one.txt"), "at the top");
  }
  EXPECT_EQ(QDir::currentPath(), cwd);
}

TEST_F(UnpackTest, Passwords) {
  const QString archive = path("locked.zip");
  writeArchive(archive, plain, "zip", "right one");
  struct Case {
    const char* password;
    bool whole;
  };
  for (const Case& c : {Case{"right one", true}, Case{"wrong", false}, Case{"", false}}) {
    SCOPED_TRACE(c.password);
    // Each password gets its own folder, so files from the right one cannot hide that a wrong one
    // wrote something.
    const QString into = folder(QStringLiteral("out-") + QString::fromLatin1(c.password));
    const UnpackResult result = unpackArchive(archive, into, {true, false, c.password});
    EXPECT_EQ(result.whole, c.whole);
    // The error must be empty exactly when the archive is whole; both a wrong and an empty
    // password need a reason.
    EXPECT_EQ(result.error.isEmpty(), c.whole) << result.error.toStdString();
    if (c.whole) {
      EXPECT_EQ(readFile(into + "/top one.txt"), "at the top");
    } else {
      EXPECT_EQ(filesBelow(into), QStringList{});
    }
  }
}

// Entries that would land outside the destination are refused; the rest is
// written, and the archive does not count as unpacked.
TEST_F(UnpackTest, NothingLandsOutsideTheDestination) {
  const QString outside = folder("outside");
  const QString archive = path("evil.tar.gz");
  const std::string absolute = QFile::encodeName(outside + "/absolute").toStdString();
  // From dest/into, "../evil" means dest/evil, still within the temporary folder, where the test
  // can look for it. "inner" goes down into sub and up again, so it stays inside and is kept,
  // although neither sub nor good.txt exists yet when its entry comes.
  writeArchive(archive,
               {{"../evil", "x"},
                {absolute, "x"},
                {"up", {}, AE_IFLNK, "../outside"},
                {"abs", {}, AE_IFLNK, QFile::encodeName(outside).toStdString()},
                {"inner", {}, AE_IFLNK, "sub/../good.txt"},
                {"good.txt", "good"},
                {"sub/", {}, AE_IFDIR},
                {"sub/link", {}, AE_IFLNK, ".."},
                {"sub/link/through.txt", "x"}},
               "tar.gz");
  const QString into = folder("dest/into");
  const UnpackResult result = unpackArchive(archive, into, {});
  EXPECT_FALSE(result.whole);
  EXPECT_FALSE(result.error.isEmpty());
  EXPECT_EQ(filesBelow(outside), QStringList{});
  EXPECT_FALSE(QFileInfo::exists(path("dest/evil")));
  EXPECT_FALSE(QFileInfo::exists(path("dest/through.txt")));
  EXPECT_EQ(readFile(into + "/good.txt"), "good");
  EXPECT_TRUE(QFileInfo(into + "/inner").isSymLink());
  EXPECT_FALSE(QFileInfo(into + "/up").exists());
  // isSymLink looks at the link itself, whereas exists() follows it to its target.
  EXPECT_FALSE(QFileInfo(into + "/abs").isSymLink());
}

// Links that each stay inside as text but lead outside together: each is
// resolved on disk once the archive is done, and those leading outside are
// removed and reported, so nothing unpacked reads a file beside the
// destination.
TEST_F(UnpackTest, AChainOfLinksLeadingOutsideIsRemoved) {
  writeFile("dest/secret.txt", "beside the destination");
  const QString archive = path("chain.tar.gz");
  // As text, "y/.." cancels out and stays inside. On disk y is dest/into itself, so x leads to
  // dest and z to dest/secret.txt. w has no target at all but still goes out through x and must be
  // removed, while "fine" goes through y to good.txt and stays.
  writeArchive(archive,
               {{"y", {}, AE_IFLNK, "."},
                {"x", {}, AE_IFLNK, "y/.."},
                {"z", {}, AE_IFLNK, "x/secret.txt"},
                {"w", {}, AE_IFLNK, "x/not-there-yet"},
                {"fine", {}, AE_IFLNK, "y/good.txt"},
                {"good.txt", "good"}},
               "tar.gz");
  const QString into = folder("dest/into");
  const UnpackResult result = unpackArchive(archive, into, {});
  EXPECT_FALSE(result.whole);
  EXPECT_TRUE(result.error.contains("outside")) << result.error.toStdString();
  for (const char* gone : {"x", "z", "w"}) {
    EXPECT_FALSE(QFileInfo(into + "/" + gone).isSymLink()) << gone;
  }
  EXPECT_TRUE(QFileInfo(into + "/y").isSymLink());
  EXPECT_EQ(readFile(into + "/fine"), "good");
}

// A hard link is written as a link of its unpacked target; one that points
// outside is refused and reported, as is an entry aimed outside whose name
// exists out there, and two entries flattened onto one name.
TEST_F(UnpackTest, WhatIsNotWrittenIsReported) {
  const QString archive = path("links.tar");
  // b.txt has no data of its own, so the "first" read from it below can only come from a.txt.
  writeArchive(archive, {{"docs/a.txt", "first"}, {"docs/b.txt", {}, AE_IFREG, {}, "docs/a.txt"}},
               "gnutar");
  const QString into = folder("hard");
  const UnpackResult linked = unpackArchive(archive, into, {});
  EXPECT_TRUE(linked.whole) << linked.error.toStdString();
  EXPECT_EQ(readFile(into + "/docs/b.txt"), "first");

  writeFile("beside.txt", "outside");
  const QString evil = path("evil.tar");
  // The destination "evil" lies directly in the temporary folder, so "../beside.txt" names the
  // file written just above. A link to it would make outside content readable as h.txt.
  writeArchive(evil, {{"ok.txt", "ok"}, {"h.txt", {}, AE_IFREG, {}, "../beside.txt"}}, "gnutar");
  const UnpackResult refused = unpackArchive(evil, folder("evil"), {});
  EXPECT_FALSE(refused.whole);
  EXPECT_FALSE(QFileInfo::exists(path("evil/h.txt")));
  EXPECT_EQ(readFile(path("beside.txt")), "outside");

  const QString aimed = path("aimed.tar.gz");
  writeArchive(aimed, {{"../beside.txt", "replaced"}}, "tar.gz");
  const UnpackResult out = unpackArchive(aimed, folder("aimed"), {});
  EXPECT_FALSE(out.whole);
  // The target already exists, yet it must be reported as outside and not pass for an existing
  // file that is merely kept.
  EXPECT_TRUE(out.error.contains("outside")) << out.error.toStdString();
  EXPECT_EQ(readFile(path("beside.txt")), "outside");

  const QString twice = path("twice.zip");
  writeArchive(twice, {{"one/same.txt", "one"}, {"two/same.txt", "two"}}, "zip");
  const UnpackResult flattened = unpackArchive(twice, folder("flat"), {false, false, {}});
  // Unlike a file that was there before the run, a clash between two entries means that one of
  // them is lost. The first stays, and the error names the file.
  EXPECT_FALSE(flattened.whole);
  EXPECT_TRUE(flattened.error.contains("same.txt")) << flattened.error.toStdString();
  EXPECT_EQ(readFile(path("flat/same.txt")), "one");
}

// What is not an archive, is cut short or damaged fails with libarchive's
// reason; a damaged second entry leaves the first file whole and no part of
// the second.
TEST_F(UnpackTest, DamagedArchives) {
  const QString random = writeFile("noise.rar", randomBytes(4096, 2));
  QByteArray zip;
  {
    const QString good = path("good.zip");
    writeArchive(good,
                 {{"first.txt", QByteArray("first line\n").repeated(2000)},
                  {"second.txt", QByteArray("second line\n").repeated(2000)}},
                 "zip");
    zip = readFile(good);
  }
  // A zip keeps its central directory at the end, so the first third of the file lacks it.
  const QString truncated = writeFile("truncated.zip", zip.first(zip.size() / 3));
  QByteArray damaged = zip;
  // These four bytes begin each local file header of a zip. The search starts at 4 to pass the
  // first entry's header at offset 0, and the check below stops the test if there is no second
  // one, as -1 would give a wrong index.
  const qsizetype second = damaged.indexOf("PK\x03\x04", 4);
  ASSERT_GT(second, 0);
  // A local header has 30 fixed bytes, followed by the name, 10 bytes for "second.txt"; the
  // changed byte lies 20 further on. XOR with a nonzero value changes the byte whatever it was.
  damaged[second + 30 + 10 + 20] = static_cast<char>(damaged[second + 30 + 10 + 20] ^ 0x55);
  const QString broken = writeFile("broken.zip", damaged);
  for (const QString& archive : {random, truncated, broken}) {
    SCOPED_TRACE(archive.toStdString());
    const QString into = folder("out-" + QFileInfo(archive).fileName());
    const UnpackResult result = unpackArchive(archive, into, {});
    EXPECT_FALSE(result.whole);
    EXPECT_FALSE(result.error.isEmpty());
    const QStringList files = filesBelow(into);
    EXPECT_FALSE(files.contains("second.txt"));
    // Depending on the damage, nothing or only the first file may be there, but if it is, it must
    // be complete.
    if (!files.isEmpty()) {
      EXPECT_EQ(files, QStringList{"first.txt"});
      EXPECT_EQ(readFile(into + "/first.txt"), QByteArray("first line\n").repeated(2000));
    }
  }
  // The loop would accept an empty folder; for broken.zip the first file has to be there.
  EXPECT_EQ(filesBelow(path("out-broken.zip")), QStringList{"first.txt"});
}

TEST_F(UnpackTest, ReadOnlyDestination) {
  const QString archive = path("a.zip");
  writeArchive(archive, plain, "zip");
  const QString into = folder("ro");
  // The folder is made before it is locked. A process that can write in spite of the lock would
  // prove nothing here, so the test is skipped then.
  const testsupport::WriteLock lock(into);
  if (!lock.held()) GTEST_SKIP() << "nothing keeps this process from writing here";
  const UnpackResult result = unpackArchive(archive, into, {});
  EXPECT_FALSE(result.whole);
  EXPECT_FALSE(result.error.isEmpty());
}

// Stop, asked while the worker runs, ends after the file being written:
// only whole files are there, and the archive does not count.
TEST_F(UnpackTest, StopLeavesOnlyWholeFiles) {
  std::vector<ArchiveEntry> many;
  for (int i = 0; i < 400; ++i) {
    // The index is also the seed, so the content of a file can be checked from its name alone. 400
    // files of 64 KiB make 25 MiB, enough work for the stop to come before the end.
    many.push_back({QStringLiteral("f%1.bin").arg(i).toStdString(),
                    randomBytes(64 * 1024, static_cast<quint32>(i))});
  }
  const QString archive = path("large.zip");
  writeArchive(archive, many, "zip");
  const QString into = folder("stopped");
  int calls = 0;
  const UnpackResult result = unpackArchive(archive, into, {}, [&](int percent) {
    EXPECT_GE(percent, 0);
    EXPECT_LE(percent, 100);
    // Returning true asks for the stop, and this does so from the first call on.
    return ++calls >= 1;
  });
  EXPECT_TRUE(result.stopped);
  EXPECT_FALSE(result.whole);
  const QStringList files = filesBelow(into);
  EXPECT_LT(files.size(), 400);
  for (const QString& name : files) {
    // "f12.bin" has its dot at 3, so two characters are taken from position 1, giving 12.
    const int i = name.mid(1, name.indexOf('.') - 1).toInt();
    EXPECT_EQ(readFile(into + "/" + name), randomBytes(64 * 1024, static_cast<quint32>(i)))
        << name.toStdString();
  }
}

// The tab's run: the rows stay, each archive's text in the status line, a
// failure reported with its reason, and only whole archives counted.
TEST_F(UnpackTest, SelectedRowsOfTheList) {
  writeArchive(folder("src") + "/one.zip", plain, "zip");
  writeFile("src/two.zip", "not an archive");
  bulk::FileBulk engine;
  QStringList status;
  engine.setStatusSink([&](const QString& text) { status << text; });
  bulktest::FakeList list;
  engine.searchToList(list, path("src"), "zip", true, false);
  // List rows are numbered from 1, so this selects both archives.
  list.select({1, 2});
  QStringList failures;
  const int done = bulk::unpackSelected(engine, list, folder("dest"), {},
                                        [&](const QString& archive, const QString& error) {
                                          failures << archive;
                                          EXPECT_FALSE(error.isEmpty());
                                        });
  EXPECT_EQ(done, 1);
  EXPECT_EQ(failures, QStringList{path("src/two.zip")});
  // Unlike a rename, unpacking leaves the finished row in the list too.
  EXPECT_EQ(list.count(), 2);
  // The presence of this text is checked first because indexOf gives -1 for a missing one, which
  // would pass the comparison below.
  EXPECT_TRUE(status.contains("unziping <" + path("src/two.zip") + ">......"));
  // two.zip comes before one.zip because the rows are worked from the last up, so this also shows
  // that a failed archive does not end the run.
  EXPECT_LT(status.indexOf("unziping <" + path("src/two.zip") + ">......"),
            status.indexOf("unziping <" + path("src/one.zip") + ">......"));
  // The content lands directly in dest, not in a folder named after the archive.
  EXPECT_EQ(readFile(path("dest/top one.txt")), "at the top");
}

}  // namespace
