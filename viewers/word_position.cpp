#include "viewers/word_position.h"

namespace Modtree3 {

void gotoWordPos(platform::docview::OfficeFrame& control, std::int32_t pos) {
  (void)control, (void)pos;
}

std::int32_t getWordPos(platform::docview::OfficeFrame& control) {
  (void)control;
  return 0;
}

}  // namespace Modtree3
