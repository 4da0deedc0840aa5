// The context-menu commands as the file managers that read them parse them,
// with GLib's own parsers, which those file managers use: Thunar's custom
// actions file (GMarkup; each path quoted with g_shell_quote, the command
// split by g_shell_parse_argv), Nemo's actions (GKeyFile; each path in
// single quotes, the command split by g_shell_parse_argv) and GNOME Files'
// scripts (run in the folder shown with the selected names).
#ifdef VORN_WITH_GLIB
#include <glib.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "platform/registry/desktop_integration.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace platform::registry {
namespace {

// Each path holds something a parser could act on: an ampersand, a quote and a trailing space, a
// line break, a field code with a command substitution, or a leading hyphen. All must arrive
// unchanged.
const QStringList kSelection{
    QStringLiteral("/books/Tom && Documents"), QStringLiteral("/books/it's here "),
    QStringLiteral("/books/line\nbreak"), QStringLiteral("/books/100%F $(touch x).txt"),
    QStringLiteral("/books/-n")};

QStringList fromArgv(char** argv) {
  QStringList words;
  // Stops at the null pointer that ends the array; a null array gives an empty list.
  for (char** w = argv; w && *w; ++w) words << QString::fromUtf8(*w);
  return words;
}

QStringList splitLikeGlib(const QString& command) {
  char** argv = nullptr;
  GError* error = nullptr;
  // The temporary from toUtf8 lives until the whole condition is evaluated, so its pointer is
  // valid during the call.
  if (!g_shell_parse_argv(command.toUtf8().constData(), nullptr, &argv, &error)) {
    ADD_FAILURE() << error->message << ": " << command.toStdString();
    g_error_free(error);
    return {};
  }
  // The words are copied into QStrings before GLib's array is freed.
  const QStringList words = fromArgv(argv);
  g_strfreev(argv);
  return words;
}

QString glibQuoted(const QString& path) {
  gchar* quoted = g_shell_quote(path.toUtf8().constData());
  const QString text = QString::fromUtf8(quoted);
  g_free(quoted);
  return text;
}

// A command's "%F" and "%%" replaced as Thunar replaces them.
QString thunarExpanded(const QString& command) {
  QStringList quoted;
  for (const QString& p : kSelection) quoted << glibQuoted(p);
  QString line;
  for (qsizetype i = 0; i < command.size(); ++i) {
    if (command[i] == QLatin1Char('%') && i + 1 < command.size()) {
      // Steps over the code together with its percent sign, so "%%F" gives a plain "%F" that is
      // not expanded again. Codes other than F and % leave nothing behind, and a lone % at the end
      // is copied.
      const QChar code = command[++i];
      if (code == QLatin1Char('F')) line += quoted.join(QLatin1Char(' '));
      if (code == QLatin1Char('%')) line += QLatin1Char('%');
    } else {
      line += command[i];
    }
  }
  return line;
}

// The same as Nemo does it with "Quote=single": its tokens found from left
// to right, each path in single quotes with its own quotes closed around \'.
QString nemoExpanded(const QString& command) {
  QStringList quoted;
  // Each path is taken by value because replace changes it in place. For example, it's becomes
  // 'it'\''s', which a shell reads as one word.
  for (QString p : kSelection)
    quoted << QLatin1Char('\'') + p.replace(QLatin1Char('\''), QStringLiteral("'\\''")) +
                  QLatin1Char('\'');
  // "%%" is parked as character 1 while "%F" is replaced, so "%%F" ends as "%F" and not as the
  // selection. Inserted paths are not searched again in that step, so a "%F" inside a path
  // survives.
  return QString(command)
      .replace(QStringLiteral("%%"), QChar(1))
      .replace(QStringLiteral("%F"), quoted.join(QLatin1Char(' ')))
      .replace(QChar(1), QLatin1Char('%'));
}

struct ThunarAction {
  QString name;
  QString id;
  QString command;
};

// The actions of a custom actions file, read with GMarkup as Thunar reads it.
std::optional<QList<ThunarAction>> thunarActions(const QByteArray& xml) {
  // Carried through the parser's user data: the actions found so far and the name of the element
  // last opened.
  struct State {
    QList<ThunarAction> actions;
    QString element;
  } state;
  // Value-initialized, so the callbacks that are not set below stay null.
  GMarkupParser parser{};
  // Only a lambda without captures converts to the C function pointer GLib wants, so the state
  // comes in through data.
  parser.start_element = [](GMarkupParseContext*, const gchar* name, const gchar**, const gchar**,
                            gpointer data, GError**) {
    auto* s = static_cast<State*>(data);
    s->element = QString::fromUtf8(name);
    if (s->element == QLatin1String("action")) s->actions.append(ThunarAction{});
  };
  parser.text = [](GMarkupParseContext*, const gchar* text, gsize length, gpointer data, GError**) {
    auto* s = static_cast<State*>(data);
    // The line break between <actions> and the first <action> is text too, and there is no action
    // yet to hold it.
    if (s->actions.isEmpty()) return;
    const QString value = QString::fromUtf8(text, static_cast<qsizetype>(length));
    // Appends, since the text of one element may be delivered in several pieces.
    if (s->element == QLatin1String("name")) s->actions.last().name += value;
    if (s->element == QLatin1String("unique-id")) s->actions.last().id += value;
    if (s->element == QLatin1String("command")) s->actions.last().command += value;
  };
  parser.end_element = [](GMarkupParseContext*, const gchar*, gpointer data, GError**) {
    // Without this, the white space after </name> would still be added to the name.
    static_cast<State*>(data)->element.clear();
  };
  GMarkupParseContext* context = g_markup_parse_context_new(&parser, {}, &state, nullptr);
  GError* error = nullptr;
  // The end call is needed to notice a document that stops with elements still open. It runs only
  // if the parse succeeded, so error is set once at most.
  const bool parsed = g_markup_parse_context_parse(context, xml.constData(), xml.size(), &error) &&
                      g_markup_parse_context_end_parse(context, &error);
  g_markup_parse_context_free(context);
  if (!parsed) {
    ADD_FAILURE() << error->message;
    g_error_free(error);
    // Kept apart from a well-formed file without actions, which gives an empty list.
    return std::nullopt;
  }
  return state.actions;
}

class FileManagerFormsTest : public testsupport::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    // Both folders lie inside the test's temporary folder, so the data and configuration files of
    // whoever runs the test are not used.
    desktop = std::make_unique<DesktopIntegration>(path(QStringLiteral("data")),
                                                   path(QStringLiteral("config")));
    // Both refresh hooks are replaced by ones that do nothing; the tests look only at the files
    // written.
    desktop->setRefresh([](const QString&) {});
    desktop->setIconRefresh([](const QString&) {});
    // A program that records its arguments, in a folder whose name a shell
    // and the file managers would act on.
    program = writeFile(QStringLiteral("it's 100%F $(x)/vornext_run"),
                        "#!/bin/sh\nprintf '%s\\0' \"$@\" > \"$0.args\"\n");
    // Sets the whole permission set, so read is listed beside execute: the shell must read the
    // script in order to run it.
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Each action passes its own number as its fixed argument, which shows later which command was
    // run.
    for (int i = 0; i < 4; ++i)
      actions << FileManagerAction{QStringLiteral("command%1").arg(i),
                                   kCaptions[i],
                                   program,
                                   {QString::number(i)},
                                   QStringLiteral("vorn-icon")};
  }

  // The words a command must split into: the program, the action's number, then the selected
  // paths, one word each.
  QStringList expected(int offset) const {
    return QStringList{program, QString::number(offset)} + kSelection;
  }

  // Position i is the caption of action i, and the tests also check that the file managers get
  // them in this order.
  static inline const QStringList kCaptions{QStringLiteral("Open By VORN Browser"),
                                            QStringLiteral("Add to A new Book Library..."),
                                            QStringLiteral("Add to A Old Book Library..."),
                                            QStringLiteral("Export A Book Library to A Folder...")};

  std::unique_ptr<DesktopIntegration> desktop;
  QString program;
  QList<FileManagerAction> actions;
};

TEST_F(FileManagerFormsTest, ThunarReadsOurActionsBesideTheUsersOwn) {
  // The user's file as an older Thunar writes it: one line, its declaration's
  // attributes in the other order.
  const QByteArray users =
      "<?xml encoding=\"UTF-8\" version=\"1.0\"?>\n<actions><action><icon></icon><name>Mine</name>"
      "<unique-id>1700000000-1</unique-id><command>echo %f</command><description></description>"
      "<patterns>*</patterns><other-files/></action></actions>\n";
  writeFile(QStringLiteral("config/Thunar/uca.xml"), users);
  desktop->installFileManagerActions(QStringLiteral("vornext"), actions);
  // The second install must replace our actions and not add to them: the file then holds 1 + 4 = 5
  // actions, not 9.
  desktop->installFileManagerActions(QStringLiteral("vornext"), actions);

  const auto read = thunarActions(readFile(desktop->thunarActionsFile()));
  ASSERT_TRUE(read);
  ASSERT_EQ(read->size(), 5);
  EXPECT_EQ(read->at(0).name, QStringLiteral("Mine"));
  EXPECT_EQ(read->at(0).command, QStringLiteral("echo %f"));
  for (int i = 0; i < 4; ++i) {
    const ThunarAction& a = read->at(i + 1);
    EXPECT_EQ(a.name, kCaptions[i]);
    EXPECT_EQ(a.id, QStringLiteral("vornext-command%1").arg(i));
    // Expands the command, splits it and compares all seven words. The program's own path contains
    // "%F", so the command has to carry that percent sign doubled, or the selection would be put
    // into the path.
    EXPECT_EQ(splitLikeGlib(thunarExpanded(a.command)), expected(i));
  }

  desktop->removeFileManagerActions(QStringLiteral("vornext"));
  // Compared byte for byte: removal also gives back the one-line layout and the user's form of the
  // declaration.
  EXPECT_EQ(readFile(desktop->thunarActionsFile()), users);
}

// The user's file shadows the file manager's defaults in the system
// configuration folders: a missing one starts from the first defaults file
// found, and removal leaves no file when nobody changed it meanwhile.
TEST_F(FileManagerFormsTest, AMissingThunarFileStartsFromTheDefaultsAndRemovalRemovesIt) {
  const QByteArray defaults =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<actions>\n<action>\n\t<icon>utilities-terminal"
      "</icon>\n\t<name>Open Terminal Here</name>\n\t<unique-id>1-1</unique-id>\n\t<command>"
      "exo-open --working-directory %f --launch "
      "TerminalEmulator</command>\n\t<patterns>*</patterns>"
      "\n\t<directories/>\n</action>\n</actions>\n";
  writeFile(QStringLiteral("etc/second/Thunar/uca.xml"), defaults);
  // Comes later in the search order and has no actions, so picking it by mistake would lose the
  // terminal entry.
  writeFile(QStringLiteral("etc/third/Thunar/uca.xml"), "<actions></actions>\n");
  const struct {
    const char* what;
    QStringList systemFolders;
    QStringList names;  // of the actions installed, ours after the defaults
  } cases[] = {
      {"no defaults", {path(QStringLiteral("etc/none"))}, {}},
      {"the first defaults found",
       {path(QStringLiteral("etc/none")), path(QStringLiteral("etc/second")),
        path(QStringLiteral("etc/third"))},
       {QStringLiteral("Open Terminal Here")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Holds for one pass of the loop. The folders are joined with colons in the order they are
    // searched, starting with one that does not exist.
    const testsupport::ScopedEnv dirs("XDG_CONFIG_DIRS",
                                      QFile::encodeName(c.systemFolders.join(QLatin1Char(':'))));
    DesktopIntegration d(path(QStringLiteral("data")), path(QStringLiteral("config")));
    d.setRefresh([](const QString&) {});
    d.installFileManagerActions(QStringLiteral("vornext"), actions);
    const auto read = thunarActions(readFile(d.thunarActionsFile()));
    ASSERT_TRUE(read);
    QStringList names;
    for (const ThunarAction& a : *read) names << a.name;
    EXPECT_EQ(names, c.names + kCaptions);

    d.removeFileManagerActions(QStringLiteral("vornext"));
    EXPECT_FALSE(QFile::exists(d.thunarActionsFile()));
    // The folder made for the file goes as well, so the next case again starts without a user
    // file.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("config/Thunar"))));
  }

  // Once the user changed the file it stays, without our actions.
  const testsupport::ScopedEnv dirs("XDG_CONFIG_DIRS",
                                    QFile::encodeName(path(QStringLiteral("etc/second"))));
  DesktopIntegration d(path(QStringLiteral("data")), path(QStringLiteral("config")));
  d.installFileManagerActions(QStringLiteral("vornext"), actions);
  const QByteArray users =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<actions>\n<action>"
      "<name>Mine</name><unique-id>2-2</unique-id></action>\n</actions>\n";
  // Stands for the user saving other contents between our two installs, which replaces both the
  // copied defaults and our actions.
  writeFile(QStringLiteral("config/Thunar/uca.xml"), users);
  d.installFileManagerActions(QStringLiteral("vornext"), actions);
  d.removeFileManagerActions(QStringLiteral("vornext"));
  // The file came from our first install, yet it stays because its contents are now the user's;
  // only what the second install added is taken out.
  EXPECT_EQ(readFile(d.thunarActionsFile()), users);
}

TEST_F(FileManagerFormsTest, ADamagedThunarFileIsLeftAsItIs) {
  // The action element is never closed, so the file is not well-formed. Neither install nor
  // removal may rewrite it.
  const QByteArray damaged = "<actions><action><name>Mine</name></actions>\n";
  writeFile(QStringLiteral("config/Thunar/uca.xml"), damaged);
  desktop->installFileManagerActions(QStringLiteral("vornext"), actions);
  EXPECT_EQ(readFile(desktop->thunarActionsFile()), damaged);
  desktop->removeFileManagerActions(QStringLiteral("vornext"));
  EXPECT_EQ(readFile(desktop->thunarActionsFile()), damaged);
}

TEST_F(FileManagerFormsTest, NemoReadsOurActionsInTheirOrder) {
  desktop->installFileManagerActions(QStringLiteral("vornext"), actions);
  const QDir folder(path(QStringLiteral("data/nemo/actions")));
  // Sorted by name, so the check of files[i] against caption i also proves that the file names
  // keep the order of the commands.
  const QStringList files =
      folder.entryList({QStringLiteral("*.nemo_action")}, QDir::Files, QDir::Name);
  // An ASSERT, because the loop below indexes four files.
  ASSERT_EQ(files.size(), 4);
  for (int i = 0; i < 4; ++i) {
    GKeyFile* keys = g_key_file_new();
    GError* error = nullptr;
    ASSERT_TRUE(g_key_file_load_from_file(keys, QFile::encodeName(folder.filePath(files[i])),
                                          G_KEY_FILE_NONE, &error));
    // GLib returns a copy with the key file's escapes undone, which the caller frees. A missing
    // key gives null, which reads as an empty string and fails the comparison.
    const auto text = [&](const char* key) {
      gchar* value = g_key_file_get_string(keys, "Nemo Action", key, nullptr);
      const QString read = QString::fromUtf8(value);
      g_free(value);
      return read;
    };
    EXPECT_EQ(text("Name"), kCaptions[i]);
    EXPECT_EQ(text("Quote"), QStringLiteral("single"));
    EXPECT_EQ(text("Selection"), QStringLiteral("notnone"));
    // Three layers are undone in turn: the key file's escapes in text(), the field codes in
    // nemoExpanded and the shell quoting in splitLikeGlib.
    EXPECT_EQ(splitLikeGlib(nemoExpanded(text("Exec"))), expected(i));
    g_key_file_free(keys);
  }
  desktop->removeFileManagerActions(QStringLiteral("vornext"));
  EXPECT_TRUE(folder.entryList(QDir::Files).isEmpty());
}

TEST_F(FileManagerFormsTest, TheScriptsRunTheHelperWithTheSelectedNames) {
  // A script of the user's own in the same folder, which installing and removing must leave alone.
  const QString mine = writeFile(QStringLiteral("data/nautilus/scripts/My script"), "#!/bin/sh\n");
  desktop->installFileManagerActions(QStringLiteral("vornext"), actions);
  const QDir folder(path(QStringLiteral("data/nautilus/scripts")));
  QStringList ours = folder.entryList(QDir::Files, QDir::Name);
  ours.removeAll(QStringLiteral("My script"));
  ASSERT_EQ(ours.size(), 4);
  // The file manager runs a script in the folder shown, with the names.
  const QString shown = path(QStringLiteral("shown"));
  // The working directory has to exist, or the process would not start.
  QDir().mkpath(shown);
  const QStringList names{QStringLiteral("a b.ebl"), QStringLiteral("it's"), QStringLiteral("-n"),
                          QStringLiteral("line\nbreak ")};
  for (int i = 0; i < 4; ++i) {
    // The number in front makes the sort by name follow the order of the actions. It counts from 1
    // while the argument counts from 0, so "1 Open By VORN Browser" passes 0.
    EXPECT_EQ(ours[i], QString::number(i + 1) + QLatin1Char(' ') + kCaptions[i]);
    QProcess run;
    run.setWorkingDirectory(shown);
    // The names go over as an argument list without a shell, so any quoting trouble would come
    // from the script itself.
    run.start(folder.filePath(ours[i]), names);
    ASSERT_TRUE(run.waitForFinished(10000));
    EXPECT_EQ(run.exitCode(), 0);
    // The helper writes a zero byte after each argument, a byte no argument can contain, so the
    // line break within a name is kept. Five arguments split into six parts, and the empty last
    // one is removed.
    QStringList got =
        QString::fromUtf8(readFile(program + QStringLiteral(".args"))).split(QChar(0));
    got.removeLast();
    // The program is not in the list, because "$@" leaves out the script's own name.
    EXPECT_EQ(got, QStringList{QString::number(i)} + names);
  }
  desktop->removeFileManagerActions(QStringLiteral("vornext"));
  EXPECT_EQ(folder.entryList(QDir::Files), QStringList{QStringLiteral("My script")});
  EXPECT_TRUE(QFile::exists(mine));
}

}  // namespace
}  // namespace platform::registry
#endif
