#pragma once

#include <QDialog>
#include <QString>

#include "platform/registry/registry.h"

class QLabel;
class QPushButton;

namespace toolkit {

class PictureBox;

// The about box of both programs, shown modally: the program's title and
// version, the release, the maker and a contact address over a random
// wallpaper with two decoration pictures and a rounded frame.
class programAbout : public QDialog {
 public:
  explicit programAbout(QWidget* parent = nullptr);
  ~programAbout() override;

  // Starts the desktop's system-information program, the first of the
  // installed applications listed as a system monitor; where there is none
  // or it cannot be started, tells that it is unavailable.
  void StartSysInfo();

  // Reads the value `valueName` of the key `keyName` under `keyRoot` as text
  // into `value`: a string as it is, a double word as "&h" and its eight hex
  // digits. False, with `value` emptied, when the key or the value is
  // missing or cannot be read.
  static bool GetKeyValue(platform::registry::Root keyRoot, const QString& keyName,
                          const QString& valueName, QString& value);

 private:
  void load();

  PictureBox* m_surface;
  QLabel* m_lblTitle;
  QLabel* m_lblVersion;
  QLabel* m_labelDesigner;
  QLabel* m_lblDescription;
  QLabel* m_lblDisclaimer;
  QPushButton* m_cmdOK;
  QPushButton* m_cmdSysInfo;
};

}  // namespace toolkit
