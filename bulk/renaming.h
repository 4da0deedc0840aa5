#pragma once

#include <QString>
#include <optional>

class clsFilePath;

// The new names the renaming tabs compute, free of windows and stores.
namespace bulk {

// A text split at its last run of ASCII digits: "vol12b3x" gives "vol12b",
// "3", "x". Without digits the head is the whole text.
struct NumberSplit {
  QString head;
  QString digits;
  QString tail;
};
NumberSplit splitLastNumber(const QString& text);

// `n` written with at least `width` digits, zero-padded on the left, the
// sign before the digits; a longer number in full. A negative width throws
// platform::Error ("Invalid procedure call or argument").
QString padNumber(qint64 n, int width);

// The Digit box's count: its leading number, rounded; 0 and values above 6
// give 4. Outside 16 bits throws platform::Error ("Overflow"); a negative
// count comes back as it is (the scan then fails).
int digitCount(const QString& box);

// The title with its last number written with `digits` digits; nothing when
// the title holds no digits. A number above 2147483647 throws
// platform::Error ("Overflow"), a negative count as padNumber does.
std::optional<QString> withDigits(const QString& title, int digits);

// The title cut at the first occurrence of `mark` (case-sensitive): before
// it (the text after the mark, with the mark unless `cutMark`) or after it
// (the text before the mark, with the mark unless `cutMark`). Nothing when the
// mark is missing or the result is shorter than 2 characters.
std::optional<QString> cutAtMark(const QString& title, const QString& mark, bool cutBefore,
                                 bool cutMark);

// Every occurrence of `find` replaced left to right, inserted text never
// looked at again; an empty `find` changes nothing.
QString replaceEvery(const QString& text, const QString& find, const QString& replacement);

// A disk file's new path: its folder, `newTitle`, "." and its extension in
// lower case.
QString newFilePath(const clsFilePath& fp, const QString& oldPath, const QString& newTitle);

// The numbered title of the bulk rename: prefix and suffix as typed around
// `n` with at least `digits` digits.
QString numberedTitle(const QString& prefix, qint64 n, int digits, const QString& suffix);

}  // namespace bulk
