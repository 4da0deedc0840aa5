/*
 * Builds the controls of tabs 8 and 15 and wires their buttons to the window's engine. On each tab
 * a search fills a list, list 7 with archives or list 14 with chm files, and a second button
 * unpacks or converts the rows selected there. The controls are made first and the click handlers
 * attached after, all sharing one static state. Handlers read the boxes when clicked, so they work
 * with what is typed at that moment.
 */
#include "bulk/ui/unpack_tabs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "bulk/ui/form_bulk_files.h"
#include "bulk/ui/tab_controls.h"
#include "bulk/unpack.h"
#include "platform/widgets/wait_cursor.h"
#include "platform/widgets/window_id.h"
#include "platform/window_services/prompter.h"
#include "toolkit/modtree3_lists.h"
#include "toolkit/report_list_view.h"

namespace bulk::ui {
namespace {

// Tops of the control rows in twips, 440 apart; tab 15 uses only the first two.
constexpr int kRow1 = 120;
constexpr int kRow2 = 560;
constexpr int kRow3 = 1000;

// Filled by build; the pointers are null until then, so nothing may read them earlier.
struct Controls {
  QLineEdit* password = nullptr;     // Text17
  QLineEdit* archiveType = nullptr;  // Text18
  QCheckBox* keepFolders = nullptr;  // Check10
  QCheckBox* overwrite = nullptr;    // Check9
  QLineEdit* unpackInto = nullptr;   // Text19
  QPushButton* pickUnpackInto = nullptr;
  QPushButton* searchArchives = nullptr;
  QPushButton* unpack = nullptr;
  QLineEdit* convertInto = nullptr;  // Text36
  QPushButton* pickConvertInto = nullptr;
  QCheckBox* helpLower = nullptr;  // Check16
  QPushButton* searchHelp = nullptr;
  QPushButton* convert = nullptr;
};

// The click handlers hold a reference to this, not a copy, so it must outlive the buttons.
struct State {
  Form批量处理文件* form = nullptr;
  Controls c;
};

Controls build(Form批量处理文件& f) {
  Controls c;
  c.password = tab::textBox(f, 8, "Text17", "Password:", "", 120, kRow1, 1000, 1800, "Label18");
  c.password->setEchoMode(QLineEdit::Password);
  c.archiveType =
      tab::textBox(f, 8, "Text18", "Limited To:", "rar", 3200, kRow1, 1100, 800, "Label19");
  c.keepFolders = tab::checkBox(f, 8, "Check10", "To sub Path", true, 5400, kRow1);
  c.keepFolders->setToolTip(QStringLiteral("选中表示带目录解压"));
  c.overwrite = tab::checkBox(f, 8, "Check9", "Overwrite", false, 7100, kRow1);
  c.unpackInto = tab::textBox(f, 8, "Text19", "Des Path:", "", 120, kRow2, 1000, 5000, "Label20");
  c.pickUnpackInto = tab::button(f, 8, "Command6", "...",
                                 "Select a path as unzip's destination path", 6200, kRow2, 500);
  c.searchArchives = tab::button(f, 8, "Command9", "Search Files",
                                 "Search files by Assigned extension", 120, kRow3);
  c.unpack =
      tab::button(f, 8, "Command28", "Do unzip ", "DO unzip selected files in OS", 1900, kRow3);
  f.Command36(6)->setToolTip(QStringLiteral("Select all records in listview"));

  c.convertInto =
      tab::textBox(f, 15, "Text36", "Destination:", "", 120, kRow1, 1100, 5000, "Label39");
  c.pickConvertInto =
      tab::button(f, 15, "Command53", "...", "Select a path as desination path ", 6300, kRow1, 500);
  c.helpLower = tab::checkBox(f, 15, "Check16", "Inc Sub Path", true, 7000, kRow1);
  c.helpLower->setToolTip(QStringLiteral("Include sub path when do search files"));
  c.searchHelp = tab::button(f, 15, "Command51", "Search Files",
                             "Search files by Assigned extension", 120, kRow2);
  c.convert = tab::button(f, 15, "Command52", "Do Convert",
                          "od extract selected chm file to destination path", 1900, kRow2);
  f.Command36(15)->setToolTip(QStringLiteral("Select all records in listview"));
  return c;
}

// The folder a box names, trimmed and without its trailing "/", made when
// missing; "" for an empty box.
QString madeFolder(const clsFilePath& fp, const QLineEdit* box) {
  // Trimming comes first, so a box holding only blanks counts as empty and no folder is made.
  const QString typed = tab::trimmed(box);
  if (typed.isEmpty()) return {};
  const QString folder = fp.justPath(typed);
  if (!fp.pathExist(folder)) fp.createPath(folder);
  return folder;
}

// A destination picker: the folder dialog from the box's folder when it
// exists, else from `fallback`; the choice goes into the box and becomes the
// window's last folder.
void pickFolder(Form批量处理文件& form, QLineEdit* box, const QString& title,
                const QString& fallback) {
  const clsFilePath& fp = form.engine().filePath();
  const QString typed = tab::trimmed(box);
  const QString folder = Modtree3::browseForPath(platform::ui::windowId(&form), title,
                                                 fp.pathExist(typed) ? typed : fallback);
  // No folder came back from the dialog: the box and the window's last folder stay as they were.
  if (folder.isEmpty()) return;
  box->setText(folder);
  form.setLastFolder(folder);
  // Only a notice: the box and the last folder already hold the chosen path by now.
  if (!fp.pathExist(folder)) form.showStatus(QStringLiteral("path not exist."));
}

// The box of an archive that could not be unpacked, naming it and the reason.
void showFailure(const QString& archive, const QString& error) {
  platform::ui::prompter().msgBox(
      QStringLiteral("Command can't be executed.\n") + archive + QStringLiteral(": ") + error,
      platform::ui::vbCritical, QStringLiteral("Note"));
}

// Each handler captures the shared state by reference and looks up the form again through it. None
// checks for a busy window, because tab::onClick already drops such clicks.
void connect(State& s) {
  Form批量处理文件& f = *s.form;
  tab::onClick(f, s.c.pickUnpackInto, [&s] {
    pickFolder(*s.form, s.c.unpackInto, QStringLiteral("Please select destination path"),
               s.form->lastFolder());
  });
  tab::onClick(f, s.c.searchArchives, [&s] {
    Form批量处理文件& form = *s.form;
    const QString source = form.sourceFolder();
    // Without a source folder the handler ends here, before the destination folder is made.
    if (source.isEmpty()) return;
    // Called for its side effect: a destination typed in the box exists once the search has run,
    // and the returned path is not needed.
    madeFolder(form.engine().filePath(), s.c.unpackInto);
    platform::ui::WaitCursorScope wait;
    // The last argument is the one Check16 sets for the help search on tab 15; here it is fixed to
    // false, so sub folders are left out.
    form.engine().searchToList(form.lvws(7), source, s.c.archiveType->text(), true, false);
    if (!form.engine().lastError().isEmpty()) {
      form.showStatus(QStringLiteral("error: ") + form.engine().lastError());
    }
  });
  tab::onClick(f, s.c.unpack, [&s] {
    Form批量处理文件& form = *s.form;
    UnpackOptions options;
    options.keepFolders = s.c.keepFolders->isChecked();
    options.overwrite = s.c.overwrite->isChecked();
    options.password = tab::trimmed(s.c.password);
    QString destination = madeFolder(form.engine().filePath(), s.c.unpackInto);
    // With Text19 empty, the archives are unpacked into the folder shown in text1. That path is
    // used as typed, trimmed but not created here.
    if (destination.isEmpty()) destination = form.text1().currentText().trimmed();
    int done = 0;
    {
      // The inner scope ends the wait cursor before the result is shown. The count covers archives
      // unpacked whole; each one that fails goes to showFailure while the run goes on.
      platform::ui::WaitCursorScope wait;
      done = unpackSelected(form.engine(), form.lvws(7), destination, options, showFailure);
    }
    form.showStatus(QString::number(done) + QStringLiteral(" files unziped."));
  });
  tab::onClick(f, s.c.pickConvertInto, [&s] {
    pickFolder(*s.form, s.c.convertInto, QStringLiteral("Please select destination path."),
               s.form->text1().currentText());
  });
  tab::onClick(f, s.c.searchHelp, [&s] {
    Form批量处理文件& form = *s.form;
    const QString source = form.sourceFolder();
    if (source.isEmpty()) return;
    platform::ui::WaitCursorScope wait;
    form.engine().searchToList(form.lvws(14), source, QStringLiteral("chm"), true,
                               s.c.helpLower->isChecked());
  });
  tab::onClick(f, s.c.convert, [&s] {
    // The work is handed over as a function returning a count, together with the words that follow
    // that count. Text36 is read when the function runs, and its folder is not created here,
    // unlike on tab 8.
    s.form->runDo(
        [&s] {
          return s.form->engine().doSelected(s.form->lvws(14), FileBulk::opChmToHtm, false,
                                             tab::trimmed(s.c.convertInto));
        },
        QStringLiteral(" files converted."));
  });
}

}  // namespace

void addUnpackTabs(Form批量处理文件& form) {
  // The state lives as long as the window, which lives until the program ends.
  static State state;
  // The order matters: connect reads both the form and the finished buttons from the state. Call
  // this for one window only, since a second call would turn the first window's handlers to the
  // new form and controls.
  state.form = &form;
  state.c = build(form);
  connect(state);
}

}  // namespace bulk::ui
