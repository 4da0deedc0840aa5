// Makes the seed corpus of every fuzz target with the project's own writers:
// fuzz_seeds <folder> writes <folder>/<target>/<seed> for each target.
#include <QBuffer>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

#include "foundation/c_inifile.h"
#include "foundation/mod_ini.h"
#include "foundation/mod_public.h"
#include "platform/dao/recordset.h"
#include "platform/document/word_document.h"
#include "platform/locations.h"
#include "platform/profile/profile.h"
#include "platform/registry/registry.h"
#include "store/library.h"
#include "study/answer_database.h"
#include "study/question_document.h"
#include "tests/document/docx_fixture.h"
#include "toolkit/core/gif_writer.h"
#include "toolkit/core/ico_format.h"

using platform::document::WordDocument;

namespace {

QString work;   // a scratch folder for the writers
QString seeds;  // the corpus root

[[noreturn]] void fail(const QString& why) {
  std::fprintf(stderr, "fuzz_seeds: %s\n", qPrintable(why));
  std::exit(1);
}

void seed(const QString& target, const QString& name, const QByteArray& bytes) {
  QDir().mkpath(seeds + target);
  QFile file(seeds + target + QLatin1Char('/') + name);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
    fail(QStringLiteral("cannot write the seed ") + file.fileName());
}

QByteArray fileBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) fail(QStringLiteral("cannot read ") + path);
  return file.readAll();
}

// A rich document (styles, a list, a picture, a table, a link) copied
// paragraph by paragraph, and a question with its answer and information.
void wordSeeds() {
  const QString sample = work + QStringLiteral("sample.docx");
  QFile file(sample);
  const QByteArray sampleBytes = documenttest::sampleDocument().bytes();
  if (!file.open(QIODevice::WriteOnly) || file.write(sampleBytes) != sampleBytes.size())
    fail(QStringLiteral("cannot write the sample document"));
  file.close();
  const WordDocument source = WordDocument::open(sample);
  WordDocument copy;
  for (int i = 1; i <= source.paragraphCount(); ++i) copy.copyParagraph(source, i);
  copy.saveAs(work + QStringLiteral("copied.docx"));

  WordDocument question;
  const platform::document::WordFont font{QStringLiteral("SimSun"), 10.5, false};
  question.appendParagraph(QStringLiteral("1. 下列哪一个是质数？\r\nA. 4\r\nB. 7\r\nC. 9"), font);
  question.appendParagraph(study::kAnswerMarker + QStringLiteral("B\r\n7 只能被 1 和它本身整除。"),
                           font);
  question.appendParagraph(study::kSourceMarker + QStringLiteral("课本"), font);
  question.appendParagraph(study::kTypeMarker + QStringLiteral("单选"), font);
  question.appendParagraph(study::kLevelMarker + QStringLiteral("易"), font);
  question.saveAs(work + QStringLiteral("question.docx"));

  for (const QString& target :
       {QStringLiteral("word_document"), QStringLiteral("question_split")}) {
    seed(target, QStringLiteral("copied.docx"), fileBytes(work + QStringLiteral("copied.docx")));
    seed(target, QStringLiteral("question.docx"),
         fileBytes(work + QStringLiteral("question.docx")));
  }
}

// A settings file as a program leaves it, and a few keys of every kind.
void settingsSeeds() {
  const QString path = work + QStringLiteral("VORNManager.INI");
  ModPublic::initPublicVars();
  cini = std::make_unique<cInifile>();
  cini->setPath(path);
  Modini::saveSysOptions();
  cini.reset();
  seed(QStringLiteral("settings"), QStringLiteral("options.ini"), fileBytes(path));

  const QString small = work + QStringLiteral("small.ini");
  platform::profile::writeString(small, QStringLiteral("systemOptions"), QStringLiteral("currDB"),
                                 QStringLiteral("/home/user/书库.ebl"));
  platform::profile::writeString(small, QStringLiteral("DBList"), QStringLiteral("DBNum"),
                                 QStringLiteral("2"));
  platform::profile::writeString(small, QStringLiteral("DBList"), QStringLiteral("DBFIleName1"),
                                 QStringLiteral("\"/home/user/a.ebl\""));
  seed(QStringLiteral("settings"), QStringLiteral("small.ini"), fileBytes(small));
}

// A user hive with the file type and program keys the programs register.
void registrySeeds() {
  using namespace platform::registry;
  const QString user = work + QStringLiteral("user.json");
  Registry registry(HiveFiles{{work + QStringLiteral("machine.json"), true}, {user, false}});
  registry.setString(Root::ClassesRoot, QStringLiteral(".ebl"), QString(),
                     QStringLiteral("VORN.Library"));
  registry.setString(Root::ClassesRoot, QStringLiteral("VORN.Library\\shell\\open\\command"),
                     QString(), QStringLiteral("\"/usr/bin/VORNManager\" \"%1\""));
  registry.setDword(Root::CurrentUser, QStringLiteral("Software\\VORN\\Options"),
                    QStringLiteral("regShellEx"), 1);
  seed(QStringLiteral("registry"), QStringLiteral("user.json"), fileBytes(user));
}

// A literal's bytes, its NUL bytes included (arguments end at each).
template <size_t N>
QByteArray arguments(const char (&text)[N]) {
  return QByteArray(text, N - 1);
}

void commandLineSeeds() {
  const QByteArray lines[] = {
      arguments("-n\0/home/user/a&&/home/user/b.txt"),
      arguments("-a\0&&\0/home/user/lib.ebl\0&&\0/home/user/folder"),
      arguments("/home/user/书库.ebl"),
      arguments("--help"),
  };
  int n = 0;
  for (const QByteArray& line : lines)
    seed(QStringLiteral("command_line"), QString::number(++n), line);
}

// An answer database with a table and two answers in it.
void answerDatabaseSeeds() {
  platform::locations::setAppPath(work);
  QString failure;
  platform::dao::Database db = ModTKtest::openAnswerDB(QStringLiteral("questions"), &failure);
  if (!db.isOpen()) fail(QStringLiteral("no answer database: ") + failure);
  platform::dao::Recordset answers = db.openRecordset(QStringLiteral("questions"));
  answers.setIndex(ModTKtest::kAnswerIndex);
  study::QuestionRecord record;
  record.qid = 1;
  record.qbookid = 2;
  record.rightAnswer = QStringLiteral("B");
  record.yourAnswer = QStringLiteral("B");
  record.rn = 1;
  study::saveAnswerRecord(record, answers, study::dayNumber(QDate(2026, 12, 17)));
  record.qid = 2;
  record.yourAnswer = QStringLiteral("C");
  record.rn = 0;
  study::saveAnswerRecord(record, answers, study::dayNumber(QDate(2026, 12, 17)));
  answers.close();
  db.close();
  seed(QStringLiteral("answer_database"), ModTKtest::kAnswerDbName,
       fileBytes(ModTKtest::answerDBPath()));
}

// A library with a class, a text book and a small binary book.
void librarySeeds() {
  const QString path = work + QStringLiteral("seed.ebl");
  const std::unique_ptr<store::Library> library = store::makeLibrary();
  store::Library& book = *library;
  if (!book.createBookMDB(path) || !book.openDB(path)) fail(QStringLiteral("no library"));
  const qint32 cls = book.insertPathBT(QStringLiteral("诗歌"), 1);
  book.insertText(cls, QStringLiteral("静夜思"), QStringLiteral("床前明月光，疑是地上霜。"));
  book.insertBinData(cls, QStringLiteral("data"), QByteArray(300, 'x'), 300, QStringLiteral("bin"));
  book.closeDB();
  seed(QStringLiteral("library_open"), QStringLiteral("seed.ebl"), fileBytes(path));
}

// A small picture in each format the readers take.
void pictureSeeds() {
  QImage image(40, 24, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    painter.fillRect(QRect(4, 4, 24, 12), QColor(200, 40, 40, 180));
    painter.fillRect(QRect(16, 8, 20, 14), QColor(20, 90, 220));
  }
  const auto encoded = [&](const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format)) fail(QStringLiteral("cannot write a picture"));
    return bytes;
  };
  const QString target = QStringLiteral("picture");
  seed(target, QStringLiteral("picture.png"), encoded("PNG"));
  seed(target, QStringLiteral("picture.jpg"), encoded("JPEG"));
  seed(target, QStringLiteral("picture.bmp"), encoded("BMP"));
  seed(target, QStringLiteral("picture.gif"), toolkit::gif::encode(image));
  seed(target, QStringLiteral("picture.ico"),
       toolkit::ico::encode({image.scaled(16, 16), image.scaled(32, 32)}));
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 2) fail(QStringLiteral("usage: fuzz_seeds <folder>"));
  seeds = QDir(QString::fromLocal8Bit(argv[1])).absolutePath() + QLatin1Char('/');
  QTemporaryDir scratch;
  if (!scratch.isValid()) fail(QStringLiteral("no scratch folder"));
  work = scratch.path() + QLatin1Char('/');
  // The writers keep their settings and temporary files in the scratch
  // folder, and no converter is looked for.
  for (const char* variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"})
    qputenv(variable, QFile::encodeName(scratch.path()));
  qputenv("PATH", QFile::encodeName(scratch.path()));
  platform::locations::setAppPath(work);
  try {
    wordSeeds();
    settingsSeeds();
    registrySeeds();
    commandLineSeeds();
    answerDatabaseSeeds();
    librarySeeds();
    pictureSeeds();
  } catch (const std::exception& e) {
    fail(QString::fromUtf8(e.what()));
  }
  platform::locations::removeTempFolder();
  return 0;
}
