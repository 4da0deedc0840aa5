// Makes the seed corpus of every fuzz target with the project's own writers
// and tools, and from the tests' fixture files where the project writes no
// such file (a compiled help file, a saved page, texts from other systems):
// fuzz_seeds <folder> writes <folder>/<target>/<seed> for each target.
#include <archive.h>
#include <archive_entry.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <vector>

#include "foundation/c_inifile.h"
#include "foundation/mod_ini.h"
#include "foundation/mod_public.h"
#include "platform/dao/recordset.h"
#include "platform/document/word_document.h"
#include "platform/locations.h"
#include "platform/profile/profile.h"
#include "platform/registry/registry.h"
#include "platform/shell/internet_shortcut.h"
#include "platform/shell/shell_link.h"
#include "platform/text/encoding.h"
#include "platform/window_services/drag_formats.h"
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

// A small picture of two overlapping boxes, one of them half transparent.
QImage samplePicture() {
  QImage image(40, 24, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    painter.fillRect(QRect(4, 4, 24, 12), QColor(200, 40, 40, 180));
    painter.fillRect(QRect(16, 8, 20, 14), QColor(20, 90, 220));
  }
  return image;
}

QByteArray encoded(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, format)) fail(QStringLiteral("cannot write a picture"));
  return bytes;
}

// A small picture in each format the readers take.
void pictureSeeds() {
  const QImage image = samplePicture();
  const QString target = QStringLiteral("picture");
  seed(target, QStringLiteral("picture.png"), encoded(image, "PNG"));
  seed(target, QStringLiteral("picture.jpg"), encoded(image, "JPEG"));
  seed(target, QStringLiteral("picture.bmp"), encoded(image, "BMP"));
  seed(target, QStringLiteral("picture.gif"), toolkit::gif::encode(image));
  seed(target, QStringLiteral("picture.ico"),
       toolkit::ico::encode({image.scaled(16, 16), image.scaled(32, 32)}));
}

// A library of nested classes: a web page stored with the class of its
// resources, a text with a note, a pinyin code, a link and a bookmark, and a
// class with a password.
QByteArray pageLibrary() {
  const QString path = work + QStringLiteral("page.ebl");
  const std::unique_ptr<store::Library> library = store::makeLibrary();
  store::Library& book = *library;
  if (!book.createBookMDB(path) || !book.openDB(path)) fail(QStringLiteral("no library"));
  const qint32 poems = book.insertPathBT(QStringLiteral("诗歌"), 1);
  const qint32 tang = book.insertPathBT(QStringLiteral("唐"), poems);
  const qint32 text = book.insertText(tang, QStringLiteral("静夜思"),
                                      QStringLiteral("床前明月光，\r\n疑是地上霜。"));
  book.insertNode2(text, QStringLiteral("李白"));
  book.insertPYCode(text, QStringLiteral("jys"));
  book.addBookmark(text, 3, QStringLiteral("月"));
  const QByteArray page = QByteArrayLiteral(
      "<html><head><link rel=\"stylesheet\" href=\"page_files/a.css\"></head>"
      "<body><p>明月<img src=\"page_files/a.png\"></p></body></html>");
  const qint32 pageId = book.insertBinData(tang, QStringLiteral("page"), page,
                                           static_cast<qint32>(page.size()), QStringLiteral("htm"));
  book.insertBookLink(text, pageId, 1);
  const qint32 resources = book.insertPathBT(QStringLiteral("page_files"), tang);
  const QByteArray style = QByteArrayLiteral("p { color: red }");
  book.insertBinData(resources, QStringLiteral("a"), style, static_cast<qint32>(style.size()),
                     QStringLiteral("css"));
  const QByteArray picture = encoded(samplePicture(), "PNG");
  book.insertBinData(resources, QStringLiteral("a"), picture, static_cast<qint32>(picture.size()),
                     QStringLiteral("png"));
  qint32 locked = book.insertPathBT(QStringLiteral("锁"), poems);
  book.insertText(locked, QStringLiteral("秘"), QStringLiteral("明月"));
  book.putPasswd(QStringLiteral("secret"), locked);
  book.closeDB();
  return fileBytes(path);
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
  seed(QStringLiteral("library_reads"), QStringLiteral("seed.ebl"), fileBytes(path));
  seed(QStringLiteral("library_reads"), QStringLiteral("page.ebl"), pageLibrary());
}

// A fixture file of the tests, as it lies in the source tree.
QByteArray fixture(const QString& name) {
  return fileBytes(QStringLiteral(VORN_FIXTURES_DIR) + name);
}

// The help file the help file tests unpack.
void helpFileSeeds() {
  seed(QStringLiteral("help_file"), QStringLiteral("Guide.chm"),
       fixture(QStringLiteral("help/Guide.chm")));
}

// One entry of an archive seed: a file, folder, symbolic link or hard link.
struct ArchiveEntry {
  const char* name;
  QByteArray data;
  mode_t type = AE_IFREG;
  const char* symlink = nullptr;
  const char* hardlink = nullptr;
};

QByteArray archiveOf(const std::vector<ArchiveEntry>& entries, int (*setFormat)(struct archive*),
                     int (*addFilter)(struct archive*)) {
  const QString path = work + QStringLiteral("seed.archive");
  struct archive* a = archive_write_new();
  setFormat(a);
  if (addFilter != nullptr) addFilter(a);
  if (archive_write_open_filename(a, QFile::encodeName(path).constData()) != ARCHIVE_OK)
    fail(QStringLiteral("cannot write an archive"));
  for (const ArchiveEntry& e : entries) {
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, e.name);
    archive_entry_set_filetype(entry, e.type);
    archive_entry_set_perm(entry, e.type == AE_IFDIR ? 0755 : 0644);
    archive_entry_set_size(entry, e.data.size());
    if (e.symlink != nullptr) archive_entry_set_symlink(entry, e.symlink);
    if (e.hardlink != nullptr) archive_entry_set_hardlink(entry, e.hardlink);
    if (archive_write_header(a, entry) != ARCHIVE_OK ||
        (!e.data.isEmpty() &&
         archive_write_data(a, e.data.constData(), size_t(e.data.size())) != e.data.size())) {
      fail(QStringLiteral("cannot write an archive entry: ") +
           QString::fromLocal8Bit(archive_error_string(a)));
    }
    archive_entry_free(entry);
  }
  archive_write_close(a);
  archive_write_free(a);
  return fileBytes(path);
}

// Archives of the formats met most, with folders, a link inside and a hard
// link to a file unpacked before it.
void archiveSeeds() {
  const std::vector<ArchiveEntry> entries = {
      {"docs", {}, AE_IFDIR},
      {"docs/a.txt", "床前明月光\n"},
      {"docs/sub/b.txt", QByteArray(600, 'b')},
      {"docs/link", {}, AE_IFLNK, "a.txt"},
      {"docs/same.txt", {}, AE_IFREG, nullptr, "docs/a.txt"},
  };
  const std::vector<ArchiveEntry> files = {{"a.txt", "first"}, {"sub/b.txt", "second"}};
  const QString target = QStringLiteral("archive");
  seed(target, QStringLiteral("seed.tar"),
       archiveOf(entries, archive_write_set_format_gnutar, nullptr));
  seed(target, QStringLiteral("seed.tar.gz"),
       archiveOf(entries, archive_write_set_format_pax_restricted, archive_write_add_filter_gzip));
  seed(target, QStringLiteral("seed.zip"), archiveOf(files, archive_write_set_format_zip, nullptr));
  seed(target, QStringLiteral("seed.7z"), archiveOf(files, archive_write_set_format_7zip, nullptr));
}

// Saved pages: the page of the text tests (a script, a style), and a page
// in the older double-byte code page that says so.
void webPageSeeds() {
  const QString target = QStringLiteral("web_page");
  seed(target, QStringLiteral("script.html"),
       fixture(QStringLiteral("text/page_with_script.html")));
  seed(target, QStringLiteral("gb18030.html"),
       platform::text::encodeGb18030(
           QStringLiteral("<html><head><meta charset=\"gb18030\"><title>静夜思</title></head>"
                          "<body><p>床前<b>明月</b>光</p><img src=\"p_files/a.png\">"
                          "<table><tr><td>疑是</td><td>地上霜</td></tr></table></body></html>")));
}

// A list of names as "find -print0" writes it, one name not UTF-8.
void itemListSeeds() {
  seed(QStringLiteral("item_list"), QStringLiteral("list"),
       arguments(
           "/home/user/a.txt\0/home/user/\xe4\xb9\xa6\xe5\xba\x93.ebl\0/home/user/\xb0\xa1.txt\0"));
}

// A drop of two files and a text, and one of a text and a picture.
void dropSeeds() {
  QMimeData files;
  platform::ui::setDragFiles(
      files, {QStringLiteral("/home/user/a.txt"), QStringLiteral("/home/user/书库/b c.pdf")});
  const QByteArray text = QStringLiteral("静夜思").toUtf8();
  const QString target = QStringLiteral("drop");
  seed(target, QStringLiteral("files"), files.data(QStringLiteral("text/uri-list")) + '\0' + text);
  seed(target, QStringLiteral("picture"),
       QByteArray(1, '\0') + text + '\0' + encoded(samplePicture().scaled(8, 8), "PNG"));
}

// Shortcuts to a local file, to a network share and by relative path alone.
void shortcutSeeds() {
  using platform::shell::ShellLink;
  ShellLink local;
  local.targetPath = QStringLiteral("C:\\书库\\a.txt");
  local.workingDirectory = QStringLiteral("C:\\书库");
  local.arguments = QStringLiteral("-n \"x y\"");
  local.description = QStringLiteral("静夜思");
  local.iconLocation = QStringLiteral("C:\\icons\\a.ico");
  local.iconIndex = 2;
  ShellLink share;
  share.targetPath = QStringLiteral("\\\\server\\share\\docs\\b.pdf");
  ShellLink relative;
  relative.relativePath = QStringLiteral("..\\docs\\c.txt");
  const QString target = QStringLiteral("shortcut");
  seed(target, QStringLiteral("local.lnk"), platform::shell::buildShellLink(local));
  seed(target, QStringLiteral("share.lnk"), platform::shell::buildShellLink(share));
  seed(target, QStringLiteral("relative.lnk"), platform::shell::buildShellLink(relative));
}

void internetShortcutSeeds() {
  const QString target = QStringLiteral("internet_shortcut");
  seed(target, QStringLiteral("plain.url"),
       platform::shell::buildInternetShortcut(QStringLiteral("https://example.org/书库?a=1&b=2")));
  seed(target, QStringLiteral("marked.url"),
       "\xEF\xBB\xBF[Other]\r\nA=1\r\n[internetshortcut]\nurl = file:///home/user/a.txt\n");
}

// The texts of the text tests in every encoding they meet, a name with a
// byte that is not UTF-8, and a text in each encoding written here.
void textSeeds() {
  const QString target = QStringLiteral("text_decoding");
  for (const char* name : {"gb18030_chinese.txt", "utf16le_bom.txt", "utf8_bom.txt",
                           "utf8_plain.txt", "mixed_line_ends.txt"}) {
    seed(target, QString::fromLatin1(name), fixture(QStringLiteral("text/") + QLatin1String(name)));
  }
  const QString text = QStringLiteral("床前明月光，\r\n疑是地上霜。\n\U0001F319 end");
  seed(target, QStringLiteral("name"), arguments("\xe4\xb9\xa6\xb0\xa1-\xed\xa0\x80.txt"));
  seed(target, QStringLiteral("gb18030"), platform::text::encodeGb18030(text));
  seed(target, QStringLiteral("utf16le"), platform::text::encodeUtf16Le(text));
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
    helpFileSeeds();
    archiveSeeds();
    webPageSeeds();
    itemListSeeds();
    dropSeeds();
    shortcutSeeds();
    internetShortcutSeeds();
    textSeeds();
  } catch (const std::exception& e) {
    fail(QString::fromUtf8(e.what()));
  }
  platform::locations::removeTempFolder();
  return 0;
}
