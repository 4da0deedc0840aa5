/*
 * Shows the modal dialogs behind the Prompter interface and turns their results into plain values.
 * The message box, the file dialogs and the font dialog with colour are built first and then run
 * by runOwned, which copes with the parent window being destroyed during the nested event loop.
 * The input box, the plain font dialog and the colour dialog use Qt's static functions instead. A
 * cancelled dialog comes back as an empty string, an empty list or nullopt, while a message box
 * always yields a number, falling back to the style's default answer.
 */
#include "platform/widgets/qt_prompter.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace platform::ui {
namespace {

// Carries the VB answer on each button: makeMessageBox writes it and answerOf reads it back, so
// both must use this name.
const char* const kAnswerProperty = "vbAnswer";

// A modal dialog comes first, so that a dialog opened from it is stacked on it and not on the
// window it blocks. The result is null when no window of the program is active, and the new dialog
// then has no parent.
QWidget* owner() {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  return QApplication::activeWindow();
}

QString titleOr(const QString& title) {
  return title.isEmpty() ? QApplication::applicationDisplayName() : title;
}

QMessageBox::Icon iconOf(int style) {
  // The icon is one code within these bits, not a set of flags, so the masked value is compared as
  // a whole.
  switch (style & 0x70) {
    case vbCritical:
      return QMessageBox::Critical;
    case vbQuestion:
      return QMessageBox::Question;
    case vbExclamation:
      return QMessageBox::Warning;
    case vbInformation:
      return QMessageBox::Information;
    default:
      return QMessageBox::NoIcon;
  }
}

struct ButtonOf {
  int answer;
  QMessageBox::StandardButton button;
};

// The order of each list matters: makeMessageBox picks the default button by its position here.
QList<ButtonOf> buttonSet(int style) {
  switch (style & 7) {
    case vbOKCancel:
      return {{vbOK, QMessageBox::Ok}, {vbCancel, QMessageBox::Cancel}};
    case vbAbortRetryIgnore:
      return {{vbAbort, QMessageBox::Abort},
              {vbRetry, QMessageBox::Retry},
              {vbIgnore, QMessageBox::Ignore}};
    case vbYesNoCancel:
      return {{vbYes, QMessageBox::Yes}, {vbNo, QMessageBox::No}, {vbCancel, QMessageBox::Cancel}};
    case vbYesNo:
      return {{vbYes, QMessageBox::Yes}, {vbNo, QMessageBox::No}};
    case vbRetryCancel:
      return {{vbRetry, QMessageBox::Retry}, {vbCancel, QMessageBox::Cancel}};
    // Every other value gives a lone OK button, so the list is never empty and its first entry can
    // be used without a check.
    default:
      return {{vbOK, QMessageBox::Ok}};
  }
}

// Paths in the dialog's starting place: a folder opens as it is; a file (or a
// name not on disk) opens its folder with the name filled in.
void startAt(QFileDialog& dialog, const QString& initialPath) {
  if (initialPath.isEmpty()) return;
  const QFileInfo info(initialPath);
  if (info.isDir()) {
    dialog.setDirectory(initialPath);
    return;
  }
  // The folder is set before the name, so that the bare file name is taken as one inside it.
  dialog.setDirectory(info.absolutePath());
  dialog.selectFile(info.fileName());
}

// Runs a dialog made with the active window as its parent, which owns it: a
// window closed while the dialog runs takes the dialog with it, and the run
// answers `gone`. Otherwise `read` takes the answer from the dialog and the
// exec() result, and the dialog is deleted here.
template <typename Dialog, typename Read, typename Answer>
Answer runOwned(Dialog* made, Read read, Answer gone) {
  const QPointer<Dialog> dialog(made);
  const int result = dialog->exec();
  // The pointer turns null when the parent has deleted the dialog during exec(). This must be
  // tested before the dialog is touched; `read` is not called in that case.
  if (dialog.isNull()) return gone;
  // The answer is a value of its own, taken before the dialog is deleted, so `read` must not hand
  // out anything that points into the dialog.
  Answer answer = read(*dialog, result);
  delete dialog.data();
  return answer;
}

QStringList runFileDialog(FileDialogKind kind, const QString& title, const QString& filter,
                          const QString& initialPath) {
  return runOwned(
      makeFileDialog(kind, title, filter, initialPath, owner()),
      [](QFileDialog& dialog, int result) {
        // The result decides, not the list: selectedFiles() can name something, such as the
        // current folder, even after a cancel.
        return result == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
      },
      QStringList());
}

// The font dialog of the programs offers the text colour among its effects,
// which Qt's font dialog has not: it is embedded with a colour button below.
class FontAndColorDialog : public QDialog {
 public:
  FontAndColorDialog(const QString& title, const FontChoice& initial, QWidget* parent)
      : QDialog(parent), m_color(initial.color) {
    setWindowTitle(title);
    m_fonts = new QFontDialog(initial.font, this);
    // The embedded dialog gives up its own buttons, as the outer OK and Cancel decide for font and
    // colour together. A native dialog could not be placed inside another widget.
    m_fonts->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    // A dialog is a window of its own even with a parent; this flag makes it an ordinary child
    // that the layout can hold.
    m_fonts->setWindowFlags(Qt::Widget);
    m_colorButton = new QPushButton(QApplication::translate("QtPrompter", "Colour..."), this);
    m_colorButton->setObjectName(QStringLiteral("colorButton"));
    // Needs the button to exist already, since it sets the icon on it.
    showColor();
    QObject::connect(m_colorButton, &QPushButton::clicked, this, [this] { pickColor(); });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QObject::connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_fonts);
    layout->addWidget(m_colorButton, 0, Qt::AlignLeft);
    layout->addWidget(buttons);
  }

  // The colour is still invalid when the initial one was and none was picked; the black used for
  // the swatch and the colour dialog is not reported as a choice.
  FontChoice choice() const { return {m_fonts->currentFont(), m_color}; }

 private:
  void pickColor() {
    const QColor c = QColorDialog::getColor(m_color.isValid() ? m_color : QColor(Qt::black), this);
    // An invalid colour means the colour dialog was cancelled; the earlier colour stays.
    if (!c.isValid()) return;
    m_color = c;
    showColor();
  }

  void showColor() {
    QPixmap swatch(16, 16);
    swatch.fill(m_color.isValid() ? m_color : QColor(Qt::black));
    m_colorButton->setIcon(QIcon(swatch));
  }

  QFontDialog* m_fonts;
  QPushButton* m_colorButton;
  QColor m_color;
};

}  // namespace

QMessageBox* makeMessageBox(const QString& prompt, int style, const QString& title,
                            QWidget* parent) {
  auto* box = new QMessageBox(iconOf(style), titleOr(title), prompt, QMessageBox::NoButton, parent);
  const QList<ButtonOf> set = buttonSet(style);
  for (const ButtonOf& b : set) {
    QPushButton* button = box->addButton(b.button);
    button->setProperty(kAnswerProperty, b.answer);
  }
  // Bits 8 and 9 hold the zero-based position of the default button: vbYesNo with 0x100 gives 1,
  // the No button. A position beyond the set, such as 2 with these two buttons, falls back to the
  // first.
  const int defaultIndex = (style & 0x300) >> 8;
  const ButtonOf& chosen = defaultIndex < set.size() ? set[defaultIndex] : set.first();
  box->setDefaultButton(chosen.button);
  return box;
}

int answerOf(const QMessageBox& box, int style) {
  const QAbstractButton* clicked = box.clickedButton();
  if (clicked) {
    const QVariant answer = clicked->property(kAnswerProperty);
    if (answer.isValid()) return answer.toInt();
  }
  // Reached when no button was clicked or the clicked one carries no answer. msgBox gives the same
  // value when the box is destroyed along with its parent.
  return defaultAnswer(style);
}

QFileDialog* makeFileDialog(FileDialogKind kind, const QString& title, const QString& vbFilter,
                            const QString& initialPath, QWidget* parent) {
  auto* dialog = new QFileDialog(parent, title);
  switch (kind) {
    case FileDialogKind::Open:
      dialog->setFileMode(QFileDialog::ExistingFile);
      break;
    case FileDialogKind::OpenMany:
      dialog->setFileMode(QFileDialog::ExistingFiles);
      break;
    case FileDialogKind::Save:
      dialog->setAcceptMode(QFileDialog::AcceptSave);
      dialog->setFileMode(QFileDialog::AnyFile);
      // An existing file is returned without a question, so a caller that wants a confirmation has
      // to ask for it.
      dialog->setOption(QFileDialog::DontConfirmOverwrite);
      break;
    case FileDialogKind::Folder:
      dialog->setFileMode(QFileDialog::Directory);
      dialog->setOption(QFileDialog::ShowDirsOnly);
      break;
  }
  if (kind != FileDialogKind::Folder && !vbFilter.isEmpty()) {
    dialog->setNameFilter(qtFilterFromVb(vbFilter));
  }
  startAt(*dialog, initialPath);
  return dialog;
}

int QtPrompter::msgBox(const QString& prompt, int style, const QString& title) {
  return runOwned(
      makeMessageBox(prompt, style, title, owner()),
      [style](const QMessageBox& box, int) { return answerOf(box, style); }, defaultAnswer(style));
}

QString QtPrompter::inputBox(const QString& prompt, const QString& title,
                             const QString& defaultText) {
  bool ok = false;
  const QString text =
      QInputDialog::getText(owner(), titleOr(title), prompt, QLineEdit::Normal, defaultText, &ok);
  // A cancel gives a null string; callers testing isEmpty() cannot tell it from an entry accepted
  // empty.
  return ok ? text : QString();
}

QString QtPrompter::openFile(const QString& title, const QString& filter,
                             const QString& initialPath) {
  // value(0) gives an empty string for the empty list of a cancelled dialog, where indexing would
  // be out of range.
  return runFileDialog(FileDialogKind::Open, title, filter, initialPath).value(0);
}

QStringList QtPrompter::openFiles(const QString& title, const QString& filter,
                                  const QString& initialPath) {
  return runFileDialog(FileDialogKind::OpenMany, title, filter, initialPath);
}

QString QtPrompter::saveFile(const QString& title, const QString& filter,
                             const QString& initialPath) {
  return runFileDialog(FileDialogKind::Save, title, filter, initialPath).value(0);
}

QString QtPrompter::chooseFolder(const QString& title, const QString& initialPath) {
  return runFileDialog(FileDialogKind::Folder, title, QString(), initialPath).value(0);
}

std::optional<QColor> QtPrompter::chooseColor(const QColor& initial) {
  return chooseColorTitled(QString(), initial);
}

std::optional<QFont> QtPrompter::chooseFont(const QFont& initial) {
  bool ok = false;
  const QFont font = QFontDialog::getFont(&ok, initial, owner());
  // getFont() returns the initial font on cancel, so only `ok` tells a cancel from a choice.
  if (!ok) return std::nullopt;
  return font;
}

std::optional<QColor> QtPrompter::chooseColorTitled(const QString& title, const QColor& initial) {
  const QColor color = QColorDialog::getColor(initial, owner(), title);
  if (!color.isValid()) return std::nullopt;
  return color;
}

std::optional<FontChoice> QtPrompter::chooseFontWithColor(const QString& title,
                                                          const FontChoice& initial) {
  return runOwned(
      new FontAndColorDialog(titleOr(title), initial, owner()),
      [](const FontAndColorDialog& dialog, int result) -> std::optional<FontChoice> {
        if (result != QDialog::Accepted) return std::nullopt;
        return dialog.choice();
      },
      std::optional<FontChoice>());
}

}  // namespace platform::ui
