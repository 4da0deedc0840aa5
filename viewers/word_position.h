#pragma once

#include <cstdint>

namespace platform::docview {
class OfficeFrame;
}

// The reading position of a book shown in the Office frame, which shows the
// document converted to PDF. The position is the place at the top of the
// view, kept in the one 32-bit number that a text book's caret position
// also uses: the page (from 0) times 65,536 plus the height on that page in
// whole points (at most 65,535; a page is at most 14,400 points high). A
// position of 0 is the document's start.
namespace Modtree3 {

// Brings the place `pos` names to the top of the frame's view; a page
// beyond the last goes to the last, a negative position to the start.
// Nothing happens while the frame shows no document.
void gotoWordPos(platform::docview::OfficeFrame& control, std::int32_t pos);
// The place at the top of the frame's view; 0 while it shows no document.
std::int32_t getWordPos(platform::docview::OfficeFrame& control);

}  // namespace Modtree3
