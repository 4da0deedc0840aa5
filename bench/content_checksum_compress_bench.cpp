// Speed of the checksum and the compression every book passes through when
// the store writes or reads its content.
#include <benchmark/benchmark.h>

#include <random>

#include "foundation/compress_zit.h"
#include "foundation/mod_crc32.h"

namespace {

// Text-like content: words drawn from a small vocabulary, as books mostly are.
QByteArray bookContent(qsizetype size) {
  static const char* words[] = {"library ", "book ", "class ", "书库 ",       "content ",
                                "the ",     "of ",   "\r\n",   "compressed ", "reader "};
  // The fixed seed makes the words come out the same on each run, so timings of one size are taken
  // over identical bytes.
  std::mt19937 engine(42);
  QByteArray data;
  data.reserve(size);
  while (data.size() < size) data += words[engine() % 10];
  // The last word appended can run past the end. The cut leaves exactly `size` bytes, even if it
  // splits a Chinese word in the middle of a character.
  data.truncate(size);
  return data;
}

void BM_getCRC32(benchmark::State& state) {
  const QByteArray data = bookContent(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(Modcrc32::getCRC32(data));
  state.SetBytesProcessed(state.iterations() * data.size());
}
BENCHMARK(BM_getCRC32)->Arg(4 << 10)->Arg(1 << 20)->Arg(16 << 20);

void BM_CompressData(benchmark::State& state) {
  const QByteArray plain = bookContent(state.range(0));
  CompressZIt zip;
  for (auto _ : state) {
    // CompressData changes the array it is given, so each pass starts from the plain bytes again;
    // without this the second pass would compress compressed data.
    QByteArray data = plain;
    benchmark::DoNotOptimize(zip.CompressData(data));
  }
  // Counted in plain bytes here and in BM_DecompressData, so the two rates can be compared
  // directly.
  state.SetBytesProcessed(state.iterations() * plain.size());
}
BENCHMARK(BM_CompressData)->Arg(4 << 10)->Arg(1 << 20)->Arg(16 << 20);

void BM_DecompressData(benchmark::State& state) {
  const QByteArray plain = bookContent(state.range(0));
  QByteArray packed = plain;
  CompressZIt zip;
  // Packs in place, once and outside the timed loop; only unpacking is measured.
  zip.CompressData(packed);
  for (auto _ : state) {
    QByteArray data = packed;
    benchmark::DoNotOptimize(zip.DecompressData(data, static_cast<std::int32_t>(plain.size())));
  }
  state.SetBytesProcessed(state.iterations() * plain.size());
}
BENCHMARK(BM_DecompressData)->Arg(4 << 10)->Arg(1 << 20)->Arg(16 << 20);

}  // namespace

BENCHMARK_MAIN();
