/*
 * Times loading a disk image, alone and followed by a save, under a .dsk and a .sad name. Each run
 * first saves an image into its own temporary folder, outside the timed loop, so that there is a
 * file to load.
 */
#include <benchmark/benchmark.h>

#include "image/document.h"
#include "image/imagefile.h"
#include "support/tempdir.h"

namespace {

using pk::ImageDocument;

void LoadAndSave(benchmark::State& state, const char* name) {
  pk::test::TempDir dir;
  ImageDocument doc;
  std::fill_n(doc.DiskImage.data(), pk::kImageSize, 0xA5);
  doc.ImageFileName = dir.file(name);
  pk::SaveDiskImage(doc);
  for (auto _ : state) {
    doc.OpenFileName = dir.file(name);
    benchmark::DoNotOptimize(pk::LoadDiskImage(doc));
    pk::SaveDiskImage(doc);
  }
  // Each round moves the image twice, once in and once out, so the rate covers both directions.
  state.SetBytesProcessed(state.iterations() * 2 * pk::kImageSize);
}

void LoadOnly(benchmark::State& state, const char* name) {
  pk::test::TempDir dir;
  ImageDocument doc;
  std::fill_n(doc.DiskImage.data(), pk::kImageSize, 0xA5);
  doc.ImageFileName = dir.file(name);
  pk::SaveDiskImage(doc);
  for (auto _ : state) {
    // The name is set again in every round, inside the timed part.
    doc.OpenFileName = dir.file(name);
    benchmark::DoNotOptimize(pk::LoadDiskImage(doc));
  }
  state.SetBytesProcessed(state.iterations() * pk::kImageSize);
}

BENCHMARK_CAPTURE(LoadOnly, dsk, "bench.dsk");
BENCHMARK_CAPTURE(LoadOnly, sad, "bench.sad");
BENCHMARK_CAPTURE(LoadAndSave, dsk, "bench.dsk");
BENCHMARK_CAPTURE(LoadAndSave, sad, "bench.sad");

}  // namespace
