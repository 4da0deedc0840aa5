#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <map>
#include <vector>

#include "platform/document/word_document.h"
#include "tests/support/temp_dir.h"

namespace documenttest {

// A Word package made by hand the way Word writes one: a main part with the
// body given, and the styles, numbering, relationships and other parts
// added.
struct DocxBuilder {
  QString body;
  QString styles;     // the children of w:styles; no part when empty
  QString numbering;  // the children of w:numbering; no part when empty
  // Relationships of the main part: id, type (after .../relationships/),
  // target, external.
  struct Rel {
    QString id, type, target;
    bool external = false;
  };
  std::vector<Rel> rels;
  // Further entries by name, and content types by part name.
  std::map<QString, QByteArray> parts;
  std::map<QString, QString> types;

  QByteArray bytes() const;
  QByteArray documentXml() const;
};

// Bytes standing for a picture.
QByteArray pictureBytes();

// The sample document the layer tests read: a heading in a style of its
// own, bold and coloured runs with a tab and a line break, a two-item list,
// a picture, a table of two cells (the second with two paragraphs), a link,
// and a macro part. Its paragraph texts are sampleTexts().
DocxBuilder sampleDocument();
QStringList sampleTexts();

// A package of plain paragraphs with the texts given (no paragraph mark).
QByteArray paragraphsDocx(const QStringList& texts);

// The texts of a document's paragraphs, in order.
QStringList textsOf(const platform::document::WordDocument& doc);

// The entries of a package, read with libarchive.
std::map<QString, QByteArray> entriesOf(const QByteArray& zip);

// A fixture whose program folder and temporary folder lie in the test's
// folder, with no LibreOffice on the PATH until useStandIn puts a stand-in
// there.
class DocumentTest : public testsupport::TempDirTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Puts first on the PATH a stand-in for LibreOffice that records its
  // arguments and runs and answers every conversion with `converted`.
  void useStandIn(const QByteArray& converted);
  // Puts first on the PATH a stand-in for LibreOffice running `body` after
  // the head of testsupport::TempDirTest::putOfficeStandIn, with the PATH the
  // tests started with after its own folder.
  void useStandInScript(const char* body);
  // The stand-in's arguments of its last run, one a line, and its runs.
  QStringList standInArguments() const;
  int standInRuns() const;
  // Restores the PATH the tests started with.
  void restorePath();

 private:
  QByteArray m_path;
};

}  // namespace documenttest
