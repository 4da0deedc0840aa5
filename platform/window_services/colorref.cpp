#include "platform/window_services/colorref.h"

#include <QGuiApplication>
#include <QPalette>
#include <array>

namespace platform::ui {
namespace {

struct SystemColour {
  QPalette::ColorGroup group;
  QPalette::ColorRole role;
};

// The Windows system colours 0 (COLOR_SCROLLBAR) to 24 (COLOR_INFOBK), by
// the palette role that plays the same part in a Qt window.
constexpr std::array<SystemColour, 25> kSystemColours = {{
    {QPalette::Active, QPalette::Button},           // scroll bar
    {QPalette::Active, QPalette::Window},           // desktop
    {QPalette::Active, QPalette::Highlight},        // active caption
    {QPalette::Inactive, QPalette::Window},         // inactive caption
    {QPalette::Active, QPalette::Window},           // menu
    {QPalette::Active, QPalette::Base},             // window background
    {QPalette::Active, QPalette::Shadow},           // window frame
    {QPalette::Active, QPalette::WindowText},       // menu text
    {QPalette::Active, QPalette::Text},             // window text
    {QPalette::Active, QPalette::HighlightedText},  // caption text
    {QPalette::Active, QPalette::Window},           // active border
    {QPalette::Inactive, QPalette::Window},         // inactive border
    {QPalette::Active, QPalette::Dark},             // application workspace
    {QPalette::Active, QPalette::Highlight},        // highlight
    {QPalette::Active, QPalette::HighlightedText},  // highlighted text
    {QPalette::Active, QPalette::Button},           // button face
    {QPalette::Active, QPalette::Mid},              // button shadow
    {QPalette::Disabled, QPalette::Text},           // grey text
    {QPalette::Active, QPalette::ButtonText},       // button text
    {QPalette::Inactive, QPalette::WindowText},     // inactive caption text
    {QPalette::Active, QPalette::Light},            // button highlight
    {QPalette::Active, QPalette::Shadow},           // 3-D dark shadow
    {QPalette::Active, QPalette::Midlight},         // 3-D light
    {QPalette::Active, QPalette::ToolTipText},      // tooltip text
    {QPalette::Active, QPalette::ToolTipBase},      // tooltip background
}};

constexpr std::uint32_t kSystemColourBit = 0x80000000u;

}  // namespace

QColor colorFromColorRef(ColorRef ref) {
  if (ref == kColorNotSet) return {};
  const auto v = static_cast<std::uint32_t>(ref);
  return QColor(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF),
                static_cast<int>((v >> 16) & 0xFF));
}

ColorRef colorRefFromColor(const QColor& color) {
  if (!color.isValid()) return kColorNotSet;
  const QColor rgb = color.toRgb();
  return static_cast<ColorRef>(static_cast<std::uint32_t>(rgb.red()) |
                               (static_cast<std::uint32_t>(rgb.green()) << 8) |
                               (static_cast<std::uint32_t>(rgb.blue()) << 16));
}

QColor colorFromOle(ColorRef ole) {
  const auto v = static_cast<std::uint32_t>(ole);
  if ((v & kSystemColourBit) == 0) return colorFromColorRef(ole);
  const std::uint32_t index = v & ~kSystemColourBit;
  if (index >= kSystemColours.size()) return {};
  const SystemColour& c = kSystemColours[index];
  return QGuiApplication::palette().color(c.group, c.role);
}

}  // namespace platform::ui
