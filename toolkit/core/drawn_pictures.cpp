#include "toolkit/core/drawn_pictures.h"

#include "toolkit/core/picture_canvas.h"

#include <QColor>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace toolkit::pictures {
namespace {

constexpr double kTau = 6.283185307179586;

// SplitMix64: its whole state is the seed, so a picture depends on its
// number alone and never on the program's random generator.
class Seeded {
 public:
  explicit Seeded(quint64 seed) : m_state(seed) {}
  quint64 next() {
    quint64 z = (m_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  double unit() { return static_cast<double>(next() >> 11) / 9007199254740992.0; }
  double between(double lo, double hi) { return lo + (hi - lo) * unit(); }
  int below(int n) { return static_cast<int>(next() % static_cast<quint64>(n)); }
  bool chance(double p) { return unit() < p; }

 private:
  quint64 m_state;
};

// Distinct seeds for the kinds of picture, so that background 5 and
// texture 5 do not share their choices.
enum class Kind : quint64 { Background = 1, Texture = 2, Window = 3 };
quint64 seedOf(Kind kind, int index) {
  return (static_cast<quint64>(kind) << 40) ^ (static_cast<quint64>(index) * 0x100000001B3ull);
}

double fract(double v) {
  return v - std::floor(v);
}
double smoothstep(double lo, double hi, double v) {
  const double t = std::clamp((v - lo) / (hi - lo), 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

struct Rgb {
  double r = 0, g = 0, b = 0;
};
Rgb rgbOf(const QColor& c) {
  return {c.redF() * 255, c.greenF() * 255, c.blueF() * 255};
}
Rgb hsl(double h, double s, double l) {
  return rgbOf(QColor::fromHslF(static_cast<float>(fract(h)),
                                static_cast<float>(std::clamp(s, 0.0, 1.0)),
                                static_cast<float>(std::clamp(l, 0.0, 1.0))));
}
Rgb mix(Rgb a, Rgb b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgb scaled(Rgb c, double f) {
  return {c.r * f, c.g * f, c.b * f};
}
QRgb packed(Rgb c) {
  const auto channel = [](double v) { return static_cast<int>(std::clamp(v + 0.5, 0.0, 255.0)); };
  return qRgb(channel(c.r), channel(c.g), channel(c.b));
}
QColor colourOf(Rgb c, int alpha = 255) {
  const QRgb p = packed(c);
  return QColor(qRed(p), qGreen(p), qBlue(p), alpha);
}

// Sets every pixel of `image` (32 bits a pixel) to colour(x, y).
template <typename Colour>
void fillPixels(QImage& image, Colour colour) {
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) line[x] = packed(colour(x, y));
  }
}

// The values f(0) .. f(length - 1): what a pattern works out once per
// column or row instead of once per pixel.
template <typename F>
std::vector<double> tabulated(int length, F f) {
  std::vector<double> values(static_cast<size_t>(length));
  for (int i = 0; i < length; ++i) values[static_cast<size_t>(i)] = f(i);
  return values;
}

// sin(2π × turns) from a table, for patterns that need one for every pixel.
double sineOfTurns(double turns) {
  constexpr int kEntries = 4096;
  static const std::vector<double> table =
      tabulated(kEntries + 1, [](int i) { return std::sin(kTau * i / kEntries); });
  const double at = fract(turns) * kEntries;
  const int i = static_cast<int>(at);
  return table[static_cast<size_t>(i)] +
         (table[static_cast<size_t>(i) + 1] - table[static_cast<size_t>(i)]) * (at - i);
}

// The share of a pixel's centre within its cell, when `cells` cells span
// `length` pixels.
double cellShare(int pixel, int cells, int length) {
  return fract((pixel + 0.5) * cells / length);
}

// Smooth noise on a grid of cellsX by cellsY cells stretched over the whole
// picture; lattice points wrap, so the noise repeats with the picture.
class TileNoise {
 public:
  TileNoise(Seeded& random, QSize size, int cellsX, int cellsY)
      : m_cellsX(std::max(1, cellsX)),
        m_columns(steps(size.width(), m_cellsX)),
        m_rows(steps(size.height(), std::max(1, cellsY))),
        m_values(static_cast<size_t>(m_cellsX) * std::max(1, cellsY)) {
    for (double& v : m_values) v = random.unit();
  }
  // A value in [0, 1] at pixel (x, y).
  double at(int x, int y) const {
    const Step& c = m_columns[static_cast<size_t>(x)];
    const Step& r = m_rows[static_cast<size_t>(y)];
    const double top = lerp(value(c.from, r.from), value(c.to, r.from), c.weight);
    const double bottom = lerp(value(c.from, r.to), value(c.to, r.to), c.weight);
    return lerp(top, bottom, r.weight);
  }

 private:
  // Where a column (or row) lies between two lattice points.
  struct Step {
    int from, to;
    double weight;
  };
  static std::vector<Step> steps(int length, int cells) {
    std::vector<Step> out(static_cast<size_t>(length));
    for (int i = 0; i < length; ++i) {
      const double u = static_cast<double>(i) * cells / length;
      const int cell = static_cast<int>(u);
      out[static_cast<size_t>(i)] = {cell % cells, (cell + 1) % cells, smoothstep(0, 1, u - cell)};
    }
    return out;
  }
  static double lerp(double a, double b, double t) { return a + (b - a) * t; }
  double value(int i, int j) const { return m_values[static_cast<size_t>(j) * m_cellsX + i]; }

  int m_cellsX;
  std::vector<Step> m_columns, m_rows;
  std::vector<double> m_values;
};

// A plane wave with whole numbers of periods across and down the picture,
// so that it repeats with it.
struct Wave {
  int kx = 1, ky = 0;
  double phase = 0;
};

// A wave's values over a picture, kept per column and per row:
// cos(a + b) = cos a cos b - sin a sin b.
class WaveTable {
 public:
  WaveTable(const Wave& w, QSize s)
      : m_cosX(tabulated(s.width(), [&](int x) { return std::cos(kTau * w.kx * x / s.width()); })),
        m_sinX(tabulated(s.width(), [&](int x) { return std::sin(kTau * w.kx * x / s.width()); })),
        m_cosY(tabulated(s.height(),
                         [&](int y) { return std::cos(kTau * w.ky * y / s.height() + w.phase); })),
        m_sinY(tabulated(
            s.height(), [&](int y) { return std::sin(kTau * w.ky * y / s.height() + w.phase); })) {}
  // The cosine, in [-1, 1].
  double cosAt(int x, int y) const {
    const auto i = static_cast<size_t>(x), j = static_cast<size_t>(y);
    return m_cosX[i] * m_cosY[j] - m_sinX[i] * m_sinY[j];
  }
  // The wave in [0, 1].
  double at(int x, int y) const { return 0.5 + 0.5 * cosAt(x, y); }

 private:
  std::vector<double> m_cosX, m_sinX, m_cosY, m_sinY;
};
Wave randomWave(Seeded& r, int most) {
  Wave w{r.below(most + 1), r.below(most + 1), r.between(0, kTau)};
  if (w.kx == 0 && w.ky == 0) w.kx = 1;
  if (r.chance(0.5)) w.ky = -w.ky;
  return w;
}

// A stripe profile: 0 between stripes, 1 on them, with soft edges; `c` is
// a cosine in [-1, 1] and `width` the share of the period a stripe takes.
double stripe(double c, double width) {
  const double edge = std::cos(width * kTau / 2);
  return smoothstep(edge - 0.12, edge + 0.12, c);
}

// How many cells of about `cell` pixels fit `length` a whole number of times.
int cellsFor(int length, double cell) {
  return std::max(1, static_cast<int>(std::lround(length / cell)));
}

struct Palette {
  Rgb ground, accent, ink;
};

// Light, quiet colours for a background: the ground, a nearby accent a
// little darker and an ink for drawn shapes, all near one hue. A low
// discrepancy sequence in three dimensions spreads hue, saturation and
// lightness evenly over the set, so that no two grounds come close.
Palette calmPalette(int index, Seeded& r) {
  const double hue = fract(index * 0.8191725134 + 0.13);
  const double sat = 0.18 + 0.32 * fract(index * 0.6710436067 + 0.4);
  const double light = 0.75 + 0.17 * fract(index * 0.5497004779 + 0.2);
  const double accentHue = hue + r.between(-0.09, 0.09);
  return {hsl(hue, sat, light),
          hsl(accentHue, sat + r.between(-0.08, 0.1), light - r.between(0.05, 0.11)),
          hsl(hue + r.between(-0.15, 0.15), sat * 0.8, light - r.between(0.14, 0.22))};
}

// Richer colours for a texture: wood, stone, metal, fabric and moss tones.
Palette richPalette(Seeded& r) {
  struct Range {
    double hue, hueSpread, sat, light;
  };
  static constexpr std::array<Range, 8> kRanges{{{0.07, 0.03, 0.55, 0.42},
                                                 {0.09, 0.02, 0.35, 0.62},
                                                 {0.12, 0.02, 0.60, 0.55},
                                                 {0.58, 0.05, 0.12, 0.60},
                                                 {0.30, 0.06, 0.35, 0.42},
                                                 {0.98, 0.03, 0.45, 0.40},
                                                 {0.62, 0.06, 0.40, 0.45},
                                                 {0.45, 0.05, 0.30, 0.48}}};
  const Range& range = kRanges[r.below(static_cast<int>(kRanges.size()))];
  const double hue = range.hue + r.between(-range.hueSpread, range.hueSpread);
  const double sat = range.sat * r.between(0.8, 1.2);
  const double light = range.light + r.between(-0.06, 0.06);
  return {hsl(hue, sat, light + 0.12), hsl(hue + r.between(-0.03, 0.03), sat, light - 0.1),
          hsl(hue, sat * 0.9, light - 0.22)};
}

// A slow swell of light across the picture, one or two periods long.
struct Wash {
  WaveTable wave;
  double amount = 0;
  double at(int x, int y) const { return 1 + amount * (wave.at(x, y) - 0.5); }
};

// The patterns. Each draws a whole picture from a palette; all of them
// repeat with the picture, so that tiles meet without a seam.
struct Canvas {
  QImage& image;
  Seeded& random;
  const Palette& palette;
  QSize size() const { return image.size(); }
};

// Sets each pixel to the ground-to-accent blend t(x, y).
template <typename Share>
void blend(Canvas& c, Share share) {
  fillPixels(c.image,
             [&](int x, int y) { return mix(c.palette.ground, c.palette.accent, share(x, y)); });
}

// Lays the swell of light over the finished pattern, drawn shapes included.
void applyWash(QImage& image, const Wash& wash) {
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = line[x];
      line[x] =
          packed(scaled({double(qRed(p)), double(qGreen(p)), double(qBlue(p))}, wash.at(x, y)));
    }
  }
}

void paintWaves(Canvas& c) {
  const WaveTable a(randomWave(c.random, 2), c.size()), b(randomWave(c.random, 3), c.size());
  blend(c, [&](int x, int y) { return 0.6 * a.at(x, y) + 0.4 * b.at(x, y); });
}

// Stripes of `periods` repeats over `length` pixels, `width` of each period wide.
std::vector<double> stripeProfile(int length, int periods, double width) {
  return tabulated(length,
                   [&](int i) { return stripe(std::cos(kTau * periods * i / length), width); });
}

void paintGingham(Canvas& c) {
  const QSize s = c.size();
  const double cell = c.random.between(10, 32);
  const double width = c.random.between(0.3, 0.5);
  const auto across = stripeProfile(s.width(), cellsFor(s.width(), cell), width);
  const auto down = stripeProfile(s.height(), cellsFor(s.height(), cell), width);
  blend(c, [&](int x, int y) { return 0.5 * (across[x] + down[y]); });
}

// Threads both ways, as in linen: fine noise stretched along each axis.
void paintLinen(Canvas& c) {
  const QSize s = c.size();
  const TileNoise warp(c.random, s, cellsFor(s.width(), 2.5), cellsFor(s.height(), 30));
  const TileNoise weft(c.random, s, cellsFor(s.width(), 30), cellsFor(s.height(), 2.5));
  const double depth = c.random.between(0.6, 1.0);
  blend(c, [&](int x, int y) { return depth * (0.5 * warp.at(x, y) + 0.5 * weft.at(x, y)); });
}

// Gently wandering lines, as in the grain of pale wood.
void paintGrain(Canvas& c) {
  const QSize s = c.size();
  const bool across = c.random.chance(0.5);
  const int lines = cellsFor(across ? s.height() : s.width(), c.random.between(6, 16));
  const TileNoise bend(c.random, s, cellsFor(s.width(), 40), cellsFor(s.height(), 40));
  const double sway = c.random.between(1.5, 3.5);
  blend(c, [&](int x, int y) {
    const double along =
        across ? static_cast<double>(y) / s.height() : static_cast<double>(x) / s.width();
    const double t = 0.5 + 0.5 * sineOfTurns(lines * along + sway * bend.at(x, y));
    return t * t * t;
  });
}

void paintStripes(Canvas& c) {
  const QSize s = c.size();
  const double period = c.random.between(12, 36);
  const int nx = cellsFor(s.width(), period), ny = cellsFor(s.height(), period);
  const int sign = c.random.chance(0.5) ? 1 : -1;
  const double width = c.random.between(0.25, 0.5);
  const WaveTable diagonal(Wave{nx, sign * ny, 0}, s);
  blend(c, [&](int x, int y) { return stripe(diagonal.cosAt(x, y), width); });
}

// Bands of three widths both ways over each other, as in a plaid.
void paintPlaid(Canvas& c) {
  const QSize s = c.size();
  std::vector<double> across(static_cast<size_t>(s.width())), down(static_cast<size_t>(s.height()));
  const double base = c.random.between(40, 90);
  for (int band = 1; band <= 3; ++band) {
    const double width = c.random.between(0.08, 0.3), weight = c.random.between(0.2, 0.45);
    const auto addBand = [&](std::vector<double>& sum, int length) {
      const auto profile = stripeProfile(length, cellsFor(length, base / band), width);
      for (size_t i = 0; i < sum.size(); ++i) sum[i] += weight * profile[i];
    };
    addBand(across, s.width());
    addBand(down, s.height());
  }
  blend(c, [&](int x, int y) { return std::min(1.0, across[x] + down[y]); });
}

// Diamonds in two alternating tones.
void paintDiamonds(Canvas& c) {
  const QSize s = c.size();
  const int nx = cellsFor(s.width(), c.random.between(16, 40));
  const int ny = cellsFor(s.height(), c.random.between(16, 40));
  const auto du =
      tabulated(s.width(), [&](int x) { return std::abs(cellShare(x, nx, s.width()) - 0.5); });
  const auto dv =
      tabulated(s.height(), [&](int y) { return std::abs(cellShare(y, ny, s.height()) - 0.5); });
  blend(c, [&](int x, int y) { return smoothstep(0.46, 0.54, du[x] + dv[y]); });
}

// Basket weave: square cells of three strands, turning a quarter from one
// cell to the next.
void paintWeave(Canvas& c) {
  const QSize s = c.size();
  const int nx = 2 * cellsFor(s.width(), c.random.between(24, 48));
  const int ny = 2 * cellsFor(s.height(), c.random.between(24, 48));
  const int strands = 2 + c.random.below(3);
  // Per column and row: the cell's parity and the shade across a strand.
  const auto parity = [](int pixel, int cells, int length) { return (pixel * cells / length) % 2; };
  const auto groove = [&](int pixel, int cells, int length) {
    const double across = fract(cellShare(pixel, cells, length) * strands);
    return 4 * (across - 0.5) * (across - 0.5);
  };
  const auto oddX = tabulated(s.width(), [&](int x) { return parity(x, nx, s.width()); });
  const auto oddY = tabulated(s.height(), [&](int y) { return parity(y, ny, s.height()); });
  const auto grooveX = tabulated(s.width(), [&](int x) { return groove(x, nx, s.width()); });
  const auto grooveY = tabulated(s.height(), [&](int y) { return groove(y, ny, s.height()); });
  blend(c, [&](int x, int y) {
    const bool flat = oddX[x] == oddY[y];
    return flat ? 0.15 + 0.55 * grooveY[y] : 0.45 + 0.55 * grooveX[x];
  });
}

// Rings around the middle of each cell.
void paintRings(Canvas& c) {
  const QSize s = c.size();
  const int nx = cellsFor(s.width(), c.random.between(32, 64));
  const int ny = cellsFor(s.height(), c.random.between(32, 64));
  const double rings = c.random.between(2.5, 5);
  const auto square = [](double v) { return (v - 0.5) * (v - 0.5); };
  const auto du = tabulated(s.width(), [&](int x) { return square(cellShare(x, nx, s.width())); });
  const auto dv =
      tabulated(s.height(), [&](int y) { return square(cellShare(y, ny, s.height())); });
  // The shade by squared distance from the cell's middle (at most 0.5),
  // looked up instead of a root and a cosine for every pixel.
  constexpr int kEntries = 2048;
  const auto shade = tabulated(kEntries + 1, [&](int i) {
    return 0.5 + 0.35 * std::cos(kTau * rings * std::sqrt(0.5 * i / kEntries));
  });
  blend(c,
        [&](int x, int y) { return shade[static_cast<size_t>((du[x] + dv[y]) * 2 * kEntries)]; });
}

// Draws `draw` at `at` and at its copies a picture's width or height away,
// so that what crosses one edge comes back at the other.
template <typename Draw>
void drawWrapped(QSize s, QPointF at, Draw draw) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      draw(QPointF(at.x() + dx * s.width(), at.y() + dy * s.height()));
}

void smoothShapes(QPainter& p) {
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
}

// Dots on a grid whose rows shift by half a cell.
void paintDots(Canvas& c) {
  blend(c, [](int, int) { return 0.0; });
  const QSize s = c.size();
  const int nx = cellsFor(s.width(), c.random.between(14, 36));
  const int ny = 2 * cellsFor(s.height(), c.random.between(28, 72));
  const double cw = static_cast<double>(s.width()) / nx, ch = static_cast<double>(s.height()) / ny;
  const double radius = std::min(cw, ch) * c.random.between(0.14, 0.3);
  QPainter p(&c.image);
  smoothShapes(p);
  p.setBrush(colourOf(c.palette.accent));
  for (int j = 0; j < ny; ++j) {
    for (int i = 0; i < nx; ++i) {
      const QPointF centre((i + 0.5 + 0.5 * (j % 2)) * cw, (j + 0.5) * ch);
      drawWrapped(s, centre, [&](QPointF at) { p.drawEllipse(at, radius, radius); });
    }
  }
}

// Overlapping round scales in rows; each row lies over the one above it, so
// rows are drawn top to bottom, with the rows beyond either edge that reach
// into the picture.
void paintScales(Canvas& c) {
  blend(c, [](int, int) { return 0.0; });
  const QSize s = c.size();
  const int nx = cellsFor(s.width(), c.random.between(26, 44));
  const int ny = 2 * cellsFor(s.height(), c.random.between(26, 44));
  const double cw = static_cast<double>(s.width()) / nx, ch = static_cast<double>(s.height()) / ny;
  const double radius = cw * 0.62;
  // Every row that reaches into the picture, from above and below.
  const int reach = static_cast<int>(std::ceil(radius / ch));
  // One scale drawn once and stamped at whole pixels: copies a picture's
  // width apart stay exactly alike, and stamping costs far less than
  // drawing each scale.
  const int side = static_cast<int>(std::ceil(2 * radius)) + 2;
  QImage scale(side, side, QImage::Format_ARGB32_Premultiplied);
  scale.fill(Qt::transparent);
  {
    QPainter sp(&scale);
    smoothShapes(sp);
    const QPointF mid(side / 2.0, side / 2.0);
    const double rimWidth = std::max(1.0, cw / 16);
    sp.setBrush(colourOf(mix(c.palette.accent, c.palette.ink, 0.45)));
    sp.drawEllipse(mid, radius, radius);
    sp.setBrush(colourOf(c.palette.accent));
    sp.drawEllipse(mid, radius - rimWidth, radius - rimWidth);
    sp.setBrush(colourOf(mix(c.palette.accent, c.palette.ground, 0.6)));
    sp.drawEllipse(mid - QPointF(0, radius * 0.2), radius * 0.6, radius * 0.6);
  }
  QPainter p(&c.image);
  for (int j = -reach; j <= ny + reach; ++j) {
    for (int i = -1; i <= nx; ++i) {
      const double x = (i + 0.5 * (((j % 2) + 2) % 2)) * cw, y = j * ch;
      p.drawImage(QPoint(static_cast<int>(std::lround(x)) - side / 2,
                         static_cast<int>(std::lround(y)) - side / 2),
                  scale);
    }
  }
}

// Flecks of several tones strewn at random, as in terrazzo.
void paintSpeckle(Canvas& c) {
  blend(c, [](int, int) { return 0.15; });
  const QSize s = c.size();
  const int count = s.width() * s.height() / static_cast<int>(c.random.between(150, 400));
  QPainter p(&c.image);
  smoothShapes(p);
  for (int k = 0; k < count; ++k) {
    const QPointF at(c.random.between(0, s.width()), c.random.between(0, s.height()));
    const double rx = c.random.between(0.8, 3.2), ry = rx * c.random.between(0.5, 1.0);
    const Rgb tone = mix(c.palette.accent, c.palette.ink, c.random.unit());
    p.setBrush(colourOf(c.random.chance(0.3) ? scaled(c.palette.ground, 1.04) : tone, 160));
    drawWrapped(s, at, [&](QPointF where) { p.drawEllipse(where, rx, ry); });
  }
}

// Veins through stone.
void paintMarble(Canvas& c) {
  const QSize s = c.size();
  const TileNoise coarse(c.random, s, 4, 4), fine(c.random, s, 9, 9);
  const int veins = 1 + c.random.below(3);
  blend(c, [&](int x, int y) {
    const double turbulence = 0.65 * coarse.at(x, y) + 0.35 * fine.at(x, y);
    const double v =
        std::sin(kTau * (veins * static_cast<double>(x + y) / (s.width() + s.height()) * 2 +
                         2.5 * turbulence));
    return std::pow(std::abs(v), 0.35);
  });
}

// Fine lines along one axis over a soft band: brushed metal.
void paintBrushed(Canvas& c) {
  const QSize s = c.size();
  const TileNoise lines(c.random, s, cellsFor(s.width(), 60), cellsFor(s.height(), 1.5));
  const WaveTable band(Wave{0, 1, c.random.between(0, kTau)}, s);
  blend(c, [&](int x, int y) { return 0.7 * band.at(x, y) + 0.3 * lines.at(x, y); });
}

using Pattern = void (*)(Canvas&);
constexpr std::array<Pattern, 12> kCalmPatterns{
    &paintWaves,    &paintGingham, &paintLinen, &paintGrain,  &paintStripes, &paintPlaid,
    &paintDiamonds, &paintWeave,   &paintDots,  &paintScales, &paintSpeckle, &paintRings};
constexpr std::array<Pattern, 10> kTexturePatterns{
    &paintGrain, &paintMarble,  &paintSpeckle, &paintBrushed,  &paintWeave,
    &paintLinen, &paintStripes, &paintScales,  &paintDiamonds, &paintPlaid};

QImage painted(QSize size, Seeded& random, const Palette& palette, const Wave& swell, double wash,
               Pattern pattern) {
  QImage image = picture::newImage(size.width(), size.height(), QImage::Format_RGB32);
  Canvas canvas{image, random, palette};
  pattern(canvas);
  applyWash(image, {WaveTable(swell, size), wash});
  return image;
}

// The sizes of the larger backgrounds, one each.
constexpr std::array<QSize, kLargeBackgroundCount> kLargeSizes{{{320, 240},
                                                                {384, 256},
                                                                {400, 304},
                                                                {448, 288},
                                                                {480, 320},
                                                                {512, 320},
                                                                {512, 352},
                                                                {544, 336},
                                                                {576, 360},
                                                                {584, 360},
                                                                {360, 360},
                                                                {288, 288},
                                                                {320, 320},
                                                                {576, 288},
                                                                {480, 360}}};
constexpr int kLargeEvery = kBackgroundCount / kLargeBackgroundCount;  // every 22nd

QSize backgroundSize(int index, Seeded& r) {
  if (index % kLargeEvery == kLargeEvery / 2 && index / kLargeEvery < kLargeBackgroundCount)
    return kLargeSizes[index / kLargeEvery];
  static constexpr std::array<int, 10> kSides{64, 96, 128, 128, 160, 192, 200, 224, 256, 256};
  const int w = kSides[r.below(static_cast<int>(kSides.size()))];
  const int h = r.chance(0.6) ? w : kSides[r.below(static_cast<int>(kSides.size()))];
  return {w, h};
}

// The sizes of the textures that are not 50 by 50.
QSize textureSize(int index) {
  switch (index) {
    case 7:
      return {64, 64};
    case 19:
      return {32, 32};
    case 31:
      return {100, 100};
    case 43:
      return {128, 128};
    case 55:
      return {48, 48};
    default:
      return {50, 50};
  }
}

// Zigzag bands of five flat colours, as in flame stitch; no smoothing, so
// the picture holds exactly these colours.
QImage flatTexture() {
  static constexpr std::array<QRgb, 5> kColours{0xFF7A3B2E, 0xFFC9733A, 0xFFE8C07A, 0xFF5E8C7A,
                                                0xFF2F4F5F};
  constexpr int kZig = 10, kBand = 5;
  QImage image(50, 50, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const int rise = std::abs(x % kZig - kZig / 2);
      line[x] = kColours[static_cast<size_t>((y + rise) / kBand) % kColours.size()];
    }
  }
  return image;
}

// The windows' pictures: a palette of three related hues, light enough to
// lie behind panes and text.
struct Scene {
  QPainter& p;
  Seeded& random;
  QSize size;
  double hue;
  Rgb light(double hueShift, double l, double sat = 0.35) const {
    return hsl(hue + hueShift, sat, l);
  }
};

void fillVertical(Scene& s, Rgb top, Rgb bottom) {
  QLinearGradient g(0, 0, 0, s.size.height());
  g.setColorAt(0, colourOf(top));
  g.setColorAt(1, colourOf(bottom));
  s.p.fillRect(QRect(QPoint(0, 0), s.size), g);
}

void fillDiagonal(Scene& s, Rgb from, Rgb to) {
  QLinearGradient g(0, 0, s.size.width(), s.size.height());
  g.setColorAt(0, colourOf(from));
  g.setColorAt(1, colourOf(to));
  s.p.fillRect(QRect(QPoint(0, 0), s.size), g);
}

// Layers of rolling hills under a pale sky, paler with distance.
void paintHills(Scene& s) {
  const double w = s.size.width(), h = s.size.height();
  fillVertical(s, s.light(0, 0.9, 0.45), s.light(0.08, 0.93, 0.5));
  QRadialGradient glow(QPointF(w * s.random.between(0.2, 0.8), h * 0.35), h * 0.45);
  glow.setColorAt(0, colourOf(s.light(0.12, 0.97, 0.8), 150));
  glow.setColorAt(1, colourOf(s.light(0.12, 0.97, 0.8), 0));
  s.p.fillRect(QRect(QPoint(0, 0), s.size), glow);
  constexpr int kLayers = 5;
  for (int layer = 0; layer < kLayers; ++layer) {
    const double depth = static_cast<double>(layer) / (kLayers - 1);
    const double base = h * (0.45 + 0.11 * layer);
    const double f1 = s.random.between(1, 2.5) * kTau / w, f2 = s.random.between(3, 6) * kTau / w;
    const double a1 = h * s.random.between(0.03, 0.07), a2 = h * s.random.between(0.01, 0.025);
    const double p1 = s.random.between(0, kTau), p2 = s.random.between(0, kTau);
    QPainterPath hill(QPointF(0, h));
    for (double x = 0; x <= w + 16; x += 16)
      hill.lineTo(x, base + a1 * std::sin(x * f1 + p1) + a2 * std::sin(x * f2 + p2));
    hill.lineTo(w + 16, h);
    hill.closeSubpath();
    s.p.fillPath(hill, colourOf(mix(s.light(-0.25, 0.85, 0.3), s.light(-0.2, 0.62, 0.35), depth)));
  }
}

// Soft round lights of several sizes, as seen out of focus.
void paintLights(Scene& s) {
  fillDiagonal(s, s.light(0, 0.9, 0.4), s.light(0.1, 0.82, 0.4));
  const int count = 30 + s.random.below(20);
  const double most = std::min(s.size.width(), s.size.height()) * 0.2;
  for (int i = 0; i < count; ++i) {
    const QPointF at(s.random.between(0, s.size.width()), s.random.between(0, s.size.height()));
    const double radius = s.random.between(most * 0.15, most);
    const QColor c =
        colourOf(s.light(s.random.between(-0.1, 0.2), s.random.between(0.85, 0.97), 0.6),
                 static_cast<int>(s.random.between(40, 90)));
    QRadialGradient g(at, radius);
    g.setColorAt(0, c);
    g.setColorAt(0.8, QColor(c.red(), c.green(), c.blue(), c.alpha() * 3 / 4));
    g.setColorAt(1, QColor(c.red(), c.green(), c.blue(), 0));
    // The light fades to nothing at its rim and the gradient pads with that
    // beyond it, so filling the light's square draws the same disc without
    // tracing its outline.
    s.p.fillRect(QRectF(at - QPointF(radius, radius), QSizeF(2 * radius, 2 * radius)), g);
  }
}

// Wide translucent ribbons drifting across.
void paintRibbons(Scene& s) {
  const double w = s.size.width(), h = s.size.height();
  fillVertical(s, s.light(0, 0.92, 0.35), s.light(-0.06, 0.86, 0.4));
  const int count = 4 + s.random.below(4);
  for (int i = 0; i < count; ++i) {
    QPainterPath ribbon(QPointF(-0.1 * w, h * s.random.between(0.1, 0.9)));
    ribbon.cubicTo(QPointF(w * 0.3, h * s.random.between(-0.2, 1.2)),
                   QPointF(w * 0.7, h * s.random.between(-0.2, 1.2)),
                   QPointF(1.1 * w, h * s.random.between(0.1, 0.9)));
    const QColor c =
        colourOf(s.light(s.random.between(-0.15, 0.15), s.random.between(0.6, 0.8), 0.45),
                 static_cast<int>(s.random.between(30, 60)));
    s.p.strokePath(ribbon, QPen(c, h * s.random.between(0.04, 0.14), Qt::SolidLine, Qt::RoundCap));
  }
}

// A quilt of softly varied patches with stitched seams.
void paintQuilt(Scene& s) {
  const double w = s.size.width(), h = s.size.height();
  fillVertical(s, s.light(0, 0.95, 0.2), s.light(0, 0.92, 0.2));
  const int cols = 6 + s.random.below(4),
            rows = std::max(3, cols * s.size.height() / s.size.width());
  const double cw = w / cols, ch = h / rows, gap = std::max(2.0, cw / 40);
  QPen stitch(colourOf(s.light(0.05, 0.55, 0.25), 90), 1.2, Qt::DashLine);
  for (int j = 0; j < rows; ++j)
    for (int i = 0; i < cols; ++i) {
      const QRectF patch(i * cw + gap, j * ch + gap, cw - 2 * gap, ch - 2 * gap);
      s.p.setPen(Qt::NoPen);
      s.p.setBrush(colourOf(s.light(s.random.between(-0.08, 0.08) + ((i + j) % 2) * 0.15,
                                    s.random.between(0.8, 0.9), s.random.between(0.25, 0.45))));
      s.p.drawRoundedRect(patch, gap * 2, gap * 2);
      s.p.setPen(stitch);
      s.p.setBrush(Qt::NoBrush);
      s.p.drawRoundedRect(patch.adjusted(gap * 2, gap * 2, -gap * 2, -gap * 2), gap, gap);
    }
}

// Wide circles around a point beyond a corner, as in raked sand. Worked out
// per pixel from a table of the rings' shade by distance: stroking circles
// a thousand pixels wide costs many times more.
void paintArcs(Scene& s) {
  const double w = s.size.width(), h = s.size.height();
  const QPointF centre(s.random.chance(0.5) ? -0.2 * w : 1.2 * w,
                       s.random.chance(0.5) ? -0.2 * h : 1.2 * h);
  const double reach = std::hypot(w, h) * 1.5;
  constexpr double kSteps = 4;  // table entries per pixel of distance
  std::vector<double> shade(static_cast<size_t>(reach * kSteps) + 2, 0.0);
  for (double r = s.random.between(20, 40); r < reach; r += s.random.between(14, 40)) {
    const double half = s.random.between(0.5, 2.5), strength = s.random.between(0.12, 0.3);
    const auto first = static_cast<size_t>(std::max(0.0, (r - half - 1) * kSteps));
    const size_t last = std::min(shade.size(), static_cast<size_t>((r + half + 1) * kSteps));
    for (size_t i = first; i < last; ++i) {
      const double coverage = std::clamp(half + 0.5 - std::abs(i / kSteps - r), 0.0, 1.0);
      shade[i] = std::max(shade[i], strength * coverage);
    }
  }
  const Rgb from = s.light(0, 0.93, 0.3), to = s.light(0.05, 0.85, 0.35),
            ink = s.light(0.05, 0.6, 0.3);
  QImage sand(s.size, QImage::Format_RGB32);
  fillPixels(sand, [&](int x, int y) {
    const double dx = x - centre.x(), dy = y - centre.y();
    const double d = std::sqrt(dx * dx + dy * dy);
    const Rgb ground = mix(from, to, (x / w + y / h) / 2);
    return mix(ground, ink, shade[std::min(shade.size() - 1, static_cast<size_t>(d * kSteps))]);
  });
  s.p.drawImage(0, 0, sand);
}

using ScenePainter = void (*)(Scene&);
constexpr std::array<ScenePainter, 5> kScenes{&paintHills, &paintLights, &paintRibbons, &paintQuilt,
                                              &paintArcs};
constexpr std::array<QSize, kWindowPictureCount> kWindowSizes{{{1024, 768},
                                                               {1024, 768},
                                                               {800, 600},
                                                               {640, 480},
                                                               {1024, 768},
                                                               {512, 384},
                                                               {720, 540},
                                                               {960, 720},
                                                               {600, 400},
                                                               {800, 500},
                                                               {480, 360}}};

}  // namespace

QImage windowPicture(int index) {
  return windowPicture(index, windowPictureSize(index));
}

QSize windowPictureSize(int index) {
  if (index < 0 || index >= kWindowPictureCount) return {};
  return kWindowSizes[static_cast<size_t>(index)];
}

QImage windowPicture(int index, QSize size) {
  const QSize own = windowPictureSize(index);
  if (own.isEmpty() || size.isEmpty()) return {};
  Seeded random(seedOf(Kind::Window, index));
  QImage image = picture::newImage(size.width(), size.height(), QImage::Format_RGB32);
  if (image.isNull()) return {};
  QPainter p(&image);
  smoothShapes(p);
  // The scene is laid out on its own size and stretched onto the picture's,
  // so that every size shows the same picture.
  if (size != own) {
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.scale(static_cast<double>(size.width()) / own.width(),
            static_cast<double>(size.height()) / own.height());
  }
  // Hues a golden step apart, from a clear blue for the first.
  Scene scene{p, random, own, fract(0.55 + index * 0.6180339887)};
  kScenes[static_cast<size_t>(index) % kScenes.size()](scene);
  return image;
}

QImage rosette(int side) {
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  smoothShapes(p);
  p.translate(side / 2.0, side / 2.0);
  p.scale(side / 372.0, side / 372.0);  // drawn on a 372 by 372 plan
  // Rings of petals from the outside in, each ring turned half a petal.
  struct Ring {
    int petals;
    double reach, width;
    QColor from, to;
  };
  const Ring rings[] = {{16, 180, 34, QColor(236, 178, 96), QColor(200, 110, 60)},
                        {12, 140, 36, QColor(120, 190, 180), QColor(40, 120, 130)},
                        {8, 96, 34, QColor(250, 214, 150), QColor(222, 140, 90)}};
  for (size_t r = 0; r < std::size(rings); ++r) {
    const Ring& ring = rings[r];
    QLinearGradient g(0, -ring.reach, 0, -ring.reach * 0.2);
    g.setColorAt(0, ring.from);
    g.setColorAt(1, ring.to);
    p.setBrush(g);
    for (int i = 0; i < ring.petals; ++i) {
      p.save();
      p.rotate(360.0 * (i + 0.5 * (r % 2)) / ring.petals);
      QPainterPath petal(QPointF(0, -ring.reach * 0.18));
      petal.cubicTo(QPointF(ring.width, -ring.reach * 0.45),
                    QPointF(ring.width * 0.6, -ring.reach * 0.9), QPointF(0, -ring.reach));
      petal.cubicTo(QPointF(-ring.width * 0.6, -ring.reach * 0.9),
                    QPointF(-ring.width, -ring.reach * 0.45), QPointF(0, -ring.reach * 0.18));
      p.drawPath(petal);
      p.restore();
    }
  }
  p.setPen(QPen(QColor(150, 95, 50), 2));
  QRadialGradient heart(QPointF(-8, -8), 52);
  heart.setColorAt(0, QColor(255, 244, 214));
  heart.setColorAt(1, QColor(214, 150, 80));
  p.setBrush(heart);
  p.drawEllipse(QPointF(0, 0), 40, 40);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 250, 235, 200));
  for (int i = 0; i < 12; ++i) {
    const double a = kTau * i / 12;
    p.drawEllipse(QPointF(28 * std::cos(a), 28 * std::sin(a)), 3.5, 3.5);
  }
  return image;
}

QImage emblem(int side) {
  QImage image(side, side, QImage::Format_RGB32);
  QPainter p(&image);
  smoothShapes(p);
  const double c = side / 2.0;
  QRadialGradient ground(QPointF(c, c), side * 0.75);
  ground.setColorAt(0, QColor(250, 246, 232));
  ground.setColorAt(1, QColor(196, 214, 210));
  p.fillRect(image.rect(), ground);
  p.translate(c, c);
  p.setPen(QPen(QColor(70, 120, 125), side / 28.0));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(0, 0), side * 0.4, side * 0.4);
  // An eight-pointed star: two squares, one turned by 45 degrees.
  const double half = side * 0.22;
  p.setPen(QPen(QColor(150, 90, 50), side / 60.0));
  for (int turn = 0; turn < 2; ++turn) {
    p.save();
    p.rotate(45.0 * turn);
    p.setBrush(turn == 0 ? QColor(232, 170, 90) : QColor(214, 128, 74));
    p.drawRect(QRectF(-half, -half, 2 * half, 2 * half));
    p.restore();
  }
  p.setBrush(QColor(250, 240, 210));
  p.drawEllipse(QPointF(0, 0), side * 0.08, side * 0.08);
  return image;
}

QImage background(int index) {
  if (index < 0 || index >= kBackgroundCount) return {};
  Seeded random(seedOf(Kind::Background, index));
  const QSize size = backgroundSize(index, random);
  const Palette palette = calmPalette(index, random);
  // The swell of light turns and shifts from one background to the next, so
  // that two backgrounds of like colours still differ seen from afar.
  static constexpr std::array<std::pair<int, int>, 4> kSwells{{{1, 0}, {0, 1}, {1, 1}, {1, -1}}};
  const auto [kx, ky] = kSwells[static_cast<size_t>(index / kCalmPatterns.size()) % kSwells.size()];
  const Wave swell{kx, ky, kTau * fract(index * 0.4142135624)};
  return painted(size, random, palette, swell, random.between(0.1, 0.16),
                 kCalmPatterns[index % kCalmPatterns.size()]);
}

QImage texture(int index) {
  if (index < 0 || index >= kTextureCount) return {};
  if (index == kFlatTextureIndex) return flatTexture();
  Seeded random(seedOf(Kind::Texture, index));
  const Palette palette = richPalette(random);
  const Wave swell = randomWave(random, 1);
  return painted(textureSize(index), random, palette, swell, random.between(0.1, 0.2),
                 kTexturePatterns[static_cast<size_t>(index) % kTexturePatterns.size()]);
}

}  // namespace toolkit::pictures
