/*
 * Creates the captioned boxes, check boxes and buttons of the tab pages, each with its start
 * values, and routes clicks through the form's runCommand. The small text helpers choose between
 * the wording of the two windows and read boxes trimmed.
 */
#include "bulk/ui/tab_controls.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "bulk/ui/bulk_form.h"
#include "toolkit/form_basics.h"

namespace bulk::ui::tab {
namespace {

constexpr int kRowHeight = 315;

}  // namespace

QLineEdit* textBox(BulkForm& form, int tab, QAnyStringView name, QAnyStringView label,
                   QAnyStringView value, int left, int top, int labelWidth, int width,
                   QAnyStringView labelName) {
  QWidget& page = form.tabPage(tab);
  // Without a name of its own the caption takes one from the box, such as "LabelText2" for
  // "Text2".
  const QString captionName =
      labelName.isEmpty() ? QStringLiteral("Label") + name.toString() : labelName.toString();
  // The caption sits 30 twips lower than its box, which starts where the caption's width ends.
  auto* caption =
      toolkit::form::addControl<QLabel>(page, captionName, left, top + 30, labelWidth, kRowHeight);
  caption->setText(label.toString());
  auto* box = toolkit::form::addControl<QLineEdit>(page, name.toString(), left + labelWidth, top,
                                                   width, kRowHeight);
  box->setText(value.toString());
  return box;
}

QCheckBox* checkBox(BulkForm& form, int tab, QAnyStringView name, QAnyStringView caption,
                    bool checked, int left, int top, int width) {
  auto* box = toolkit::form::addControl<QCheckBox>(form.tabPage(tab), name.toString(), left, top,
                                                   width, kRowHeight);
  box->setText(caption.toString());
  box->setChecked(checked);
  return box;
}

QPushButton* button(BulkForm& form, int tab, QAnyStringView name, QAnyStringView caption,
                    QAnyStringView toolTip, int left, int top, int width) {
  auto* button = toolkit::form::addControl<QPushButton>(form.tabPage(tab), name.toString(), left,
                                                        top, width, kRowHeight);
  button->setText(caption.toString());
  button->setToolTip(toolTip.toString());
  return button;
}

void onClick(BulkForm& form, QPushButton* button, const std::function<void()>& command) {
  // The form is the connection's context, so Qt drops the connection when the form is destroyed.
  // `command` is copied into the handler, but whatever it refers to must still exist at the click.
  QObject::connect(button, &QPushButton::clicked, &form,
                   [&form, command] { form.runCommand(command); });
}

QString pick(bool library, const char* inLibrary, const char* inFiles) {
  return QString::fromUtf8(library ? inLibrary : inFiles);
}

QString lowerLevels(bool library) {
  return pick(library, "Inc SubClass", "Inc subPath");
}

QString trimmed(const QLineEdit* box) {
  // A missing box reads as empty text, so callers need no null test.
  return box == nullptr ? QString() : box->text().trimmed();
}

}  // namespace bulk::ui::tab
