/*
 * Pins down how INI-style settings files are read and edited through the profile functions. The
 * tests put raw bytes in a scratch file or write through the functions, then check the values read
 * back and often the exact bytes on disk. Reads are lenient about hand-made files, while writes
 * refuse text that would change the file's structure. Outside a batch a write reaches the file at
 * once; while a WriteBatch is open, writes are held back, visible to reads, until it commits or
 * ends.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>

#include "platform/error.h"
#include "platform/profile/profile.h"
#include "tests/support/temp_dir.h"

namespace profile = platform::profile;

namespace {

class Profile : public testsupport::TempDirTest {
 protected:
  QString ini() const { return path(QStringLiteral("settings.ini")); }
  // The raw content, past the parser, so that comparisons also cover line endings, spacing and
  // encoding.
  QByteArray bytes() const { return readFile(ini()); }
};

// A missing file is no error for reading: the default or an empty list comes back. Deleting from
// it must not leave an empty file behind either.
TEST_F(Profile, MissingFileReadsAsEmptyAndIsCreatedOnlyByAWrite) {
  EXPECT_EQ(profile::readString(ini(), "s", "k", "dflt"), "dflt");
  EXPECT_TRUE(profile::sectionNames(ini()).isEmpty());
  EXPECT_TRUE(profile::keyNames(ini(), "s").isEmpty());
  EXPECT_TRUE(profile::readSection(ini(), "s").isEmpty());
  profile::deleteKey(ini(), "s", "k");
  profile::deleteSection(ini(), "s");
  EXPECT_FALSE(QFileInfo::exists(ini()));

  profile::writeString(ini(), "Main", "Key", "value");
  EXPECT_EQ(bytes(), "[Main]\r\nKey=value\r\n");
}

TEST_F(Profile, NamesMatchWithoutCaseAndKeepTheirFirstSpelling) {
  profile::writeString(ini(), "systemOptions", "currDB", "a.ebl");
  profile::writeString(ini(), "SYSTEMOPTIONS", "CURRDB", "b.ebl");
  profile::writeString(ini(), "systemoptions", "Other", "1");
  EXPECT_EQ(profile::readString(ini(), "SystemOptions", "currdb"), "b.ebl");
  EXPECT_EQ(bytes(), "[systemOptions]\r\ncurrDB=b.ebl\r\nOther=1\r\n");
}

// A line is split at its first equals sign, so eq=a=b gives a=b. Blanks and tabs around names and
// values go, but the ideographic space U+3000 stays. One matching pair of quotes is removed and
// protects the spaces inside it; an unmatched or single quote is ordinary text. A semicolon starts
// a comment only at the beginning of a line, and of two equal keys the first counts.
TEST_F(Profile, HandEditedFileReadsAsTheProfileFunctionsReadIt) {
  writeFile("settings.ini",
            "; a comment before any section\r\n"
            "orphan=not in a section\r\n"
            "  [ Fonts ]  \r\n"
            "  name  =  Arial  \r\n"
            "quoted=\"  spaced  \"\r\n"
            "single='x'\r\n"
            "mismatched=\"x'\r\n"
            "lonequote=\"\r\n"
            "inner=a \"b\" c\r\n"
            ";commented=1\r\n"
            "  ; indented=1\r\n"
            "empty=\r\n"
            "eq=a=b\r\n"
            "trailing=x ; not a comment\r\n"
            "noequals\r\n"
            "tab=\tv\t\r\n"
            "wide=\u3000v\u3000\r\n"
            "name=second\r\n");
  struct Case {
    const char* key;
    const char* expected;
  } cases[] = {
      {"name", "Arial"},
      {"quoted", "  spaced  "},
      {"single", "x"},
      {"mismatched", "\"x'"},
      {"lonequote", "\""},
      {"inner", "a \"b\" c"},
      {"empty", ""},
      {"eq", "a=b"},
      {"trailing", "x ; not a comment"},
      {"tab", "v"},
      {"wide", "\u3000v\u3000"},
      {"commented", "<none>"},
      {"; indented", "<none>"},
      {"noequals", "<none>"},
      {"orphan", "<none>"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(profile::readString(ini(), "fonts", c.key, "<none>"), QString::fromUtf8(c.expected))
        << c.key;
  }
  // Keys come in file order, and name appears once despite its second line. The comments, the line
  // without an equals sign and the line before the first section are not listed.
  EXPECT_EQ(profile::keyNames(ini(), "FONTS"),
            QStringList({"name", "quoted", "single", "mismatched", "lonequote", "inner", "empty",
                         "eq", "trailing", "tab", "wide"}));
}

// [A] and [a] are read as one section: x keeps its first value 1, the two later ones are shadowed,
// and y=2 is added from the second part. The [B] between them takes nothing from either.
TEST_F(Profile, ListingsGiveEachNameOnceAndRepeatedSectionsReadAsOne) {
  writeFile("settings.ini",
            "[A]\r\nx=1\r\nX=shadowed\r\n"
            "[B]\r\n"
            "[a]\r\ny=2\r\nx=shadowed too\r\n");
  EXPECT_EQ(profile::sectionNames(ini()), QStringList({"A", "B"}));
  EXPECT_EQ(profile::keyNames(ini(), "a"), QStringList({"x", "y"}));
  EXPECT_EQ(profile::readSection(ini(), "A"), QStringList({"x=1", "y=2"}));
  EXPECT_EQ(profile::readString(ini(), "A", "y"), "2");
  EXPECT_EQ(profile::readString(ini(), "a", "X"), "1");
  EXPECT_EQ(profile::readString(ini(), "B", "x", "<none>"), "<none>");
  EXPECT_TRUE(profile::keyNames(ini(), "B").isEmpty());
}

// Only the value of b changes; the odd spacing of "a = 1 " and the comments survive. A new key
// goes after the last entry of its section, before the blank line, and a new section is set off by
// a blank line. The bare line feeds of the whole file become CR LF on writing.
TEST_F(Profile, WritesEditOnlyTheirOwnLineAndKeepTheRestOfTheFile) {
  writeFile("settings.ini",
            "; header comment\n"
            "[One]\n"
            "a = 1 \n"
            "; about b\n"
            "b=2\n"
            "\n"
            "[Two]\n"
            "c=3\n");
  profile::writeString(ini(), "one", "B", "20");
  profile::writeString(ini(), "One", "new", "x");
  profile::writeString(ini(), "Three", "d", "4");
  EXPECT_EQ(bytes(),
            "; header comment\r\n"
            "[One]\r\n"
            "a = 1 \r\n"
            "; about b\r\n"
            "b=20\r\n"
            "new=x\r\n"
            "\r\n"
            "[Two]\r\n"
            "c=3\r\n"
            "\r\n"
            "[Three]\r\n"
            "d=4\r\n");
}

TEST_F(Profile, DeletingAKeyOrASectionRemovesEveryOccurrenceAndNothingElse) {
  writeFile("settings.ini",
            "[Keep]\r\nk=1\r\n"
            "[Gone]\r\n; note\r\nk=2\r\n"
            "[Mixed]\r\nk=3\r\nK=4\r\nother=5\r\n"
            "[gone]\r\nz=6\r\n");
  // Both k=3 and K=4 have to go. Were only the first removed, the shadowed second would come to
  // light and the key would still read as present.
  profile::deleteKey(ini(), "mixed", "K");
  EXPECT_EQ(profile::readString(ini(), "Mixed", "k", "none"), "none");
  EXPECT_EQ(profile::readString(ini(), "Keep", "k"), "1");

  // Both parts, [Gone] and [gone], disappear, together with the comment inside the first.
  profile::deleteSection(ini(), "GONE");
  EXPECT_EQ(bytes(), "[Keep]\r\nk=1\r\n[Mixed]\r\nother=5\r\n");

  const QByteArray before = bytes();
  // Deleting what is not there must leave the bytes exactly as they were.
  profile::deleteKey(ini(), "Keep", "missing");
  profile::deleteSection(ini(), "missing");
  EXPECT_EQ(bytes(), before);
}

// The value runs past 600 characters, so any short fixed-size buffer would cut it. The file begins
// directly with the bracket, which shows that no byte-order mark is written.
TEST_F(Profile, LongValuesAndChineseNamesRoundTripWhole) {
  const QString longPath = QStringLiteral("/home/用户/") + QString(600, QLatin1Char('d')) + ".ebl";
  profile::writeString(ini(), "书库", "路径", longPath);
  EXPECT_EQ(profile::readString(ini(), "书库", "路径"), longPath);
  EXPECT_TRUE(bytes().startsWith(QStringLiteral("[书库]\r\n路径=").toUtf8()));
}

TEST_F(Profile, GB18030FileReadsAndIsWrittenBackAsUtf8) {
  QStringEncoder gb("GB18030");
  // Whether Qt can encode GB18030 depends on how it was built, so this is settled before the
  // result is used.
  ASSERT_TRUE(gb.isValid());
  const QByteArray file = QByteArray(gb(QStringLiteral("[设置]\r\n路径=中文文件夹\r\n")));
  // Makes sure the input really differs from UTF-8; otherwise the test would pass without any
  // detection of the encoding.
  ASSERT_NE(file, QStringLiteral("[设置]\r\n路径=中文文件夹\r\n").toUtf8());
  writeFile("settings.ini", file);
  EXPECT_EQ(profile::sectionNames(ini()), QStringList({"设置"}));
  EXPECT_EQ(profile::readString(ini(), "设置", "路径"), "中文文件夹");

  // Adding one key converts the whole file, old lines included. New text in UTF-8 beside old text
  // in GB18030 would leave a file that no single encoding can read.
  profile::writeString(ini(), "设置", "新", "值");
  EXPECT_EQ(bytes(), QStringLiteral("[设置]\r\n路径=中文文件夹\r\n新=值\r\n").toUtf8());
}

TEST_F(Profile, Utf8MarkAndBareLineFeedsAreRead) {
  // If the mark were kept as a character, the first line would not begin with a bracket and the
  // section would be lost.
  writeFile("settings.ini", "\xEF\xBB\xBF[S]\nk=v\n");
  EXPECT_EQ(profile::sectionNames(ini()), QStringList({"S"}));
  EXPECT_EQ(profile::readString(ini(), "s", "k"), "v");
}

// A cache that trusted file size and time would still answer old here. Both values have three
// letters, so the size stays at 12 bytes, and the old time is put back by hand.
TEST_F(Profile, EveryReadSeesAChangeMadeByAnotherProgram) {
  profile::writeString(ini(), "S", "k", "old");
  EXPECT_EQ(profile::readString(ini(), "S", "k"), "old");
  const QDateTime modified = QFileInfo(ini()).lastModified();

  // Same size and same modification time: only reading the bytes shows it.
  writeFile("settings.ini", "[S]\r\nk=new\r\n");
  QFile f(ini());
  // ReadWrite does not truncate, so the new content stays while the time is set on the open file.
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  ASSERT_TRUE(f.setFileTime(modified, QFileDevice::FileModificationTime));
  f.close();
  EXPECT_EQ(profile::readString(ini(), "S", "k"), "new");
}

// Each case would be read back as something else. A line break in the value would let [Other]
// start a section, key a=b would come back as key a with value b=v, ;k would turn into a comment
// and [k] into a header.
TEST_F(Profile, NamesAndValuesThatWouldBreakTheFileAreRefused) {
  profile::writeString(ini(), "S", "k", "v");
  const QByteArray before = bytes();
  struct Case {
    const char* section;
    const char* key;
    const char* value;
  } cases[] = {
      {"S", "k", "line\r\n[Other]"},
      {"S", "k", "a\nb"},
      {"S", "", "v"},
      {"S", "a=b", "v"},
      {"S", ";k", "v"},
      {"S", "[k]", "v"},
      {"S]x", "k", "v"},
      {"S\n", "k", "v"},
  };
  for (const Case& c : cases) {
    EXPECT_THROW(profile::writeString(ini(), c.section, c.key, c.value), platform::Error)
        << c.section << "/" << c.key;
  }
  // The refusal comes before anything is written, so the earlier content is intact.
  EXPECT_EQ(bytes(), before);
}

TEST_F(Profile, FilesThatCannotBeReadOrWrittenFailWithAnError) {
  // Writing a file below folder.ini makes that name a directory. It exists but cannot be read,
  // which is an error, unlike a missing file that reads as empty.
  writeFile("folder.ini/inside", "x");
  const QString folder = path("folder.ini");
  EXPECT_THROW(profile::readString(folder, "S", "k"), platform::Error);
  EXPECT_THROW(profile::writeString(folder, "S", "k", "v"), platform::Error);
  // A write creates a missing file but not a missing parent folder.
  EXPECT_THROW(profile::writeString(path("missing/settings.ini"), "S", "k", "v"), platform::Error);
}

// A batch reads its own writes, writes each file once at its end, and a
// file it cannot write fails its commit without stopping the others.
TEST_F(Profile, ABatchWritesEachFileOnceWhenItEnds) {
  writeFile("settings.ini", "[S]\r\nold=1\r\n");
  const QString other = path("other.ini");
  const QString broken = path("missing/settings.ini");
  {
    profile::WriteBatch batch;
    profile::writeString(ini(), "S", "a", "1");
    profile::writeString(ini(), "T", "b", "2");
    profile::deleteKey(ini(), "S", "old");
    profile::writeString(other, "S", "c", "3");
    // Reads during the batch see the pending state: b is already there, and the deleted key old is
    // no longer listed.
    EXPECT_EQ(profile::readString(ini(), "T", "b"), "2");
    EXPECT_EQ(profile::keyNames(ini(), "S"), QStringList{"a"});
    {
      profile::WriteBatch inner;
      profile::writeString(ini(), "T", "d", "4");
      // Committing an inner batch writes nothing to disk while the outer one is open; d=4 joins
      // the pending changes.
      inner.commit();
    }
    // Nothing reached the files yet.
    EXPECT_EQ(bytes(), QByteArray("[S]\r\nold=1\r\n"));
    EXPECT_FALSE(QFile::exists(other));
    // Within a batch the write itself succeeds even though the folder is missing; the failure
    // shows only at the commit.
    profile::writeString(broken, "S", "k", "v");
    EXPECT_THROW(batch.commit(), platform::Error);
    // The commit threw because of the broken path, yet this file holds everything gathered so far,
    // including the inner batch's d=4.
    EXPECT_EQ(bytes(), QByteArray("[S]\r\na=1\r\n\r\n[T]\r\nb=2\r\nd=4\r\n"));
    EXPECT_EQ(profile::readString(other, "S", "c"), "3");
    // After a commit the batch goes on with the files as they are.
    profile::writeString(ini(), "T", "e", "5");
  }
  // No second commit was called, so e=5 reached the file when the batch was destroyed.
  EXPECT_EQ(profile::readString(ini(), "T", "e"), "5");
  EXPECT_FALSE(QFile::exists(broken));
}

}  // namespace
