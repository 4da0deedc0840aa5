/*
 * Checks that importing a media file keeps its head, up to 4096 bytes, in the library, overwrites
 * that head on disk and can later put it back byte for byte. The import also records path and
 * length in a file row; restoreAMedia and encodeAmediaFile then use the stored head and that row
 * to undo and repeat the overwriting. The tests make files with known patterns and compare the
 * bytes on disk after each step. They also cover folder imports that skip, stop or repeat, and
 * cases where nothing may be written, such as damaged heads, replaced files, links and ordinary
 * writers.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>
#include <vector>

#include "foundation/cls_file_path.h"
#include "tests/store/media_fixture.h"
#include "tests/support/scripted_prompter.h"

namespace {

using storetest::MediaTest;

// What importing one file of a given length leaves in the library and on disk.
struct ImportCase {
  const char* name;
  int length;
  int head;  // bytes stored; 0: no book
};

TEST_F(MediaTest, FolderImportStoresHeadsAndProtectsFiles) {
  // The lengths lie around the limits: 10000 is cut to a head of 4096, 4096 and 1000 are stored
  // whole, and 2 bytes still make a book while 1 and 0 do not.
  const std::vector<ImportCase> cases = {
      {"big.mp4", 10000, 4096}, {"exact.avi", 4096, 4096}, {"small.mp3", 1000, 1000},
      {"two.bin", 2, 2},        {"one.bin", 1, 0},         {"empty.bin", 0, 0},
  };
  // The index is also the pattern's seed, so the check loop below can rebuild each original
  // without keeping a copy.
  for (size_t i = 0; i < cases.size(); ++i)
    mediaFile(QString("films/") + cases[i].name, cases[i].length, static_cast<int>(i));
  mediaFile("films/extra/clip.mkv", 5000, 9);

  std::vector<QString> messages;
  const auto onShowMsg =
      book.showMsg.subscribe([&](qint32, const QString& text, bool&) { messages.push_back(text); });

  // The answer counts files, not books: six in films and one in extra give 7, although one.bin and
  // empty.bin make no book.
  EXPECT_EQ(book.insertAMediaDir(1, path("films/")), 7);

  const qint32 lx = book.findPidPath(1, "films");
  ASSERT_NE(lx, 0);
  // 0x400 is the media bit; the class has it on top of its ordinary 0x10.
  EXPECT_EQ(attrOf(lx), 0x410);
  const qint32 sub = book.findPidPath(lx, "extra");
  ASSERT_NE(sub, 0);
  EXPECT_EQ(attrOf(sub) & 0x400, 0x400);
  EXPECT_NE(book.findNrBT(sub, "clip"), 0);

  clsFilePath names;
  for (size_t i = 0; i < cases.size(); ++i) {
    const ImportCase& c = cases[i];
    SCOPED_TRACE(c.name);
    const QString file = path(QString("films/") + c.name);
    const QByteArray original = patterned(c.length, static_cast<int>(i));
    const QByteArray now = readFile(file);
    const QString title = names.getFileTitleName(file);
    const qint32 id = book.findNrBT(lx, title);
    if (c.head == 0) {
      EXPECT_EQ(id, 0);
      EXPECT_EQ(now, original);
      continue;
    }
    ASSERT_NE(id, 0);
    EXPECT_EQ(attrOf(id), 0x420);
    EXPECT_EQ(storedHead(id), original.left(c.head));
    EXPECT_EQ(book.gsByid(id), names.getFileExtName(file).toLower());

    const auto row = fileRow(id);
    ASSERT_TRUE(row.found);
    EXPECT_EQ(row.fileName, file);
    EXPECT_EQ(row.bt, title);
    EXPECT_EQ(row.size, c.length);
    const QString coded = row.codedFileName;
    ASSERT_TRUE(coded.endsWith("." + names.getFileExtName(file)));
    // The extension is added in plain form after the coded title, so it has to be cut off at the
    // last dot before decoding.
    EXPECT_EQ(names.Decode(coded.left(coded.lastIndexOf('.'))), title);

    ASSERT_EQ(now.size(), c.length);
    // The first byte survives the import, which is why the comparison of overwritten bytes below
    // starts at 1.
    EXPECT_EQ(now.at(0), original.at(0));
    EXPECT_EQ(now.mid(c.head), original.mid(c.head));
    // The overwriting bytes are random. In two.bin just one byte is replaced and it could get its
    // old value by chance, so short heads are left out of this check.
    if (c.head > 16) {
      EXPECT_NE(now.mid(1, c.head - 1), original.mid(1, c.head - 1));
    }
  }
  EXPECT_NE(std::find(messages.begin(), messages.end(),
                      "Importing <" + path("films/big.mp4") + ">......"),
            messages.end());
}

TEST_F(MediaTest, FolderImportRefusesMissingArguments) {
  mediaFile("films/a.mp4", 100);
  std::vector<QString> messages;
  const auto onShowMsg2 =
      book.showMsg.subscribe([&](qint32, const QString& text, bool&) { messages.push_back(text); });

  // A parent of 0 is refused without a message, while the empty path below tells the user what to
  // do.
  EXPECT_EQ(book.insertAMediaDir(0, path("films")), 0);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(book.insertAMediaDir(1, ""), 0);
  EXPECT_EQ(messages, std::vector<QString>{"Please select path first."});
  EXPECT_EQ(book.insertAMediaDir(1, path("nothing-here")), 0);
  // A folder that does not exist must not leave an empty class behind.
  EXPECT_EQ(book.findPidPath(1, "nothing-here"), 0);
}

// A folder that holds no file of its own is skipped with its sub-folders, at
// the top and below: no class is made and no file below it is touched.
TEST_F(MediaTest, FolderWithoutFilesOfItsOwnIsSkippedWithItsSubFolders) {
  const QString a = mediaFile("shows/2019/a.mp4", 300);
  mediaFile("films/x.mp4", 300, 1);
  const QString deep = mediaFile("films/empty/deeper/c.mp4", 300, 2);
  EXPECT_EQ(book.insertAMediaDir(1, path("shows")), 0);
  EXPECT_EQ(book.findPidPath(1, "shows"), 0);
  EXPECT_EQ(readFile(a), patterned(300));
  // films has x.mp4 of its own and is imported. Its sub-folder empty has no file, so the walk goes
  // no deeper there, c.mp4 is not reached and the count is 1.
  EXPECT_EQ(book.insertAMediaDir(1, path("films")), 1);
  const qint32 lx = book.findPidPath(1, "films");
  ASSERT_NE(lx, 0);
  EXPECT_EQ(book.findPidPath(lx, "empty"), 0);
  EXPECT_EQ(readFile(deep), patterned(300, 2));
}

// A stop asked while the import runs ends it after the file it is at; one
// asked before it starts is forgotten.
TEST_F(MediaTest, FolderImportStopsAfterTheFileItIsAt) {
  for (int i = 0; i < 4; ++i) mediaFile(QString("films/f%1.mp4").arg(i), 300, i);
  // This request comes before the import starts. If it were kept, the import would end before
  // reaching its second file.
  book.requestStop();
  int seen = 0;
  const auto onShowMsg = book.showMsg.subscribe([&](qint32, const QString&, bool&) {
    // The stop is asked from inside the import, at its second message. The file then in hand is
    // still finished, so two of the four are imported.
    if (++seen == 2) book.requestStop();
  });
  EXPECT_EQ(book.insertAMediaDir(1, path("films")), 2);
  const qint32 lx = book.findPidPath(1, "films");
  IdArray ids(1, 0);
  EXPECT_EQ(book.getAllNRSubID(lx, ids), 2);
}

TEST_F(MediaTest, ImportedTitleIsCutToFortyInTheFileRowOnly) {
  const QString file = mediaFile("a.mp4", 500);
  // This character takes three bytes in UTF-8. A limit counted in bytes would end after 13 of
  // them, so the test shows that the 40 counts characters.
  const QString title = QString(50, QChar(0x4E2D));
  const qint32 id = book.insertAMediaFile(1, file, title);
  ASSERT_NE(id, 0);
  // The tree row keeps all 50 characters; the cut applies to the copy in the file row.
  EXPECT_EQ(book.BTByID(id), title);
  EXPECT_EQ(fileRow(id).bt, title.left(40));
}

TEST_F(MediaTest, RestoringAfterEachProtectionGivesTheOriginal) {
  // 10000 bytes reach past the stored head and 1000 lie wholly inside it, so both a partly and a
  // fully overwritten file make the round trip.
  for (int length : {10000, 1000}) {
    SCOPED_TRACE(length);
    const QString file = mediaFile(QString("f%1.bin").arg(length), length);
    const QByteArray original = readFile(file);
    const qint32 id = book.insertAMediaFile(1, file);
    ASSERT_NE(id, 0);
    EXPECT_EQ(book.restoreAMedia(id, true), file);
    EXPECT_EQ(readFile(file), original);
    // Protecting again after a restore must work from the head already in the library, and the
    // second restore below must still give the original.
    ASSERT_TRUE(book.encodeAmediaFile(id));
    const QByteArray protectedBytes = readFile(file);
    ASSERT_EQ(protectedBytes.size(), length);
    // The original starts with 0 as well, since seed 0 gives 0 * 7 + 0 * 13 + 0 / 251 = 0.
    EXPECT_EQ(protectedBytes.at(0), '\0');
    EXPECT_NE(protectedBytes.left(1000), original.left(1000));
    // For the file of 1000 bytes both sides are empty, so this check bears on the longer one.
    EXPECT_EQ(protectedBytes.mid(4096), original.mid(4096));
    EXPECT_EQ(book.restoreAMedia(id, true), file);
    EXPECT_EQ(readFile(file), original);
  }
}

TEST_F(MediaTest, OnlyMediaBooksWithTheirFilesAreRestored) {
  const QString file = mediaFile("a.mp4", 800);
  const qint32 id = book.insertAMediaFile(1, file);
  ASSERT_NE(id, 0);
  const qint32 plain = book.insertText(1, "plain", "text");
  // The text book gets a file row that names a real file, so what refuses it below is that it is
  // not a media book, not that a row is missing.
  ASSERT_NE(book.saveAMediaFileName(plain, "", file), 0);

  EXPECT_FALSE(book.encodeAmediaFile(0));
  EXPECT_FALSE(book.encodeAmediaFile(plain));
  EXPECT_EQ(book.restoreAMedia(plain), "");
  EXPECT_FALSE(book.encodeAmediaFile(999));

  QFile::remove(file);
  EXPECT_FALSE(book.encodeAmediaFile(id));
  EXPECT_EQ(book.restoreAMedia(id), "");
  // Neither call may create the file anew: a head without the rest would look like a whole file.
  EXPECT_FALSE(QFileInfo::exists(file));
}

// Repairs of faults that would lose or damage a user's file.

TEST_F(MediaTest, DamagedStoredHeadIsNeverWrittenBack) {
  const QString file = mediaFile("a.mp4", 6000);
  const qint32 id = book.insertAMediaFile(1, file);
  ASSERT_NE(id, 0);
  const QByteArray protectedBytes = readFile(file);
  std::vector<QString> messages;
  const auto onShowMsg3 =
      book.showMsg.subscribe([&](qint32, const QString& text, bool&) { messages.push_back(text); });

  auto rs = book.nrRS();
  rs.setIndex("primaryKey");
  rs.seek("=", id);
  ASSERT_FALSE(rs.noMatch());
  const qint32 crc = rs.field("crc").toInt();
  const qint32 size = rs.field("size").toInt();

  struct Damage {
    const char* what;
    qint32 crc, size;
  };
  // Each case spoils one value and leaves the other right. Flipping the lowest bit with ^ 1 gives
  // a different checksum whatever the value was.
  for (const Damage& d : {Damage{"checksum", crc ^ 1, size}, Damage{"length", crc, size - 1}}) {
    SCOPED_TRACE(d.what);
    rs.seek("=", id);
    rs.edit();
    // Both fields are written in each round, so the second one puts the right checksum back and
    // tests the length alone.
    rs.setField("crc", d.crc);
    rs.setField("size", d.size);
    rs.update();
    messages.clear();
    EXPECT_EQ(book.restoreAMedia(id), "");
    EXPECT_EQ(readFile(file), protectedBytes);
    ASSERT_EQ(messages.size(), 2u);
    // A wrong length is reported in the same words as a wrong checksum. One more message follows
    // in both cases.
    EXPECT_EQ(messages[0], "a is damaged (checksum mismatch).");
  }
}

TEST_F(MediaTest, FileOfAnotherLengthIsLeftAlone) {
  const QString file = mediaFile("a.mp4", 6000);
  const qint32 id = book.insertAMediaFile(1, file);
  ASSERT_NE(id, 0);
  const QByteArray replaced = patterned(3000, 5);
  // The file row records 6000 bytes and the new file has 3000. A matching path is not enough for
  // either call to write: the old head would damage the new file.
  writeFile("a.mp4", replaced);
  EXPECT_EQ(book.restoreAMedia(id), "");
  EXPECT_FALSE(book.encodeAmediaFile(id));
  EXPECT_EQ(readFile(file), replaced);
}

TEST_F(MediaTest, ImportingAFileTwiceKeepsItsRealHead) {
  const QString file = mediaFile("films/a.mp4", 6000);
  const QByteArray original = readFile(file);
  const qint32 id = book.insertAMediaFile(1, file);
  ASSERT_NE(id, 0);
  const QByteArray protectedBytes = readFile(file);

  // The file on disk now starts with overwritten bytes. Taking it in again as new would store
  // those as its head and lose the real one, whether the path is spelled plainly or with "..".
  for (const QString& spelling : {file, path("films/../films/a.mp4")}) {
    SCOPED_TRACE(spelling.toStdString());
    EXPECT_EQ(book.insertAMediaFile(1, spelling), 0);
    // The folder import still counts the file it meets, though no second head is stored.
    EXPECT_EQ(book.insertAMediaDir(1, path("films")), 1);
    EXPECT_EQ(readFile(file), protectedBytes);
    EXPECT_EQ(storedHead(id), original.left(4096));
  }
  EXPECT_EQ(book.restoreAMedia(id, true), file);
  EXPECT_EQ(readFile(file), original);
}

// Every ordinary writer that finds a book by title, or is handed its id,
// leaves a media book whole: its head, its bit, its file row and so the real
// file; the file is not counted and the user is told.
TEST_F(MediaTest, OrdinaryWritesLeaveMediaBooksWhole) {
  const QByteArray plain("an ordinary text of more than a few bytes");
  int round = 0;
  QStringList messages;
  const auto onShowMsg4 =
      book.showMsg.subscribe([&](qint32, const QString& text, bool&) { messages << text; });
  // Each entry calls one writer and turns its answer into a number, so that 0 means "nothing
  // written" for all of them. The lambdas capture round by reference and build their paths from
  // its value at the time of the call.
  const auto cases = std::vector<std::pair<const char*, std::function<qint32(qint32, qint32)>>>{
      {"insertOrUpdateDirs",
       [&](qint32, qint32) {
         return book.insertOrUpdateDirs(path(QString("round%1/films").arg(round)), "*", 1);
       }},
      {"loadFromFileLX",
       [&](qint32 lx, qint32) {
         return qint32(book.loadFromFileLX(lx, path(QString("round%1/films").arg(round))));
       }},
      {"insertOrUpdateBin",
       [&](qint32 lx, qint32) {
         return book.insertOrUpdateBin(lx, "clip", plain, plain.size(), "txt");
       }},
      {"updateRec",
       [&](qint32 lx, qint32 id) {
         return book.updateRec(id, lx, "clip", "txt", plain, plain.size(), 0, false, 0x20);
       }},
      {"updateBinData",
       [&](qint32 lx, qint32 id) { return book.updateBinData(id, lx, plain, plain.size()); }},
      {"combineNR",
       [&](qint32 lx, qint32) {
         testsupport::ScriptedPrompter prompter;
         // A yes is ready for the prompt, so the refusal has to come from the store and not from
         // the user's answer.
         prompter.answer(platform::ui::vbYes);
         const qint32 other = book.insertText(1, "other", "text to combine");
         return book.combineNR({0, other}, 1, lx, "clip");
       }},
  };
  for (const auto& [name, write] : cases) {
    SCOPED_TRACE(name);
    // round is raised before the files are made, so the folder written here and the one the lambda
    // reads are the same.
    const QString folder = QString("round%1/films").arg(++round);
    book.closeDB();
    const QString library = path(QString("library%1.ebl").arg(round));
    // A new library for each case keeps the class films and its book clip from an earlier round
    // out of the lookups below.
    ASSERT_TRUE(book.createBookMDB(library));
    ASSERT_TRUE(book.openDB(library));
    // The name clip.txt gives the media book the title and format the writers ask for, so they
    // meet this book and not a free name.
    const QString file = mediaFile(folder + "/clip.txt", 6000, 3);
    const QByteArray original = readFile(file);
    ASSERT_EQ(book.insertAMediaDir(1, path(folder)), 1);
    const qint32 lx = book.findPidPath(1, "films");
    const qint32 id = book.findNrBT(lx, "clip", "txt");
    ASSERT_NE(id, 0);
    const FileRow before = fileRow(id);

    messages.clear();
    EXPECT_EQ(write(lx, id), 0);
    EXPECT_TRUE(messages.contains("clip is a media book and was left as it is."))
        << messages.join('|').toStdString();
    EXPECT_EQ(attrOf(id) & ctreebook::attrMedia, ctreebook::attrMedia);
    EXPECT_EQ(storedHead(id), original.left(4096));
    EXPECT_EQ(fileRow(id).fileName, before.fileName);
    // The restore is the final proof: it needs the head, the media bit and the file row all
    // intact.
    EXPECT_EQ(book.restoreAMedia(id, true), file);
    EXPECT_EQ(readFile(file), original);
  }
}

TEST_F(MediaTest, SameNamedFilesOfTwoFoldersBecomeTwoBooks) {
  const QString first = mediaFile("one/films/a.mp4", 5000, 1);
  const QString second = mediaFile("two/films/a.mp4", 5000, 2);
  const QByteArray firstBytes = readFile(first);
  const QByteArray secondBytes = readFile(second);
  EXPECT_EQ(book.insertAMediaDir(1, path("one/films")), 1);
  // Both folders are named films and share one class, so the second a.mp4 meets a book of the same
  // title and format. Replacing that book would lose the first file's head, hence two books.
  EXPECT_EQ(book.insertAMediaDir(1, path("two/films")), 1);

  const qint32 lx = book.findPidPath(1, "films");
  IdArray ids;
  ASSERT_EQ(book.getNRSubID(lx, ids), 2);
  // The ids start at index 1; slot 0 holds no book.
  for (int i = 1; i <= 2; ++i) book.restoreAMedia(ids[i], true);
  EXPECT_EQ(readFile(first), firstBytes);
  EXPECT_EQ(readFile(second), secondBytes);
}

TEST_F(MediaTest, OnlyRegularFilesAreTouched) {
  const QString target = mediaFile("outside/real.mp4", 5000);
  const QByteArray original = readFile(target);
  mediaFile("films/a.mp4", 5000);
  ASSERT_TRUE(QFile::link(target, path("films/link.mp4")));
  // Opening a pipe that has no writer blocks the reader, so an import that opened it before
  // checking its kind would hang here.
  ASSERT_EQ(::mkfifo(QFile::encodeName(path("films/pipe.mp4")).constData(), 0600), 0);

  EXPECT_EQ(book.insertAMediaFile(1, path("films/link.mp4")), 0);
  EXPECT_EQ(book.insertAMediaFile(1, path("films/pipe.mp4")), 0);
  // films holds a regular file, a link and a pipe, and just the regular file is counted.
  EXPECT_EQ(book.insertAMediaDir(1, path("films")), 1);
  EXPECT_EQ(readFile(target), original);

  // A protected file replaced by a link to another file: the link's target
  // gets neither random bytes nor the stored head.
  const qint32 id = book.findNrBT(book.findPidPath(1, "films"), "a");
  ASSERT_NE(id, 0);
  QFile::remove(path("films/a.mp4"));
  // The target is 5000 bytes long, like the protected file, so a check of the length alone would
  // let the link through.
  ASSERT_TRUE(QFile::link(target, path("films/a.mp4")));
  EXPECT_FALSE(book.encodeAmediaFile(id));
  EXPECT_EQ(book.restoreAMedia(id), "");
  EXPECT_EQ(readFile(target), original);
}

}  // namespace
