#pragma once

#include <QString>
#include <cstdint>

class QWidget;
namespace toolkit {
class RichTextBox;
}

// Explanations of words and characters from the word dictionary
// "wordDictionary.mdb": English words in table "english", single Chinese
// characters in "hz", Chinese words in "word" and "ci". Each table is sought
// on its one-field index "primaryKey". Without a dictionary every lookup
// gives its empty result; nothing is reported and the file is never written.
//
// Character codes are those of the double-byte code page the dictionary's
// texts were written for: an ASCII character's code is its value, any other
// character's is its two-byte GB18030 code read as a signed 16-bit number,
// so every such code is negative. A character without a two-byte code has
// none.
namespace Mod解释 {

// Opens the dictionary, read-only, found in the folder explainPath (when
// that setting is not empty), else in appPath, else among the shipped files,
// with its recordsets on "ci", "word", "hz" and "english" in this order. A
// failure ends the opening there: what was opened before it stays open. Any
// dictionary held before is let go first.
void openDictionary();
// Closes the recordsets and the database; harmless when nothing is open.
void closeDictionary();

bool isDictOpen();
bool isEnglishOpen();
bool isHzOpen();
bool isWordOpen();
bool isCiOpen();

// The explanation of `text` (trimmed of spaces): "" for nothing, "No
// explain!" for an English word or a Chinese word of two or more characters
// without entry.
QString getExplain(const QString& text);
// Explains the selection of `rt`, or the word at its caret: with explainMode
// 1 as the box's ordinary tooltip text, otherwise as a balloon tip on the
// current tooltip window. The other arguments are the caller's and unused.
void showExplainTip(toolkit::RichTextBox& rt, QWidget* frame, QWidget* textBox, int button,
                    int shift, float x, float y);
// The word around the caret of `rt`; a non-ASCII character at the caret is
// the word alone. "" when the caret is at the end or before a delimiter.
QString getWordAtCaret(const toolkit::RichTextBox& rt);
// Whether `ch` ends a word: ASCII characters other than letters and NUL, the
// double-byte punctuation up to the full-width comma, and characters without
// a two-byte code.
bool isDelimiter(char32_t ch);
// One more than the number of line feeds; 0 for an empty text. Saturates at
// the 16-bit limit.
std::int16_t countLines(const QString& text);
// Whether every character of the text, trimmed of spaces, is printable ASCII.
bool isAsciiText(const QString& text);

QString explainEnglish(const QString& word);
QString seekEnglish(const QString& word);
QString explainWord(const QString& text);
QString explainCi(const QString& text);
QString explainHz(const QString& text);

// Drops leading spaces, U+0001 and ASCII controls, trailing spaces, U+0001
// and NULs (keeping at least the first character kept), then every NUL left.
QString trimValue(const QString& text);
// Removes every character of code 0 to 31.
QString stripControlChars(const QString& text);

}  // namespace Mod解释
