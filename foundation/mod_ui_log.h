#pragma once

#include <QString>

// The program's log: one file, opened by the entry procedure for the whole
// run, to which any part of the program adds lines of error text.
namespace ModUI {

// Makes `path` the log (created when missing; what it holds is kept).
// Throws platform::Error when the file cannot be opened for appending, so
// the entry procedure can give up its remaining steps.
void openLog(const QString& path);
// Lines written after this are dropped.
void closeLog();

// Appends `text` unchanged as one line (UTF-8, CR LF) to the log. Never
// fails: with no log open, or when the line cannot be written, it is lost.
// Each line reaches the file whole, whatever its length or the line ends it
// holds, and is never mixed into a line written at the same time by another
// thread.
void writeLog(const QString& text);

}  // namespace ModUI
