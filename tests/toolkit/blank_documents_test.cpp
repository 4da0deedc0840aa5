#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QtEndian>
#include <limits>

#include "tests/support/temp_dir.h"
#include "toolkit/core/custom_resources.h"

namespace {

const QByteArray kCompoundFileSignature = QByteArray::fromHex("d0cf11e0a1b11ae1");

quint32 le32(const QByteArray& bytes, qsizetype at) {
  return qFromLittleEndian<quint32>(bytes.constData() + at);
}

// The names in a compound file's directory (stored in UTF-16), read by
// following the directory's sector chain through the allocation table; empty
// when the bytes are not a compound file this reader can follow.
QStringList compoundFileNames(const QByteArray& bytes) {
  constexpr qsizetype kHeaderSize = 512, kEntrySize = 128;
  constexpr quint32 kEndOfChain = 0xFFFFFFFE;
  if (bytes.size() < kHeaderSize || !bytes.startsWith(kCompoundFileSignature)) return {};
  const qsizetype sectorSize = qsizetype(1) << qFromLittleEndian<quint16>(bytes.constData() + 30);
  const auto sectorAt = [&](quint32 sector) {
    return kHeaderSize + qsizetype(sector) * sectorSize;
  };
  const qsizetype sectorCount = (bytes.size() - kHeaderSize) / sectorSize;
  // The allocation table's sectors listed in the header: enough for files
  // below 7 MiB, which every blank document is.
  QList<quint32> table;
  const quint32 tableSectors = le32(bytes, 44);
  for (quint32 i = 0; i < qMin<quint32>(tableSectors, 109); ++i) {
    const quint32 sector = le32(bytes, 76 + 4 * i);
    if (sector >= sectorCount) return {};
    for (qsizetype at = 0; at < sectorSize; at += 4)
      table.append(le32(bytes, sectorAt(sector) + at));
  }
  QStringList names;
  quint32 sector = le32(bytes, 48);
  for (qsizetype steps = 0; sector != kEndOfChain; ++steps) {
    if (sector >= sectorCount || sector >= quint32(table.size()) || steps > sectorCount) return {};
    for (qsizetype entry = sectorAt(sector); entry < sectorAt(sector) + sectorSize;
         entry += kEntrySize) {
      const int nameBytes = qFromLittleEndian<quint16>(bytes.constData() + entry + 64);
      if (bytes.at(entry + 66) == 0 || nameBytes < 2 || nameBytes > 64) continue;
      names.append(QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + entry),
                                      nameBytes / 2 - 1));
    }
    sector = table.at(sector);
  }
  return names;
}

struct Blank {
  int id;
  const char* file;
  const char* stream;
};
const Blank kBlanks[] = {{149, "blank.doc", "WordDocument"},
                         {150, "blank.xls", "Workbook"},
                         {151, "blank.ppt", "PowerPoint Document"}};

// A compound file whose directory names the blank's own stream and not the
// streams of the other kinds.
void expectBlank(const QByteArray& bytes, const Blank& blank) {
  EXPECT_TRUE(bytes.startsWith(kCompoundFileSignature)) << blank.file;
  const QStringList names = compoundFileNames(bytes);
  for (const Blank& kind : kBlanks)
    EXPECT_EQ(names.contains(QLatin1String(kind.stream)), kind.id == blank.id)
        << blank.file << " and " << kind.stream << " in " << names.join(", ").toStdString();
}

TEST(BlankDocumentsTest, EachIdGivesAStableCompoundFileWithItsStream) {
  using toolkit::resources::customResource;
  for (const Blank& blank : kBlanks) {
    const auto bytes = customResource(blank.id);
    ASSERT_TRUE(bytes) << blank.id;
    expectBlank(*bytes, blank);
    EXPECT_EQ(customResource(blank.id), bytes) << blank.id;
  }
  for (int id : {148, 153, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()})
    EXPECT_FALSE(customResource(id)) << id;
}

class BlankDocumentsScriptTest : public testsupport::TempDirTest {};

// The script that remakes the blank documents, run into a new folder.
TEST_F(BlankDocumentsScriptTest, MakesThreeBlanksThatPassTheSameChecks) {
  if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
    GTEST_SKIP() << "LibreOffice (soffice) is not installed";
  QProcess script;
  script.start(QStringLiteral("bash"),
               {QStringLiteral(VORN_OFFICE_SOURCES_DIR "make_documents.sh"), dir()});
  ASSERT_TRUE(script.waitForFinished(180000));
  ASSERT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();
  for (const Blank& blank : kBlanks) expectBlank(readFile(path(blank.file)), blank);
}

}  // namespace
