/*
 * Keeps one message dialog for reuse, runs it modally and returns the answer given. Message,
 * title, style and colour have to be set before showModal, because load turns them into texts and
 * visible buttons just before the dialog runs. A button stores its answer and ends the loop;
 * unload then clears the message and title but leaves style and colour as they were.
 */
#include "toolkit/form_msg.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include "platform/window_services/prompter.h"
#include "toolkit/form_basics.h"
#include "toolkit/main_window.h"
#include "toolkit/mod_public_wallpaper.h"

namespace toolkit {
namespace {

// Becomes null by itself when the dialog is destroyed elsewhere, for instance with its owner, and
// instance then makes a new one.
QPointer<FormMsg> g_instance;

void deleteInstance() {
  delete g_instance.data();
}

}  // namespace

FormMsg& FormMsg::instance() {
  // The routine is registered once per process, however often the dialog is made anew.
  static bool deletedAtExit = false;
  if (!deletedAtExit) {
    // Widgets must go before the application object does.
    qAddPostRoutine(deleteInstance);
    deletedAtExit = true;
  }
  if (!g_instance) g_instance = new FormMsg;
  return *g_instance;
}

FormMsg::FormMsg() {
  setObjectName(QStringLiteral("FormMsg"));
  form::makeFixedDialog(*this);
  form::setFixedSizeTwips(*this, 7455, 2505);
  form::setBackColor(*this, 0x00FFFFC0);
  setFont(form::font(QStringLiteral("Tahoma"), 10.5));
  // Kept so that load can return to it when the main window offers no icon.
  m_ownIcon = windowIcon();

  m_label1 = form::addControl<QLabel>(*this, QStringLiteral("Label1"), 180, 210, 6975, 1455);
  form::dressLabel(*m_label1, {.font = form::font(QStringLiteral("Tahoma"), 12),
                               .backColor = 0x00FFC0C0,
                               .singleBorder = true,
                               .wordWrap = true});
  m_command1 =
      form::addControl<QPushButton>(*this, QStringLiteral("Command1"), 2490, 1860, 1365, 435);
  m_command1->setText(QStringLiteral("&OK"));
  m_command1->setFont(form::font(QStringLiteral("Tahoma"), 12));
  m_command2 =
      form::addControl<QPushButton>(*this, QStringLiteral("Command2"), 4500, 1830, 1095, 465);
  m_command2->setText(QStringLiteral("&Cancel"));
  m_command2->hide();
  m_command3 =
      form::addControl<QPushButton>(*this, QStringLiteral("Command3"), 5760, 1830, 1095, 465);
  m_command3->setText(QStringLiteral("&Cancel"));
  m_command3->setFont(form::font(QStringLiteral("Tahoma"), 12));
  m_command3->hide();
  // Each button has a fixed code whatever its text: Command1 answers vbYes even when it reads
  // "&OK", and Command2 vbNo even when it reads "&Cancel".
  connect(m_command1, &QPushButton::clicked, this, [this] { answer(platform::ui::vbYes); });
  connect(m_command2, &QPushButton::clicked, this, [this] { answer(platform::ui::vbNo); });
  connect(m_command3, &QPushButton::clicked, this, [this] { answer(platform::ui::vbCancel); });
}

std::int32_t FormMsg::showModal(QWidget* owner) {
  const Qt::WindowFlags flags = windowFlags();
  // The flags are passed along because setParent without them would turn the dialog into a plain
  // child widget inside the owner.
  if (owner) setParent(owner->window(), flags);
  load();
  form::centreOnOwner(*this, owner);
  // A close without a button is a "&Cancel" (a "&No" where there is none),
  // never an earlier answer.
  m_msgRet =
      m_msgStyle == platform::ui::vbYesNoCancel ? platform::ui::vbCancel : platform::ui::vbNo;
  // The owner may be destroyed while exec runs events, taking this dialog with it; after that no
  // member may be touched.
  QPointer<FormMsg> self(this);
  // The result of exec is not used: closing by the title bar gives 0, while m_msgRet still holds
  // the answer preset above.
  exec();
  if (!self) return platform::ui::vbNo;
  unload();
  // Without a parent again, the dialog outlives this owner and can serve the next.
  if (owner) setParent(nullptr, flags);
  return m_msgRet;
}

void FormMsg::load() {
  const MainWindow* main = mainForm();
  const auto mainIcon = main ? main->icon() : std::nullopt;
  setWindowIcon(mainIcon ? *mainIcon : m_ownIcon);
  form::setForeColor(*m_label1, m_msgColor);
  ModPublic::setFormWallPaper(*this, 0);
  setWindowTitle(m_title.isEmpty() ? QStringLiteral("Information") : m_title);
  m_label1->setText(m_msg);
  // A question shows the answers it asks for, each with its access key.
  const bool yesNo =
      m_msgStyle == platform::ui::vbYesNo || m_msgStyle == platform::ui::vbYesNoCancel;
  // vbYesNoCancel shows all three buttons, vbYesNo the first two, vbOKCancel the first two as
  // "&OK" and "&Cancel", and other styles "&OK" alone.
  m_command1->setText(yesNo ? QStringLiteral("&Yes") : QStringLiteral("&OK"));
  m_command2->setText(yesNo ? QStringLiteral("&No") : QStringLiteral("&Cancel"));
  m_command2->setVisible(yesNo || m_msgStyle == platform::ui::vbOKCancel);
  m_command3->setVisible(m_msgStyle == platform::ui::vbYesNoCancel);
  m_command1->setFocus();
}

void FormMsg::unload() {
  m_msg.clear();
  m_title.clear();
}

void FormMsg::answer(std::int32_t ret) {
  // Stored before done, which ends the exec that showModal is waiting in.
  m_msgRet = ret;
  done(ret);
}

void FormMsg::keyPressEvent(QKeyEvent* event) {
  // QDialog would close on Escape. Taking the key here keeps the dialog open, and accepting it
  // stops it from travelling on to a parent.
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace toolkit
