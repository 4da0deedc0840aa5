#include "shellext/vorn_ext.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <array>
#include <cstring>

#include "foundation/command_line.h"
#include "manager/mod_ui.h"
#include "platform/text/encoding.h"
#include "shellext/mod_reg_get.h"
#include "shellext/server.h"
#include "tests/shellext/extension_fixture.h"

namespace shellext {
namespace {

using platform::registry::HiveFiles;
using platform::registry::Registry;
using platform::registry::Root;
using testing::ExtensionTest;
using testing::kPathKey;
using testing::recordedArguments;
using testing::waitForArguments;

// A menu that keeps its items in order, as positions see them, and the
// pictures given to each.
class RecordingMenu final : public IMenu {
 public:
  struct Item {
    std::uint32_t flags = 0;
    // The id a command gets is the first id passed to QueryContextMenu plus the command's offset;
    // the file manager's own items carry 9999 to stay apart from that.
    std::uint32_t id = 0;
    QString text;
    HBITMAP unchecked = nullptr;
    HBITMAP checked = nullptr;
  };

  // A menu that already holds `count` items of the file manager's own.
  explicit RecordingMenu(int count = 0) : items(count, Item{0, 9999, QStringLiteral("own")}) {}

  // A position past the end appends, and later items move up by one, so positions a caller
  // remembers from before an insertion are out of date. Separators lose their text so that
  // comparisons do not depend on what was passed for them.
  bool InsertMenu(std::uint32_t position, std::uint32_t flags, std::uint32_t id,
                  const QString& text) override {
    const auto at = std::min<qsizetype>(position, items.size());
    items.insert(at, Item{flags, id, (flags & MF_SEPARATOR) ? QString() : text});
    return true;
  }
  // The position is taken as an index whatever the flags say, so a caller has to insert an item
  // before giving it pictures. An index past the end is refused and changes nothing.
  bool SetMenuItemBitmaps(std::uint32_t position, std::uint32_t, HBITMAP unchecked,
                          HBITMAP checked) override {
    if (position >= items.size()) return false;
    items[position].unchecked = unchecked;
    items[position].checked = checked;
    return true;
  }

  QList<Item> items;
};

// A data object offering `files` as a file list, or refusing every format.
class StandInData final : public IDataObject {
 public:
  // No value stands for a data object without a file list, which differs from an empty list:
  // GetData then fails for CF_HDROP as well.
  explicit StandInData(std::optional<QByteArrayList> files) : m_files(std::move(files)) {}
  // Every interface id is answered with the object itself. The counts below are fixed because the
  // object lives on a test's stack and must not be deleted by Release.
  HRESULT QueryInterface(const QUuid&, void** ppv) override {
    *ppv = this;
    return S_OK;
  }
  std::uint32_t AddRef() override { return 1; }
  std::uint32_t Release() override { return 1; }
  HRESULT GetData(const FORMATETC& format, STGMEDIUM* medium) override {
    if (!m_files || format.cfFormat != CF_HDROP) return E_FAIL;
    medium->tymed = TYMED_HGLOBAL;
    // The medium gets its own copy of the list under shared ownership, so whoever holds the medium
    // does not depend on this object.
    medium->hGlobal = std::make_shared<DROPFILES>(DROPFILES{*m_files});
    return S_OK;
  }

 private:
  std::optional<QByteArrayList> m_files;
};

// The index is the command's offset. The leading blank belongs to the text: a verb without it
// names no command.
const QStringList kItemTexts{QStringLiteral(" Open By VORN Browser"),
                             QStringLiteral(" Add to A new Book Library..."),
                             QStringLiteral(" Add to A Old Book Library..."),
                             QStringLiteral(" Export A Book Library to A Folder...")};

// Lets unique_ptr give back a COM reference by calling Release instead of deleting the object,
// whose lifetime its own count decides.
struct Released {
  void operator()(IUnknown* object) const { object->Release(); }
};

class VornExtTest : public ExtensionTest {
 protected:
  // The menu and own pointers are asked from the handler, not from the factory, so all three share
  // one selection. Made separately, each would start with an empty list.
  void SetUp() override {
    ExtensionTest::SetUp();
    void* out = nullptr;
    ASSERT_EQ(getClassObject(CLSID_vornExt, IID_IClassFactory, &out), S_OK);
    factory = static_cast<IClassFactory*>(out);
    handler = make<IShellExtInit>(IID_IShellExtInit);
    menu = make<IContextMenu>(IID_IContextMenu, handler.get());
    own = make<_vornExt>(IID__vornExt, handler.get());
  }

  // Without `from` the factory makes a new object; with it, the same object is asked for another
  // interface. The result passes through void*, so T has to be the type that iid names. If the
  // call fails the pointer stays null and nothing is released.
  template <typename T>
  std::unique_ptr<T, Released> make(const QUuid& iid, IUnknown* from = nullptr) {
    void* out = nullptr;
    const HRESULT hr =
        from ? from->QueryInterface(iid, &out) : factory->CreateInstance(nullptr, iid, &out);
    EXPECT_EQ(hr, S_OK);
    return std::unique_ptr<T, Released>(static_cast<T*>(out));
  }

  // The data object dies when this returns, so Initialize has to copy the paths during the call.
  // Repeated calls add to the selection. A failed check leaves only this helper, not the calling
  // test.
  void select(const QByteArrayList& files) {
    StandInData data(files);
    ASSERT_EQ(handler->Initialize(nullptr, &data, nullptr), S_OK);
  }

  // The same structure is reused for every call, and it keeps only the pointer: the verb has to
  // live until InvokeCommand returns.
  const CMINVOKECOMMANDINFO& info(const char* verb) {
    invokeInfo.lpVerb = verb;
    return invokeInfo;
  }
  void invoke(const char* verb) { EXPECT_EQ(menu->InvokeCommand(&info(verb)), S_OK); }

  CMINVOKECOMMANDINFO invokeInfo;
  // Not released by the tests. The last test shows that holding it does not keep the library in
  // use.
  IClassFactory* factory = nullptr;
  std::unique_ptr<IShellExtInit, Released> handler;
  std::unique_ptr<IContextMenu, Released> menu;
  std::unique_ptr<_vornExt, Released> own;
};

TEST_F(VornExtTest, InitializeAppendsEveryPathUnchanged) {
  EXPECT_EQ(own->get_m_szFile(), QString());
  const QByteArray longName = "/books/" + QByteArray(600, 'x');
  select({"/books/a b.txt", "/docs/c"});
  // The second call adds four paths to the two already there. They include a byte that is not
  // UTF-8 and a leading byte order mark, both of which must come back unchanged from the property.
  select({longName, "/books/caf\xe9.txt", "/书/𝄞.ebl", "\xef\xbb\xbfmarked.txt"});
  EXPECT_EQ(platform::text::encodeFileName(own->get_m_szFile()),
            "&&/books/a b.txt&&/docs/c&&" + longName +
                "&&/books/caf\xe9.txt&&/书/𝄞.ebl&&\xef\xbb\xbfmarked.txt");

  // No data object, or one without a file list, leaves the list.
  EXPECT_EQ(handler->Initialize(nullptr, nullptr, nullptr), S_OK);
  StandInData noList(std::nullopt);
  EXPECT_EQ(handler->Initialize(nullptr, &noList, nullptr), S_OK);
  // Every path is preceded by one "&&", so 2 + 4 paths give 6; the two calls without a list added
  // none.
  EXPECT_EQ(own->get_m_szFile().count(QStringLiteral("&&")), 6);
}

TEST_F(VornExtTest, TheFlagsDecideWhetherTheItemsAreAdded) {
  struct Case {
    std::uint32_t flags;
    bool adds;
  };
  // CMF_DEFAULTONLY alone keeps the items out, but together with CMF_EXPLORE they are added.
  for (const Case& c : {Case{0, true}, Case{CMF_VERBSONLY, true}, Case{CMF_EXPLORE, true},
                        Case{CMF_DEFAULTONLY | CMF_EXPLORE, true}, Case{CMF_DEFAULTONLY, false},
                        Case{0x8, false}, Case{0x10, true}}) {
    RecordingMenu recording;
    const HRESULT hr = menu->QueryContextMenu(&recording, 0, 0, 0x7FFF, c.flags);
    EXPECT_TRUE(SUCCEEDED(hr)) << c.flags;
    // The result code covers the four commands only, while the menu grows by six because of the
    // two separators.
    EXPECT_EQ(HRESULT_CODE(hr), c.adds ? 4u : 0u) << c.flags;
    EXPECT_EQ(recording.items.size(), c.adds ? 6 : 0) << c.flags;
  }
}

TEST_F(VornExtTest, TheItemsStandBetweenTwoSeparatorsAtTheGivenPlace) {
  RecordingMenu recording(9);
  // Inserting at 7 among nine items puts separators at 7 and 12 and the commands at 8 to 11; the
  // last two own items move to 13 and 14, which makes 15 in all.
  ASSERT_EQ(HRESULT_CODE(menu->QueryContextMenu(&recording, 7, 100, 200, CMF_NORMAL)), 4u);
  const auto& items = recording.items;
  ASSERT_EQ(items.size(), 15);
  EXPECT_EQ(items[7].flags, MF_SEPARATOR | MF_BYPOSITION);
  EXPECT_EQ(items[12].flags, MF_SEPARATOR | MF_BYPOSITION);
  EXPECT_EQ(items[13].text, QStringLiteral("own"));
  // One picture serves all four items, in both the checked and the unchecked state, so comparing
  // pointers is enough.
  const HBITMAP picture = items[8].unchecked;
  ASSERT_NE(picture, nullptr);
  for (int offset = 0; offset < 4; ++offset) {
    const auto& item = items[8 + offset];
    EXPECT_EQ(item.flags, MF_BYPOSITION | MF_USECHECKBITMAPS);
    EXPECT_EQ(item.id, 100u + offset);
    EXPECT_EQ(item.text, kItemTexts[offset]);
    EXPECT_EQ(item.unchecked, picture);
    EXPECT_EQ(item.checked, picture);
  }
  EXPECT_EQ(keptItemTexts(), kItemTexts);

  // The picture: stretched to the default font's widest character by its
  // height, 24 bits a pixel, red writing on white.
  const QFontMetrics metrics(QGuiApplication::font());
  EXPECT_EQ(picture->size(), QSize(metrics.maxWidth(), metrics.height()));
  EXPECT_EQ(picture->depth(), 24);
  // The picture's real size depends on the font, so it is brought to a fixed size before its
  // pixels are read. The limits leave room for shades that stretching may mix; only the corner has
  // to be pure white.
  const QImage full = picture->scaled(32, 32);
  bool red = false;
  for (int y = 0; y < full.height(); ++y)
    for (int x = 0; x < full.width(); ++x) {
      const QColor c = full.pixelColor(x, y);
      red |= c.red() > 200 && c.green() < 80 && c.blue() < 80;
    }
  EXPECT_TRUE(red);
  EXPECT_EQ(full.pixelColor(0, 0), QColor(Qt::white));
}

TEST_F(VornExtTest, CommandStringsByKindAndLength) {
  struct Case {
    std::uintptr_t idCmd;
    std::uint32_t kind;
    // The limit includes the closing zero: with 5 only the four characters "vorn" fit, and with 8
    // the seven of "(GCS_VA".
    std::uint32_t cchMax;
    // What the buffer holds afterwards, up to and with its zero; nothing
    // when the buffer stays as it was.
    std::optional<QString> text;
  };
  // Offsets count from 0 but the texts from 1, so 3 gives "vorn 4". An offset past the last
  // command yields an empty text with its zero, whereas an unknown kind or a limit of 0 leaves the
  // buffer alone.
  const Case cases[] = {
      {3, GCS_HELPTEXTW, 64, QStringLiteral("vorn 4")},
      {4, GCS_HELPTEXTW, 64, QString()},
      {0, GCS_HELPTEXTA, 5, QStringLiteral("vorn")},
      {0, GCS_VERBA, 64, QStringLiteral("(GCS_VERB)MENUITEM1")},
      {3, GCS_VERBW, 64, QStringLiteral("(GCS_VERB)MENUITEM4")},
      {1, GCS_VALIDATEA, 64, QStringLiteral("(GCS_VALIDATE)New menu item number 2")},
      {2, GCS_VALIDATEW, 8, QStringLiteral("(GCS_VA")},
      {9, GCS_VALIDATEA, 64, QString()},
      {0, 3, 64, std::nullopt},
      {0, 7, 64, std::nullopt},
      {0, GCS_HELPTEXTA, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    std::array<char16_t, 64> buffer;
    // The filling makes every written position visible, also the difference between an empty text
    // and no writing at all. The one buffer serves both the byte and the wide kinds.
    buffer.fill(u'#');
    char* bytes = reinterpret_cast<char*>(buffer.data());
    EXPECT_EQ(menu->GetCommandString(c.idCmd, c.kind, nullptr, bytes, c.cchMax), S_OK);
    const std::string where = std::to_string(c.idCmd) + "/" + std::to_string(c.kind);
    if (!c.text) {
      EXPECT_EQ(buffer[0], u'#') << where;
      continue;
    }
    const qsizetype n = c.text->size();
    // Kinds from GCS_VERBW upwards write 16-bit characters, the lower ones bytes. For the wide
    // ones the character after the zero must still be the filling, so the rest of the buffer is
    // not padded.
    if (c.kind >= GCS_VERBW) {
      EXPECT_EQ(QString::fromUtf16(buffer.data(), n), *c.text) << where;
      EXPECT_EQ(buffer[n], 0) << where;
      EXPECT_EQ(buffer[n + 1], u'#') << where;
    } else {
      EXPECT_EQ(QByteArray(bytes, n), c.text->toUtf8()) << where;
      EXPECT_EQ(bytes[n], '\0') << where;
    }
  }
  // A missing buffer is accepted and reported as success.
  EXPECT_EQ(menu->GetCommandString(0, GCS_HELPTEXTA, nullptr, nullptr, 64), S_OK);
}

TEST_F(VornExtTest, EachCommandStartsItsProgramWithEachPathAsOneArgument) {
  registerPrograms();
  // "&&" inside names matters because the property joins paths with the same two characters:
  // arguments made by splitting that text would break these names apart.
  const QByteArrayList selection{"/books/a b.txt", "/docs/Tom && Documents", "/docs/R&&D ",
                                 "/docs/-x", "\xef\xbb\xbf/docs/marked.txt"};
  select(selection);
  RecordingMenu recording;
  menu->QueryContextMenu(&recording, 0, 0, 100, CMF_NORMAL);
  const char* options[] = {"-n", "-a", "-x"};
  for (int offset = 1; offset <= 3; ++offset) {
    QFile::remove(manager + QStringLiteral(".args"));
    // MAKEINTRESOURCEA puts the number where a text pointer is expected, so the command is chosen
    // by offset. Command 0 is invoked by its text further down to cover the other way.
    EXPECT_EQ(menu->InvokeCommand(&info(MAKEINTRESOURCEA(offset))), S_OK);
    const auto args = waitForArguments(manager);
    ASSERT_TRUE(args) << offset;
    EXPECT_EQ(*args, QByteArrayList{options[offset - 1]} + selection);
    const manager::ModUI::cmdLineRec rec = testing::parsedCommandLine(manager, *args);
    EXPECT_EQ(rec.opt, QString::fromLatin1(options[offset - 1] + 1));
    // The first entry of the parsed items is not one of the selected paths, hence mid(1).
    EXPECT_EQ(rec.items.mid(1), testing::decodedPaths(selection));
  }
  invoke(kItemTexts[0].toUtf8().constData());
  EXPECT_EQ(waitForArguments(browser), selection);
  // The property still gives the joined form.
  EXPECT_EQ(platform::text::encodeFileName(own->get_m_szFile()), "&&" + selection.join("&&"));
}

TEST_F(VornExtTest, ASelectionBeyondTheCommandLinesLimitsGoesInAListFile) {
  registerPrograms();
  // 20,000 paths of 300 bytes: 6 MB, three times what a command line holds;
  // and one name longer than one argument may be.
  QByteArrayList selection;
  const QByteArray folder = "/deep/" + QByteArray(280, 'f') + '/';
  // The names end in a blank or a line break by turns, so a list split into lines or trimmed on
  // reading would not give the same paths back.
  for (int i = 0; i < 20000; ++i)
    selection << folder + "name && " + QByteArray::number(i) + (i % 2 ? " " : "\n");
  // In the second case the total is small, but this one path of 204,801 bytes exceeds the 128 KiB
  // Linux allows for a single argument, so that limit alone has to lead to the list file.
  const QByteArray tooLong = "/" + QByteArray(200 * 1024, 'n');
  struct Case {
    QByteArrayList paths;
  } cases[] = {{selection}, {{"/a.ebl", tooLong}}};
  for (const Case& c : cases) {
    // Initialize appends, so each case needs a fresh object; otherwise the second would still
    // carry the 20,000 paths of the first.
    menu.reset();
    handler = make<IShellExtInit>(IID_IShellExtInit);
    menu = make<IContextMenu>(IID_IContextMenu, handler.get());
    select(c.paths);
    QFile::remove(manager + QStringLiteral(".args"));
    EXPECT_EQ(menu->InvokeCommand(&info(MAKEINTRESOURCEA(1))), S_OK);
    const auto args = waitForArguments(manager);
    ASSERT_TRUE(args);
    ASSERT_EQ(args->size(), 3);
    // The option stays an argument of its own; only the paths move into the list, whose name
    // refers to an open file descriptor.
    EXPECT_EQ(args->at(0), "-n");
    EXPECT_EQ(args->at(1), "--items-from");
    EXPECT_TRUE(args->at(2).startsWith("/dev/fd/"));
    const manager::ModUI::cmdLineRec rec = testing::parsedCommandLine(manager, *args);
    EXPECT_EQ(rec.opt, QStringLiteral("n"));
    EXPECT_EQ(rec.items.mid(1), testing::decodedPaths(c.paths));
  }
}

TEST_F(VornExtTest, AProgramThatCannotStartIsAFailure) {
  select({"/books/a.ebl"});
  // A path is registered but no program is there, which gives E_FAIL. A path that is missing or
  // empty in the registry is told apart by E_FILE_NOT_FOUND.
  Registry().setString(Root::CurrentUser, kPathKey, QStringLiteral("manager"),
                       path(QStringLiteral("programs/missing")));
  EXPECT_EQ(menu->InvokeCommand(&info(MAKEINTRESOURCEA(1))), E_FAIL);
  expectNothingStarted();
}

TEST_F(VornExtTest, WithoutASelectionTheProgramsGetTheOptionAlone) {
  registerPrograms();
  invoke(MAKEINTRESOURCEA(0));
  // No selection means no argument at all, not one empty argument.
  EXPECT_EQ(waitForArguments(browser), QByteArrayList{});
  invoke(MAKEINTRESOURCEA(2));
  EXPECT_EQ(waitForArguments(manager), QByteArrayList{"-a"});
}

TEST_F(VornExtTest, VerbsThatNameNoCommandStartNothing) {
  registerPrograms();
  select({"/books/a.ebl"});
  RecordingMenu recording;
  menu->QueryContextMenu(&recording, 0, 0, 100, CMF_NORMAL);
  // A text has to match an item exactly, with its blank and its capitals. The name
  // GetCommandString reports is no verb here either, and 4 is one past the last offset. Each call
  // still returns S_OK, so only the absence of a started program shows the outcome.
  invoke("Open By VORN Browser");
  invoke(" open by vorn browser");
  invoke("(GCS_VERB)MENUITEM1");
  invoke(MAKEINTRESOURCEA(4));
  EXPECT_EQ(menu->InvokeCommand(nullptr), S_OK);
  expectNothingStarted();
}

TEST_F(VornExtTest, ProgramPathsFromEitherHiveWithoutQuotes) {
  // Only in the user hive, written with quotes.
  Registry().setString(Root::CurrentUser, kPathKey, QStringLiteral("browser"),
                       QLatin1Char('"') + browser + QLatin1Char('"'));
  QString mkey = QStringLiteral("vorn");
  QString name = QStringLiteral("browser");
  EXPECT_EQ(own->getexePathEx(mkey, &name), browser);
  invoke(MAKEINTRESOURCEA(0));
  EXPECT_TRUE(waitForArguments(browser));

  // A machine-wide value, as an administrator writes it, serves while the
  // user has none; the user's own wins. An empty name asks for the manager
  // and says so in the caller's variable.
  HiveFiles administrator = Registry().hiveFiles();
  // Only the Registry built from this changed copy may write the machine hive; the default ones
  // used elsewhere keep their own settings.
  administrator.machine.readOnly = false;
  Registry(administrator)
      .setString(Root::LocalMachine, kPathKey, QStringLiteral("manager"), manager);
  QString empty;
  EXPECT_EQ(own->getexePathEx(mkey, &empty), manager);
  EXPECT_EQ(empty, QStringLiteral("manager"));
  // The browser's path serves merely as a value that differs from the machine-wide one, to show
  // which hive was read.
  Registry().setString(Root::CurrentUser, kPathKey, QStringLiteral("manager"), browser);
  EXPECT_EQ(own->getexePathEx(mkey), browser);
}

TEST_F(VornExtTest, AMissingProgramPathStartsNothing) {
  // The browser's value exists but is empty and the manager's does not exist; both count as not
  // found.
  Registry().setString(Root::CurrentUser, kPathKey, QStringLiteral("browser"), QString());
  EXPECT_EQ(menu->InvokeCommand(&info(MAKEINTRESOURCEA(0))), E_FILE_NOT_FOUND);
  EXPECT_EQ(menu->InvokeCommand(&info(MAKEINTRESOURCEA(1))), E_FILE_NOT_FOUND);
  expectNothingStarted();
}

TEST_F(VornExtTest, RegistryReadingAndTheTypeKeyPath) {
  using manager::Modfilerelate::RegRoot;
  // A number is read back as decimal text, and a string ends at its first zero character, so the
  // five characters written below come back as "ab".
  Registry().setDword(Root::CurrentUser, QStringLiteral("Software\\t"), QStringLiteral("n"), 5);
  Registry().setString(Root::CurrentUser, QStringLiteral("Software\\t"), QStringLiteral("s"),
                       QStringLiteral("ab") + QChar(0) + QStringLiteral("cd"));
  EXPECT_EQ(ModRegGet::getRegString(RegRoot::CurrentUser, QStringLiteral("Software\\t"),
                                    QStringLiteral("n")),
            QStringLiteral("5"));
  EXPECT_EQ(ModRegGet::getRegString(RegRoot::CurrentUser, QStringLiteral("Software\\t"),
                                    QStringLiteral("s")),
            QStringLiteral("ab"));
  EXPECT_EQ(
      ModRegGet::getRegString(RegRoot::Users, QStringLiteral("Software\\t"), QStringLiteral("n")),
      QString());
  EXPECT_EQ(ModRegGet::getRegString(RegRoot::CurrentUser, QStringLiteral("Software\\none"), {}),
            QString());

  QString mkey = QStringLiteral("vorn");
  EXPECT_EQ(own->getexePath(mkey), QString());
  Registry().setString(Root::ClassesRoot,
                       QStringLiteral("Applications\\VORNManager.exe\\shell\\open\\command"), {},
                       QStringLiteral("\"/opt/vorn/VORNManager\" %1"));
  EXPECT_EQ(own->getexePath(mkey), QStringLiteral("/opt/vorn/VORNManager"));
  // The open command from above is still registered, so this result shows that DefaultIcon is
  // preferred. The path is what stands between the quotes: the comma and blanks inside it stay,
  // while the icon number after it is dropped.
  Registry().setString(Root::ClassesRoot, QStringLiteral("vorn\\DefaultIcon"), {},
                       QStringLiteral("\"/opt/vorn, the programs/VORNBrowser\",1"));
  EXPECT_EQ(own->getexePath(mkey), QStringLiteral("/opt/vorn, the programs/VORNBrowser"));
}

TEST_F(VornExtTest, TheFactoryMakesEmptyObjectsAndTheLibraryKnowsWhenItIsUnused) {
  own->put_m_szFile(QStringLiteral("&&/a"));
  {
    // The inner block releases this object before the unload checks below, which would otherwise
    // never reach S_OK.
    const auto second = make<_vornExt>(IID__vornExt);
    EXPECT_EQ(second->get_m_szFile(), QString());
  }
  void* out = nullptr;
  // An interface id is passed where a class id belongs, so the library has to refuse it and leave
  // the pointer null.
  const QUuid other = IID__vornExt;
  EXPECT_EQ(getClassObject(other, IID_IClassFactory, &out), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(factory->CreateInstance(handler.get(), IID_IShellExtInit, &out), CLASS_E_NOAGGREGATION);
  EXPECT_EQ(handler->QueryInterface(IID_IDataObject, &out), E_NOINTERFACE);

  // All three pointers hold the one object, so the library stays in use until the last of them is
  // gone. A lock on the server counts in the same way, without any object.
  EXPECT_EQ(canUnloadNow(), S_FALSE);
  handler.reset();
  menu.reset();
  EXPECT_EQ(canUnloadNow(), S_FALSE);
  own.reset();
  EXPECT_EQ(canUnloadNow(), S_OK);
  factory->LockServer(true);
  EXPECT_EQ(canUnloadNow(), S_FALSE);
  factory->LockServer(false);
  EXPECT_EQ(canUnloadNow(), S_OK);
}

}  // namespace
}  // namespace shellext
