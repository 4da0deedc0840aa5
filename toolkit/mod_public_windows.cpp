#include "toolkit/mod_public_windows.h"

#include <QFileInfo>
#include <QFont>
#include <QListWidget>

#include "foundation/mod_ini.h"
#include "foundation/spaces.h"
#include "platform/locations.h"
#include "platform/ui/prompter.h"
#include "platform/ui/window_id.h"
#include "toolkit/form_basics.h"

namespace ModPublic {

std::int16_t hiWord(std::int32_t value) {
  return static_cast<std::int16_t>(static_cast<std::uint32_t>(value) >> 16);
}

std::int16_t loWord(std::int32_t value) {
  return static_cast<std::int16_t>(static_cast<std::uint32_t>(value) & 0xFFFF);
}

void listboxSelectAll(QListWidget& list, bool flag) {
  for (int i = 0; i < list.count(); ++i) list.item(i)->setSelected(flag);
}

void setLabelBackColor(QWidget& label, platform::ui::ColorRef color) {
  toolkit::form::setBackColor(label, color);
}

void setFontFromRec(QFont& font, const Modini::fontRec& rec) {
  if (rec.name.isEmpty()) return;
  font.setFamily(rec.name);
  if (rec.size <= 0) return;
  font.setPointSizeF(rec.size);
  font.setBold(rec.bold != 0);
  font.setStrikeOut(rec.strikethrough != 0);
  font.setUnderline(rec.underline != 0);
  font.setItalic(rec.italic != 0);
}

QString findAppFile(const QString& fileName) {
  const QString name = foundation::trimSpaces(fileName);
  if (name.isEmpty()) return {};
  if (QFileInfo(name).isFile()) return name;
  const QString inAppFolder = platform::locations::appPath() + QFileInfo(name).fileName();
  return QFileInfo(inAppFolder).isFile() ? inAppFolder : QString();
}

void showMsgBox(QWidget* owner, const QString& msg, const QString& title,
                platform::ui::ColorRef color) {
  platform::ui::prompter().ownMsgBox(platform::ui::windowId(owner), msg, title, color,
                                     platform::ui::vbOKOnly);
}

std::int32_t askMsgBox(const QString& msg, std::int32_t style, const QString& title,
                       platform::ui::ColorRef color, QWidget* owner) {
  return platform::ui::prompter().ownMsgBox(platform::ui::windowId(owner), msg, title, color,
                                            style);
}

}  // namespace ModPublic
