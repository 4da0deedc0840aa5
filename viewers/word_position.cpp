/*
 * Packs a page and a height into one number and unpacks it again, so a reading position can be
 * stored and later restored.
 */
#include "viewers/word_position.h"

#include <algorithm>
#include <cmath>

#include "platform/docview/office_frame.h"
#include "platform/docview/pdf_control.h"

namespace Modtree3 {

namespace {

using PagePoint = platform::docview::PdfControl::PagePoint;

constexpr std::int32_t kPlacesPerPage = 1 << 16;
// This is 32767; with the greatest height, 32767 * 65536 + 65535 is exactly INT32_MAX, so packing
// cannot overflow.
constexpr std::int32_t kLastPage = INT32_MAX / kPlacesPerPage;

PagePoint placeOf(std::int32_t pos) {
  if (pos < 0) return {};
  // For example, 131172 gives page 2 and height 100.
  return {pos / kPlacesPerPage, QPointF(0, pos % kPlacesPerPage)};
}

std::int32_t positionOf(const PagePoint& place) {
  const std::int32_t page = std::clamp(place.page, 0, kLastPage);
  // Clamping keeps the height from spilling into the page part.
  const auto height = static_cast<std::int32_t>(
      std::clamp(std::lround(place.point.y()), 0L, long{kPlacesPerPage - 1}));
  return page * kPlacesPerPage + height;
}

}  // namespace

void gotoWordPos(platform::docview::OfficeFrame& control, std::int32_t pos) {
  control.pdfView()->showPlace(placeOf(pos));
}

std::int32_t getWordPos(platform::docview::OfficeFrame& control) {
  const std::optional<PagePoint> place = control.pdfView()->placeShown();
  return place ? positionOf(*place) : 0;
}

}  // namespace Modtree3
