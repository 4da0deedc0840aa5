/*
 * Moves a window's place to and from the shared settings object `cini`, selecting the section
 * before each transfer.
 */
#include "study/ui/window_place.h"

#include <QString>
#include <QWidget>
#include <exception>

#include "foundation/c_inifile.h"

namespace study {
namespace {

// In twips, for width and height alike: 200 pixels at 96 dpi.
constexpr int kMinSizeTwips = 3000;

}  // namespace

void restoreWindowPlace(QWidget& window, const QString& section) {
  if (!cini) return;
  cini->setSection(section);
  cini->LoadFormPosition(&window, kMinSizeTwips, kMinSizeTwips);
}

void saveWindowPlace(QWidget& window, const QString& section) {
  try {
    if (cini) {
      cini->setSection(section);
      cini->SaveFormPosition(&window);
    }
  } catch (const std::exception&) {
    // the place saved last time stays
  }
}

}  // namespace study
