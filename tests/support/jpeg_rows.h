#pragma once

#include <jpeglib.h>

#include <QByteArray>
#include <cstdlib>
#include <functional>
#include <vector>

// JPEG pictures written by the JPEG library row by row, in the forms Qt's
// writer does not make (progressive with restart markers, chosen chroma
// sampling) and at sizes that never lie whole in memory.
namespace testsupport {

struct JpegLayout {
  bool progressive = false;
  bool grey = false;
  // The luma's sampling over the chroma's 1.
  int hSampling = 2;
  int vSampling = 2;
  // MCU rows between restart markers; 0 for none.
  int restartRows = 0;
  int quality = 90;
};

// A width x height JPEG whose row y `row` writes as R, G, B samples (one
// grey sample a pixel for a grey picture).
inline QByteArray jpegFromRows(int width, int height, const JpegLayout& layout,
                               const std::function<void(int, unsigned char*)>& row) {
  jpeg_compress_struct c{};
  jpeg_error_mgr error{};
  c.err = jpeg_std_error(&error);
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = JDIMENSION(width);
  c.image_height = JDIMENSION(height);
  c.input_components = layout.grey ? 1 : 3;
  c.in_color_space = layout.grey ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, layout.quality, TRUE);
  if (!layout.grey) {
    c.comp_info[0].h_samp_factor = layout.hSampling;
    c.comp_info[0].v_samp_factor = layout.vSampling;
  }
  if (layout.progressive) jpeg_simple_progression(&c);
  c.restart_in_rows = layout.restartRows;
  jpeg_start_compress(&c, TRUE);
  std::vector<unsigned char> samples(size_t(width) * 3);
  for (int y = 0; y < height; ++y) {
    row(y, samples.data());
    JSAMPROW rows[] = {samples.data()};
    jpeg_write_scanlines(&c, rows, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  QByteArray bytes(reinterpret_cast<const char*>(out), qsizetype(size));
  std::free(out);
  return bytes;
}

}  // namespace testsupport
