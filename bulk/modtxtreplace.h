#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class clsFilePath;
class cTextReplace;
namespace platform::ui {
class ListControl;
class ListItem;
}  // namespace platform::ui

namespace bulk {
class BulkFrame;
}

// What the combining and title extraction tabs do without a window: the
// combined text and its file, the proposals taken from each document's own
// text, the edits of the proposals in the list, and the loop that applies
// them. Items of an extraction list carry the document in their tag (a book
// id or a file path), the proposal as their text and the old title as
// sub-item 1.
namespace Modtxtreplace {

// ---- Combining ----

// The tag line "~~~《  number  》title" and two line ends that head a part.
QByteArray tagLine(int number, const QString& title);

// A file to join and its number in the combined text.
struct NumberedFile {
  int number = 0;
  QString path;
};

// A joined file's content in UTF-8: a web page ("html", "htm", "shtml") as
// its text, any other file read whole by platform::text::readKnownText; ""
// when it cannot be read, nothing when its bytes read cleanly in no known
// encoding.
std::optional<QByteArray> contentOfFile(const clsFilePath& fp, const QString& path);

// Hands `take` the combined text of the files in order as the UTF-8 pieces of
// the combined file (without its last line end): for each file its tag line
// (with `tagged`, titled by its file title), its content and two line ends.
// A file in no known encoding is left out whole, and said in `leftOut`.
// Stops, answering false, when `take` does.
bool forEachPiece(const clsFilePath& fp, const std::vector<NumberedFile>& files, bool tagged,
                  const std::function<bool(const QByteArray& piece)>& take,
                  QStringList* leftOut = nullptr);
// The combined text as one text.
QString combineFiles(const clsFilePath& fp, const std::vector<NumberedFile>& files, bool tagged);

// Joins the files into `file` (already trimmed) with one more line end: a
// new file is written while the parts are read; an existing one is replaced
// atomically, after every part was read and the user agreed. Answers the
// status text, which names the files left out; "" when the overwrite was
// refused.
QString combineFilesTo(const clsFilePath& fp, const QString& file,
                       const std::vector<NumberedFile>& files, bool tagged);

// ---- Title extraction ----

// An extraction mode of the mode combo: a line (`n`, `joined`) or the text
// around `tag` (`after`).
struct ExtractMode {
  bool byTag = false;
  int n = 0;
  bool joined = false;
  bool after = false;
  QString tag;
};
// The mode an entry of the library window's (`library`) or the file window's
// combo names, nothing for any other text. A tag mode asks for its tag, with
// the window's prompt and title; an empty answer gives nothing.
std::optional<ExtractMode> chosenMode(const QString& entry, bool library);

// The proposal cut to `maxLen` UTF-16 units (0: no limit); a character
// beyond U+FFFF is never cut in two, it goes whole.
QString cutToMaxLen(const QString& proposal, int maxLen);

// A document's text by the tag of its list item.
using TextOfTag = std::function<QString(const QString& tag)>;

// Sets every item's text to the proposal `take` makes of the document's
// text, one text-rows object serving the whole run; a negative `maxLen`
// changes nothing.
void setProposals(platform::ui::ListControl& list, const TextOfTag& textOf,
                  const std::function<QString(const cTextReplace&)>& take, int maxLen);

// The line and tag procedures over documents `textOf` reads.
void proposalsByLine(platform::ui::ListControl& list, const TextOfTag& textOf, int n, bool joined,
                     int maxLen);
void proposalsByTag(platform::ui::ListControl& list, const TextOfTag& textOf, const QString& tag,
                    bool after, int maxLen);

// The file window's procedures: each item's tag is a file path.
void setNamesByLine(platform::ui::ListControl& list, int n, bool joined, int maxLen);
void setNamesByTag(platform::ui::ListControl& list, const QString& tag, bool after, int maxLen);

// ---- Edits of the proposals ----

// Replaces every occurrence of `find` (case-sensitive) in every item's
// text; an empty `find` changes nothing.
void replaceInProposals(platform::ui::ListControl& list, const QString& find,
                        const QString& replacement);

// The index buttons: before (0), after (1) and remove (2). The list's tag
// holds the state: "qsx" an index before every text, "hsx" after, "" none;
// any other tag is the starting state. Answers the status text, "" for none.
QString editIndex(platform::ui::ListControl& list, int button);

// ---- Applying ----

// Applies `apply` to every selected item, first to last, showing the old
// title of the item at hand in the status line now and then and letting
// messages run after each; Stop
// ends the run after the current item. Counts the items `apply` answers
// true for.
int applySelected(bulk::BulkFrame& frame, platform::ui::ListControl& list,
                  const std::function<bool(platform::ui::ListItem&)>& apply);

// The file window's apply of one item: the file renamed to its folder, the
// proposal, "." and its extension in lower case, never replacing a file.
// False when the proposal is no allowed name, the name is unchanged, the
// file is a library held open or the rename fails.
bool renameToProposal(const clsFilePath& fp, const platform::ui::ListItem& item);

}  // namespace Modtxtreplace
