#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace platform::document {

// A font for an appended paragraph: its name, its size in points and
// whether it is bold.
struct WordFont {
  QString name;
  double points = 0;
  bool bold = false;
};

// A Word document held in memory: opened read-only from a file, or new and
// filled by copying paragraphs into it, then saved as an Office Open XML
// package (".docx"). Documents are data: nothing in them runs, and macro and
// control parts are never copied. Failures throw platform::Error naming the
// document and the reason.
class WordDocument {
 public:
  // The largest file opened.
  static constexpr qint64 kMaxFileSize = 256LL * 1024 * 1024;
  // The most that copies into one document hold: the paragraphs and tables
  // copied, the styles, lists and notes they bring, and the bytes of their
  // pictures and other parts. With the documents it is copied from read one
  // at a time, this bounds the memory of a document built from any number
  // of others.
  static constexpr qint64 kMaxCopiedMemory = 128LL * 1024 * 1024;

  // A new empty document.
  WordDocument();
  WordDocument(WordDocument&&) noexcept;
  WordDocument& operator=(WordDocument&&) noexcept;
  ~WordDocument();

  // Opens the document at `path` read-only, told by its content, not its
  // name: a Word package is read directly; a plain text without markup reads
  // as one paragraph per line; any other document (a Word 97-2003 file, rich
  // text, an OpenDocument text, a web page, a web archive, Word 2003 XML) is
  // first converted to a Word package by LibreOffice
  // (platform::document::OfficeRun), which fails when LibreOffice is not
  // installed. The file itself is never changed. `stop` is asked while a
  // conversion runs; stopping fails the open. A document with tracked
  // changes reads as its current text: every change is taken as made.
  static WordDocument open(const QString& path, const std::function<bool()>& stop = {});

  // The number of paragraphs, those in table cells included, in the order
  // Word counts them.
  int paragraphCount() const;
  // The text of paragraph `index` (from 1) as Word gives it: its runs' text,
  // a tab as a tab, a manual line break as character 11, a page break as
  // character 12, an equation as its linear text ("x=1/2"), ending in a CR.
  // "" outside the document.
  QString paragraphText(int index) const;
  // Whether paragraph `index` holds a picture, a drawing, an embedded object
  // or an equation.
  bool paragraphHoldsObject(int index) const;
  // Whether paragraph `index` lies in a table.
  bool paragraphInTable(int index) const;
  // The document's text a line at a time: a paragraph's text, a table row's
  // cells separated by tabs (a cell's paragraphs joined by blanks).
  QStringList lines() const;

  // Copies paragraph `index` of `source` to the end of this document with its
  // formatting: its own and its runs' properties, its pictures and links, and
  // the styles and list numbering it uses, added here when missing. A
  // paragraph of a table cell comes as a paragraph. Paragraphs of one list
  // copied from one source stay one list. Footnotes and endnotes the
  // paragraph refers to come along. Throws platform::Error when the copies
  // would hold more than kMaxCopiedMemory.
  void copyParagraph(const WordDocument& source, int index);
  // Copies the paragraphs `indices` of `source` in that order as
  // copyParagraph does, except that a table (or a content control) whose
  // paragraphs are all listed, one after another, comes whole.
  void copyParagraphs(const WordDocument& source, const std::vector<int>& indices);
  // Appends one paragraph a line of `text` (CR LF, CR or LF end a line; a
  // line end at the very end makes no further paragraph), in `font`.
  void appendParagraph(const QString& text, const WordFont& font);
  // Appends the whole document at `path` (opened as open() does), tables
  // included, after this document's paragraphs.
  void insertFile(const QString& path, const std::function<bool()>& stop = {});

  // Saves the document as a Word package at `path`, replacing the file only
  // once the whole package is written: a failed save leaves no partial file
  // and keeps an older file as it was.
  void saveAs(const QString& path) const;

  // What the document holds (private/package.h).
  struct Package;

 private:
  explicit WordDocument(std::unique_ptr<Package> package);
  std::unique_ptr<Package> d;
};

}  // namespace platform::document
