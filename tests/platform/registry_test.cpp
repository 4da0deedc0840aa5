/*
 * Checks a registry of keys and typed values kept in two hive files, one for the machine and one
 * for the user. Most tests open Registry objects on the paths from files(), and opening a second
 * one on the same paths shows what the first has put on disk. Failures arrive as platform::Error,
 * whose code errorCode() hands back for comparison. The tests go from values and keys to refused
 * writes, the merged classes view, damaged files and the default paths, which are shared by the
 * process and have to be put back.
 */
#include "platform/registry/registry.h"

#include <unistd.h>
#include <QDir>
#include <QFile>
#include <functional>

#include "platform/error.h"
#include "tests/support/temp_dir.h"
#include "tests/support/write_lock.h"

namespace platform::registry {
namespace {

class RegistryTest : public testsupport::TempDirTest {
 protected:
  // Names the two files without creating them; the tests rely on a hive's file being absent until
  // something is written to it. Only the machine hive can be marked read-only.
  HiveFiles files(bool machineReadOnly = false) const {
    HiveFiles f;
    f.machine = {path(QStringLiteral("etc/machine.json")), machineReadOnly};
    f.user = {path(QStringLiteral("home/user.json")), false};
    return f;
  }
};

// Runs `call` and returns the code of the platform::Error it throws, -1 when
// it throws nothing.
template <typename Call>
int errorCode(Call call) {
  try {
    call();
  } catch (const Error& e) {
    return e.code();
  }
  return -1;
}

TEST_F(RegistryTest, UserValuesReadBackAfterReopening) {
  const QString key = QStringLiteral("SOFTWARE\\Tevo\\vorn\\path");
  {
    // The inner scope ends this object before the file is opened again, so what follows comes from
    // disk.
    Registry reg(files());
    reg.setString(Root::CurrentUser, key, QStringLiteral("browser"), QStringLiteral("/opt/v/B"));
    // The largest 32-bit value shows that it is read as unsigned: the text has to be 4294967295,
    // not -1.
    reg.setDword(Root::CurrentUser, key, QStringLiteral("Count"), 0xFFFFFFFFu);
    // An empty name stands for the key's default value.
    reg.setString(Root::CurrentUser, key, QString(), QStringLiteral("default text"));
    reg.setString(Root::CurrentUser, key, QStringLiteral("empty"), QString());
  }
  Registry reopened(files());
  // Key and value names find each other whatever their case.
  const QString otherCase = QStringLiteral("software\\TEVO\\Vorn\\PATH");
  EXPECT_EQ(reopened.readText(Root::CurrentUser, otherCase, QStringLiteral("BROWSER")),
            QStringLiteral("/opt/v/B"));
  const auto count = reopened.value(Root::CurrentUser, key, QStringLiteral("count"));
  ASSERT_TRUE(count.has_value());
  EXPECT_EQ(count->type, ValueType::Dword);
  EXPECT_EQ(count->dword, 0xFFFFFFFFu);
  EXPECT_EQ(count->toText(), QStringLiteral("4294967295"));
  EXPECT_EQ(reopened.readText(Root::CurrentUser, key, QString()), QStringLiteral("default text"));
  // readText() would give an empty string for a missing value too, so value() is used to tell the
  // two apart.
  const auto empty = reopened.value(Root::CurrentUser, key, QStringLiteral("empty"));
  ASSERT_TRUE(empty.has_value());
  EXPECT_TRUE(empty->text.isEmpty());
  // The machine hive was not touched.
  EXPECT_FALSE(reopened.keyExists(Root::LocalMachine, key));
  EXPECT_FALSE(QFile::exists(files().machine.path));
}

TEST_F(RegistryTest, ValuesKeepTheirFirstCaseAndChangeType) {
  Registry reg(files());
  const QString key = QStringLiteral("K");
  reg.setString(Root::CurrentUser, key, QStringLiteral("Name"), QStringLiteral("a"));
  // The name matches without regard to case, so this replaces the string: the value keeps its
  // place and the spelling Name, and its type becomes Dword.
  reg.setDword(Root::CurrentUser, key, QStringLiteral("NAME"), 7);
  reg.setString(Root::CurrentUser, key, QStringLiteral("Other"), QStringLiteral("b"));
  const QList<Value> values = reg.values(Root::CurrentUser, key);
  ASSERT_EQ(values.size(), 2);
  EXPECT_EQ(values[0].name, QStringLiteral("Name"));
  EXPECT_EQ(values[0].type, ValueType::Dword);
  EXPECT_EQ(values[0].toText(), QStringLiteral("7"));
  EXPECT_EQ(values[1].name, QStringLiteral("Other"));

  reg.deleteValue(Root::CurrentUser, key, QStringLiteral("name"));
  EXPECT_FALSE(reg.value(Root::CurrentUser, key, QStringLiteral("Name")).has_value());
  EXPECT_EQ(errorCode([&] { reg.deleteValue(Root::CurrentUser, key, QStringLiteral("Name")); }),
            kFileNotFound);
  EXPECT_EQ(errorCode([&] { reg.values(Root::CurrentUser, QStringLiteral("Missing")); }),
            kFileNotFound);
  // Unlike values(), readText() answers a missing key with an empty string and does not throw.
  EXPECT_EQ(reg.readText(Root::CurrentUser, QStringLiteral("Missing"), QStringLiteral("x")),
            QString());
}

TEST_F(RegistryTest, KeysAreCreatedEnumeratedAndDeleted) {
  Registry reg(files());
  reg.createKey(Root::CurrentUser, QStringLiteral("A\\B\\C"));
  // Separators at the start and end do not count, so this is the key Second under A.
  reg.createKey(Root::CurrentUser, QStringLiteral("\\A\\Second\\"));
  reg.createKey(Root::CurrentUser, QStringLiteral("a\\b"));  // exists already
  EXPECT_EQ(reg.subKeys(Root::CurrentUser, QStringLiteral("A")),
            (QStringList{QStringLiteral("B"), QStringLiteral("Second")}));
  // An empty path means the root of the hive, where A alone lies.
  EXPECT_EQ(reg.subKeys(Root::CurrentUser, QString()), QStringList{QStringLiteral("A")});

  // A key with subkeys is deleted only when asked to take them along.
  EXPECT_EQ(errorCode([&] { reg.deleteKey(Root::CurrentUser, QStringLiteral("A\\B")); }),
            kAccessDenied);
  EXPECT_TRUE(reg.keyExists(Root::CurrentUser, QStringLiteral("A\\B\\C")));
  reg.deleteKey(Root::CurrentUser, QStringLiteral("A\\B"), Subkeys::DeleteToo);
  EXPECT_FALSE(reg.keyExists(Root::CurrentUser, QStringLiteral("A\\B")));
  reg.deleteKey(Root::CurrentUser, QStringLiteral("a\\second"));
  EXPECT_TRUE(reg.subKeys(Root::CurrentUser, QStringLiteral("A")).isEmpty());

  EXPECT_EQ(errorCode([&] { reg.deleteKey(Root::CurrentUser, QStringLiteral("A\\Gone")); }),
            kFileNotFound);
  EXPECT_EQ(errorCode([&] { reg.subKeys(Root::CurrentUser, QStringLiteral("Gone")); }),
            kFileNotFound);
  EXPECT_EQ(errorCode([&] { reg.deleteKey(Root::CurrentUser, QString()); }), kAccessDenied);
}

TEST_F(RegistryTest, ReadOnlyMachineHiveRefusesEveryWrite) {
  // An administrator filled the machine hive; a user then only reads it.
  Registry admin(files());
  admin.setString(Root::LocalMachine, QStringLiteral("SOFTWARE\\Tevo"), QStringLiteral("v"),
                  QStringLiteral("machine"));
  admin.createKey(Root::LocalMachine, QStringLiteral("SOFTWARE\\Tevo\\Sub"));
  const QByteArray before = readFile(files().machine.path);

  Registry user(files(/*machineReadOnly=*/true));
  const QString key = QStringLiteral("SOFTWARE\\Tevo");
  EXPECT_EQ(user.readText(Root::LocalMachine, key, QStringLiteral("v")), QStringLiteral("machine"));
  const std::function<void()> writes[] = {
      [&] { user.setString(Root::LocalMachine, key, QStringLiteral("v"), QStringLiteral("x")); },
      [&] { user.setDword(Root::LocalMachine, key, QStringLiteral("d"), 1); },
      [&] { user.createKey(Root::LocalMachine, key + QStringLiteral("\\New")); },
      [&] { user.deleteKey(Root::LocalMachine, key + QStringLiteral("\\Sub")); },
      [&] { user.deleteValue(Root::LocalMachine, key, QStringLiteral("v")); },
  };
  for (const auto& write : writes) EXPECT_EQ(errorCode(write), kAccessDenied);
  EXPECT_EQ(readFile(files().machine.path), before);
  // A refused machine write must not land in the user hive instead.
  EXPECT_FALSE(QFile::exists(files().user.path));
}

TEST_F(RegistryTest, MachineHiveInAFolderTheUserCannotWriteRefusesWrites) {
  const QString folder = path(QStringLiteral("etc"));
  QDir().mkpath(folder);
  // The lock has a name so that it lasts to the end of the test. The hive is not marked read-only
  // here, so the refusal has to come from the file system and still be reported as kAccessDenied.
  const testsupport::WriteLock lock(folder);
  if (!lock.held()) GTEST_SKIP() << "nothing keeps this process from writing here";
  Registry reg(files());
  EXPECT_EQ(errorCode([&] {
              reg.setString(Root::LocalMachine, QStringLiteral("K"), QString(),
                            QStringLiteral("x"));
            }),
            kAccessDenied);
}

TEST_F(RegistryTest, ClassesRootMergesBothHivesAndWritesToTheUser) {
  Registry reg(files());
  reg.setString(Root::LocalMachine, QStringLiteral("Software\\Classes\\.ebl"), QString(),
                QStringLiteral("machineType"));
  reg.setString(Root::LocalMachine, QStringLiteral("Software\\Classes\\.ebl"),
                QStringLiteral("Content Type"), QStringLiteral("application/x-vorn-library"));
  reg.setString(Root::ClassesRoot, QStringLiteral(".ebl"), QString(), QStringLiteral("vorn"));
  reg.createKey(Root::ClassesRoot, QStringLiteral(".ebl\\ShellNew"));

  EXPECT_EQ(reg.readText(Root::ClassesRoot, QStringLiteral(".EBL"), QString()),
            QStringLiteral("vorn"));
  EXPECT_EQ(reg.readText(Root::CurrentUser, QStringLiteral("Software\\Classes\\.ebl"), QString()),
            QStringLiteral("vorn"));
  EXPECT_EQ(reg.readText(Root::LocalMachine, QStringLiteral("Software\\Classes\\.ebl"), QString()),
            QStringLiteral("machineType"));
  // Both hives have a default value and only the user's is listed; Content Type comes from the
  // machine hive, which makes two.
  const QList<Value> merged = reg.values(Root::ClassesRoot, QStringLiteral(".ebl"));
  ASSERT_EQ(merged.size(), 2);
  EXPECT_EQ(merged[0].text, QStringLiteral("vorn"));
  EXPECT_EQ(merged[1].name, QStringLiteral("Content Type"));

  // ShellNew lies below the key, so DeleteToo is needed. Both hives hold the key, and neither copy
  // may show through afterwards.
  reg.deleteKey(Root::ClassesRoot, QStringLiteral(".ebl"), Subkeys::DeleteToo);
  EXPECT_FALSE(reg.keyExists(Root::ClassesRoot, QStringLiteral(".ebl")));
}

TEST_F(RegistryTest, DamagedHiveIsReportedAndKept) {
  // This parses as JSON, but the list of keys holds a number, so the error comes from checking the
  // structure.
  const QByteArray damaged("{\"name\": \"\", \"keys\": [ 5 ]}");
  writeFile(QStringLiteral("home/user.json"), damaged);
  // Opening stays outside the try block, so a damaged file must not throw until the hive is used.
  Registry reg(files());
  // A read and a write go through the same object: the second has to fail as well, not take the
  // hive for an empty one.
  for (const auto& call : std::initializer_list<std::function<void()>>{
           [&] { reg.keyExists(Root::CurrentUser, QStringLiteral("A")); },
           [&] { reg.setString(Root::CurrentUser, QStringLiteral("A"), QString(), QString()); },
       }) {
    try {
      call();
      ADD_FAILURE() << "a damaged hive was accepted";
    } catch (const Error& e) {
      EXPECT_EQ(e.kind(), ErrorKind::Format);
    }
  }
  EXPECT_EQ(readFile(files().user.path), damaged);
}

TEST_F(RegistryTest, DefaultHiveFilesCanBeRedirected) {
  const HiveFiles saved = Registry::defaultHiveFiles();
  Registry::setDefaultHiveFiles(files());
  Registry().setString(Root::CurrentUser, QStringLiteral("K"), QString(), QStringLiteral("v"));
  // The defaults are static, so leaving them changed would send later tests in this process to the
  // temporary folder.
  Registry::setDefaultHiveFiles(saved);
  EXPECT_EQ(Registry(files()).readText(Root::CurrentUser, QStringLiteral("K"), QString()),
            QStringLiteral("v"));
  EXPECT_TRUE(HiveFiles::standard().user.path.endsWith(QStringLiteral("/vorn/registry.json")));
}

}  // namespace
}  // namespace platform::registry
