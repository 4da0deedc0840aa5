/*
 * Writes two shell links and an internet shortcut into a temporary folder, then checks the one
 * string getPathLink makes of each and how getLinkPath takes such a string apart. Both sides share
 * one format: the target, a null character, then the working folder.
 */
#include <gtest/gtest.h>

#include "foundation/cls_file_path.h"
#include "platform/shell/internet_shortcut.h"
#include "platform/shell/shell_link.h"
#include "tests/support/temp_dir.h"

namespace {

class FilePathLinks : public testsupport::TempDirTest {
 protected:
  clsFilePath fp;
};

TEST_F(FilePathLinks, LinkStringsOfShortcutFiles) {
  platform::shell::ShellLink withFolder;
  withFolder.targetPath = path("目标.txt");
  withFolder.workingDirectory = dir();
  platform::shell::writeShellLinkFile(path("A.LNK"), withFolder);
  platform::shell::ShellLink bare;
  bare.targetPath = path("b.doc");
  platform::shell::writeShellLinkFile(path("b.lnk"), bare);
  platform::shell::writeInternetShortcut(path("site.url"), "https://example.org/");

  EXPECT_EQ(fp.getPathLink(path("A.LNK")), withFolder.targetPath + QChar(u'\0') + dir());
  // The null character follows the target even when the link names no working folder, while a .url
  // file gives its address alone.
  EXPECT_EQ(fp.getPathLink(path("b.lnk")), bare.targetPath + QChar(u'\0'));
  EXPECT_EQ(fp.getPathLink(path("site.url")), "https://example.org/");
  EXPECT_EQ(fp.getPathLink(writeFile("plain.txt", "text")), "");
  EXPECT_EQ(fp.getPathLink(writeFile("damaged.lnk", "not a shortcut")), "");
  EXPECT_EQ(fp.getPathLink(path("missing.url")), "");
}

TEST_F(FilePathLinks, SplittingALinkString) {
  struct Case {
    QString link;
    QString target;
    QString wpath;
  } cases[] = {
      {"/a/b.txt", "/a/b.txt", ""},
      {QString("/a/b.txt") + QChar(u'\0'), "/a/b.txt", ""},
      {QString("/a/b.txt") + QChar(u'\0') + "/a" + QChar(u'\0') + "x", "/a/b.txt",
       QString("/a") + QChar(u'\0') + "x"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    // Starting from "old" shows that getLinkPath empties wpath when the link has no folder part.
    // Only the first null character splits, so a second one stays inside wpath.
    QString wpath = "old";
    EXPECT_EQ(fp.getLinkPath(c.link, wpath), c.target);
    EXPECT_EQ(wpath, c.wpath);
  }
}

}  // namespace
