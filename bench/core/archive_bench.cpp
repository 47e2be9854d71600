// Opening archive members against plain zlib inflation, and name lookups among 10000.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/archive.h"
#include "engine/core/file.h"
#include "tests/core/zip_writer.h"

namespace {

// A private working folder for the archives and the log, removed at exit.
class BenchFolder {
public:
  // mkdtemp replaces the six X characters in place, so the pattern has to be a writable string.
  // Everything later uses the name it produced.
  BenchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "bench-core-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
    // The working directory moves for the whole process, so the relative names the fixture writes
    // and mounts land in this folder.
    std::filesystem::current_path(path_);
  }
  ~BenchFolder() {
    std::error_code ignored;
    // The overload taking an error code doesn't throw when removal fails, which matters in a
    // destructor.
    std::filesystem::remove_all(path_, ignored);
  }

private:
  std::filesystem::path path_;
};

// Text-like content of about size bytes: track lines with varying numbers.
std::string TrackText(std::size_t size) {
  std::string text;
  // Whole lines are appended until the text reaches size, so the resize below can cut the last
  // line short but never pads with zero bytes.
  for (int line = 0; text.size() < size; ++line) {
    text += "Object road_" + std::to_string(line % 97) + " pos " + std::to_string(line * 31 % 1000) + " " +
            std::to_string(line * 17 % 500) + " angle " + std::to_string(line * 7 % 3600) + "\r\n";
  }
  text.resize(size);
  return text;
}

// The folder and the mounted fixture archives, made once.
struct Fixture {
  // Declaration order matters here: the folder must exist and be current before the constructor
  // body writes archives, and content must be filled before deflated is made from it. Destruction
  // runs in reverse, so the file sets go before the folder is removed.
  BenchFolder folder;
  std::string content = TrackText(256 * 1024);
  std::string deflated = quellor::test::RawDeflate(content);
  ZFileSet oneMember;
  ZFileSet tenThousand;

  Fixture() {
    quellor::test::ZipWriter small;
    small.AddDeflated("Data/Tracks/001/world.dat", content);
    WriteFile("small.res", small.Build());
    oneMember.Mount("small.res");

    quellor::test::ZipWriter big;
    for (int i = 0; i < ZFileSet::kMaxNames; ++i)
      big.AddStored("Data\\Objects\\Mesh" + std::to_string(i) + ".bin", "x");
    WriteFile("big.res", big.Build());
    tenThousand.Mount("big.res");
  }

  static void WriteFile(const char* name, const std::string& bytes) {
    std::FILE* file = std::fopen(name, "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
  }
};

Fixture& TheFixture() {
  static Fixture fixture;
  return fixture;
}

void BM_OpenDeflatedMember(benchmark::State& state) {
  Fixture& fixture = TheFixture();
  for (auto _ : state) {
    // The requested name differs from the stored one in case and slash direction, so name matching
    // is part of the measured cost. The handle ends with the iteration, which puts its destruction
    // in the timing too.
    t4kFileHandle file(t4kFileOpen(fixture.oneMember, "data\\tracks\\001\\WORLD.DAT", "rb"));
    benchmark::DoNotOptimize(file->data.get());
  }
  // Throughput counts uncompressed bytes, as the zlib baseline does, so the two rates compare
  // directly.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fixture.content.size()));
}
BENCHMARK(BM_OpenDeflatedMember);

void BM_InflateSameBytesWithZlib(benchmark::State& state) {
  Fixture& fixture = TheFixture();
  std::vector<std::uint8_t> output(fixture.content.size());
  for (auto _ : state) {
    z_stream stream{};
    // Negative window bits select raw deflate data, with no zlib header or checksum trailer.
    inflateInit2(&stream, -MAX_WBITS);
    stream.next_in = reinterpret_cast<Bytef*>(fixture.deflated.data());
    stream.avail_in = static_cast<uInt>(fixture.deflated.size());
    stream.next_out = output.data();
    // With room for the complete content, one inflate call can deliver it all without a refill
    // loop.
    stream.avail_out = static_cast<uInt>(output.size());
    benchmark::DoNotOptimize(inflate(&stream, Z_SYNC_FLUSH));
    inflateEnd(&stream);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fixture.content.size()));
}
BENCHMARK(BM_InflateSameBytesWithZlib);

// Range 0: the first name; 1: the last; 2: a name that is not there.
void BM_LookupAmong10000(benchmark::State& state) {
  Fixture& fixture = TheFixture();
  // These differ from the stored names in letter case, so a match can't be a plain byte
  // comparison.
  const char* requests[] = {"DATA\\OBJECTS\\MESH0.BIN", "data\\objects\\mesh9999.bin", "data\\objects\\none.bin"};
  const std::string_view request = requests[state.range(0)];
  for (auto _ : state) benchmark::DoNotOptimize(fixture.tenThousand.Find(request));
}
BENCHMARK(BM_LookupAmong10000)->Arg(0)->Arg(1)->Arg(2);

}  // namespace
