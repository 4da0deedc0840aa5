#pragma once

#include <cstdint>

namespace platform::docview {
class OfficeFrame;
}

// The reading position of a book shown as a Word document. Office documents
// are shown read-only as PDF, with no Word selection to set or read: going
// to a position does nothing and the position is always 0, so a window that
// restores it opens such a book at its start.
namespace Modtree3 {

void gotoWordPos(platform::docview::OfficeFrame& control, std::int32_t pos);
std::int32_t getWordPos(platform::docview::OfficeFrame& control);

}  // namespace Modtree3
