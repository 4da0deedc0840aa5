/*
 * Checks reading and writing of .url files, which hold an address as the URL key of an
 * [InternetShortcut] section. Written files are compared byte by byte and read back, and hand-made
 * contents show what the parser tolerates and what it rejects.
 */
#include "platform/shell/internet_shortcut.h"

#include "platform/error.h"
#include "tests/support/temp_dir.h"

namespace platform::shell {
namespace {

class InternetShortcutTest : public testsupport::TempDirTest {};

TEST_F(InternetShortcutTest, WrittenShortcutReadsBack) {
  const QString file = path(QStringLiteral("home.url"));
  // Non-ASCII characters and the blank are stored as they are, in UTF-8 and without percent
  // encoding.
  const QString url = QStringLiteral("https://example.org/书?q=a b&x=1");
  writeInternetShortcut(file, url);
  EXPECT_EQ(readFile(file),
            (QStringLiteral("[InternetShortcut]\r\nURL=") + url + QStringLiteral("\r\n")).toUtf8());
  EXPECT_EQ(readInternetShortcut(file), url);
}

TEST_F(InternetShortcutTest, ReadsTheAddressOfItsOwnSection) {
  struct Case {
    const char* content;
    const char* url;
  };
  // Section and key names match in any case, blanks around key and value are dropped, and a byte
  // order mark or bare line feeds do no harm. An empty URL value is a valid result, unlike a
  // missing key.
  const Case cases[] = {
      {"[InternetShortcut]\r\nURL=http://a/\r\n", "http://a/"},
      // Windows adds other sections and keys; a URL key elsewhere is not ours.
      {"[{000214A0-0000-0000-C000-000000000046}]\r\nURL=http://wrong/\r\nProp3=19,2\r\n"
       "[internetshortcut]\r\nIDList=\r\n url = http://b/c \r\nIconIndex=0\r\n",
       "http://b/c"},
      {"\xEF\xBB\xBF[InternetShortcut]\nURL=mailto:x@y\n", "mailto:x@y"},
      {"[InternetShortcut]\r\nURL=\r\n", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(parseInternetShortcut(c.content), QString::fromUtf8(c.url)) << c.content;

  for (const char* bad : {"", "URL=http://a/\r\n", "[Other]\r\nURL=http://a/\r\n",
                          "[InternetShortcut]\r\nURI=x\r\n"}) {
    try {
      parseInternetShortcut(bad);
      ADD_FAILURE() << "accepted: " << bad;
    } catch (const Error& e) {
      EXPECT_EQ(e.kind(), ErrorKind::Format);
    }
  }
}

TEST_F(InternetShortcutTest, AddressWithLineBreakIsRefused) {
  const QString file = path(QStringLiteral("x.url"));
  // A line break would end the URL line, and the rest would be read as further lines of the
  // shortcut.
  EXPECT_THROW(writeInternetShortcut(file, QStringLiteral("http://a/\r\n[Other]")), Error);
  // The address is checked before the file is created, so a refusal leaves nothing behind.
  EXPECT_FALSE(QFile::exists(file));
  EXPECT_THROW(readInternetShortcut(file), Error);
}

}  // namespace
}  // namespace platform::shell
