#pragma once

#include <QImage>
#include <algorithm>
#include <cstdint>
#include <vector>

// Pictures reduced by a whole factor while their rows stream by: each
// factor x factor block of pixels becomes one pixel of their mean.
namespace toolkit::picture {

// How the fourth sample of a 4-sample pixel relates to the colour: straight
// alpha weights the colour by it, premultiplied colour is summed as it is.
enum class AlphaSamples { Straight, Premultiplied };

// Adds a pixel of `Channels` samples to `sum`, its colour weighted by its
// alpha when it has straight alpha, so transparent pixels lend a block no
// colour.
template <int Channels, AlphaSamples Alpha, typename Sum>
inline void addPixel(Sum* sum, const std::uint8_t* p) {
  if constexpr (Channels == 3 || Alpha == AlphaSamples::Premultiplied) {
    for (int c = 0; c < Channels; ++c) sum[c] += p[c];
  } else {
    const Sum alpha = p[3];
    sum[0] += p[0] * alpha, sum[1] += p[1] * alpha, sum[2] += p[2] * alpha, sum[3] += alpha;
  }
}

// The pixel of a block of `count` pixels whose samples add up to `sum`,
// premultiplied when it has alpha.
template <int Channels, AlphaSamples Alpha>
QRgb blockPixel(const std::uint64_t* sum, std::uint64_t count) {
  const auto mean = [](std::uint64_t total, std::uint64_t n) { return int((total + n / 2) / n); };
  if constexpr (Channels == 3) {
    return qRgb(mean(sum[0], count), mean(sum[1], count), mean(sum[2], count));
  } else if constexpr (Alpha == AlphaSamples::Premultiplied) {
    return qRgba(mean(sum[0], count), mean(sum[1], count), mean(sum[2], count),
                 mean(sum[3], count));
  } else {
    const std::uint64_t weighted = count * 255;
    return qRgba(mean(sum[0], weighted), mean(sum[1], weighted), mean(sum[2], weighted),
                 mean(sum[3], count));
  }
}

// How many of a picture's `extent` pixels block `index` of `factor` holds.
inline std::uint64_t blockExtent(int index, int factor, int extent) {
  return std::uint64_t(std::min(factor, extent - index * factor));
}

// Averages rows of `Channels` 8-bit samples (R, G, B and maybe A) into
// blocks of `factor` x `factor` pixels while they stream by: the rows of one
// band of blocks are summed column by column (a loop the compiler runs on
// vectors where no alpha weighs), and the band is summed across once it is
// complete. Rows come in order from a row that starts a band; several
// averagers over the same picture may each take their own bands.
template <int Channels, AlphaSamples Alpha = AlphaSamples::Straight>
class BlockAverager {
 public:
  BlockAverager(QImage& out, int width, int height, int factor)
      : m_out(out),
        m_width(width),
        m_height(height),
        m_factor(factor),
        m_columns(size_t(width) * Channels, 0) {}

  void add(int y, const std::uint8_t* row) {
    std::uint32_t* sum = m_columns.data();
    const size_t samples = size_t(m_width) * Channels;
    if constexpr (Channels == 3 || Alpha == AlphaSamples::Premultiplied) {
      for (size_t i = 0; i < samples; ++i) sum[i] += row[i];
    } else {
      for (size_t i = 0; i < samples; i += Channels) addPixel<Channels, Alpha>(sum + i, row + i);
    }
    if (y % m_factor == m_factor - 1 || y == m_height - 1) flush(y / m_factor);
  }

 private:
  void flush(int band) {
    auto* out = reinterpret_cast<QRgb*>(m_out.scanLine(band));
    const std::uint32_t* column = m_columns.data();
    const std::uint64_t rows = blockExtent(band, m_factor, m_height);
    for (int tx = 0; tx < m_out.width(); ++tx) {
      const std::uint64_t columns = blockExtent(tx, m_factor, m_width);
      std::uint64_t sum[Channels] = {};
      for (std::uint64_t x = 0; x < columns; ++x, column += Channels) {
        for (int c = 0; c < Channels; ++c) sum[c] += column[c];
      }
      out[tx] = blockPixel<Channels, Alpha>(sum, columns * rows);
    }
    std::fill(m_columns.begin(), m_columns.end(), 0);
  }

  QImage& m_out;
  int m_width;
  int m_height;
  int m_factor;
  std::vector<std::uint32_t> m_columns;
};

}  // namespace toolkit::picture
