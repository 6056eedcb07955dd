// Reading every member of an archive against inflating the same zlib streams held in
// memory: the archive layer's cost on top of zlib.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <string>
#include <vector>

#include "kzzga.h"
#include "zgawriter.h"

namespace {

// Six members of each size: about 48 MiB to inflate, a few rounds in each repetition.
constexpr int kMembers = 42;

// Compressible text-like data of `size` bytes.
std::string MemberData(size_t size, unsigned seed) {
  std::string data(size, '\0');
  uint32_t state = seed * 2654435761u + 1;
  for (size_t i = 0; i < size; ++i) {
    state = state * 1103515245u + 12345u;
    data[i] = "ZGA archive member data "[(state >> 16) % 24];
  }
  return data;
}

size_t MemberSize(int index) { return (64u * 1024u) << (index % 7); }  // 64 KiB to 4 MiB

// The members, their zlib streams and the archive file holding them, which goes when
// the program ends.
struct Corpus {
  Corpus();
  ~Corpus() { remove(path.c_str()); }
  std::string path;
  std::vector<std::string> names;
  std::vector<std::string> streams;
  std::vector<size_t> sizes;
  size_t total = 0;
};

Corpus::Corpus() {
  std::vector<ZgaNode> nodes;
  for (int i = 0; i < kMembers; ++i) {
    std::string data = MemberData(MemberSize(i), static_cast<unsigned>(i));
    names.push_back("member" + std::to_string(i) + ".bin");
    uLongf bound = compressBound(static_cast<uLong>(data.size()));
    std::string stream(bound, '\0');
    compress2(reinterpret_cast<Bytef*>(stream.data()), &bound, reinterpret_cast<const Bytef*>(data.data()),
              static_cast<uLong>(data.size()), 6);
    stream.resize(bound);
    streams.push_back(stream);
    sizes.push_back(data.size());
    total += data.size();
    nodes.push_back(ZgaFile(names.back(), data));
  }
  ZgaWriteOptions options;
  options.compression_level = 6;
  std::string archive = ZgaBuildArchive(nodes, options);
  path = "/tmp/bench_zga_" + std::to_string(getpid()) + ".zga";
  FILE* file = fopen(path.c_str(), "wb");
  fwrite(archive.data(), 1, archive.size(), file);
  fclose(file);
}

const Corpus& TheCorpus() {
  static Corpus corpus;
  return corpus;
}

void BM_ZlibUncompressInMemory(benchmark::State& state) {
  const Corpus& corpus = TheCorpus();
  std::vector<unsigned char> out;
  for (auto _ : state) {
    for (size_t i = 0; i < corpus.streams.size(); ++i) {
      out.resize(corpus.sizes[i]);
      uLongf length = corpus.sizes[i];
      uncompress(out.data(), &length, reinterpret_cast<const Bytef*>(corpus.streams[i].data()),
                 static_cast<uLong>(corpus.streams[i].size()));
      benchmark::DoNotOptimize(out.data());
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * corpus.total));
}

void BM_ArchiveReadEveryMember(benchmark::State& state) {
  const Corpus& corpus = TheCorpus();
  __KZZGA* archive = nullptr;
  KZOpenZGA(&archive, corpus.path.c_str());
  for (auto _ : state) {
    for (const std::string& name : corpus.names) {
      unsigned char* data = nullptr;
      DWORD size = KZFileBufferRead(archive, name.c_str(), &data);
      benchmark::DoNotOptimize(size);
      KZFileBufferRelease(data);
    }
  }
  KZCloseZGA(archive);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * corpus.total));
}

BENCHMARK(BM_ZlibUncompressInMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArchiveReadEveryMember)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
