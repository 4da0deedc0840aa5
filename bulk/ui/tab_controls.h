#pragma once

#include <QAnyStringView>
#include <QString>
#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace bulk::ui {

class BulkForm;

// The controls the tabs put on their pages, placed in twips from the page's
// top left; each carries the object name its tab's commands and the tests
// find it by.
namespace tab {

// A text box with its label to the left; the label takes `labelWidth` and is
// named `labelName` ("Label" and the box's name when none is given).
QLineEdit* textBox(BulkForm& form, int tab, QAnyStringView name, QAnyStringView label,
                   QAnyStringView value, int left, int top, int labelWidth = 1000, int width = 1000,
                   QAnyStringView labelName = {});
QCheckBox* checkBox(BulkForm& form, int tab, QAnyStringView name, QAnyStringView caption,
                    bool checked, int left, int top, int width = 1500);
QPushButton* button(BulkForm& form, int tab, QAnyStringView name, QAnyStringView caption,
                    QAnyStringView toolTip, int left, int top, int width = 1600);
// A click on `button` runs `command` unless the window is busy.
void onClick(BulkForm& form, QPushButton* button, const std::function<void()>& command);
// The text of a control in the library window and in the file window.
QString pick(bool library, const char* inLibrary, const char* inFiles);
// "Inc SubClass" or "Inc subPath".
QString lowerLevels(bool library);
// The text of a box with leading and trailing blanks removed.
QString trimmed(const QLineEdit* box);

}  // namespace tab
}  // namespace bulk::ui
