#pragma once

#include <QBrush>
#include <cstdint>

// Backgrounds painted with the built-in pictures.
namespace Moddrawback {

// Built-in pictures below this id are not asked for by id: a random
// background picture is taken instead.
inline constexpr std::int32_t kFirstPicBrushID = 201;

// A brush that tiles the built-in picture `id` (a random background picture
// for an id below 201) at its own size, drawn by the fitting rule on black;
// Qt::NoBrush when the picture cannot be had.
QBrush createPicBrush(std::int32_t id);

}  // namespace Moddrawback
