// How close gluing and line locating come to what the disk and the memory
// allow. Each is measured beside the plainest loop doing the same work over
// the same files: a read/write copy for the gluer, a read + memchr count of
// carriage returns for the locator, and for the locator that also holds the
// glued colony against the modules (what `colony locate` does) the same
// count plus a read of the colony and a memcmp of the same bytes; the same
// again after one module was mended by three lines, when colony locate
// follows the line through the alignment, against that same baseline. At the
// end the ratios of their throughputs are printed; 1.0 means no overhead at
// all.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "colony/gluer.h"
#include "colony/locator.h"

namespace {

namespace fs = std::filesystem;

// The baselines read in chunks of this size, as large as a gluer would
// sensibly use, so they are a hard bar to reach.
constexpr std::size_t kChunk = 256 * 1024;

struct ModuleSet {
  std::vector<std::string> paths;
  std::int64_t bytes = 0;
  std::int32_t lines = 0;  // carriage returns in all of them
  std::string lastModule;
  std::int32_t lastModuleLines = 0;
};

// One temporary folder for the whole run, holding each set of modules made
// on first use; removed when the program ends.
class Workspace {
 public:
  Workspace() {
    std::string pattern = (fs::temp_directory_path() / "colony-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
      std::perror("mkdtemp");
      std::exit(1);
    }
    dir_ = pattern;
  }
  ~Workspace() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  const fs::path& dir() const { return dir_; }

  const ModuleSet& Modules(int count, std::size_t size) {
    auto& set = sets_[{count, size}];
    if (set.paths.empty()) Make(set, count, size);
    return set;
  }

 private:
  // Colony-like text: CR LF lines of varying length, about 40 bytes each.
  void Make(ModuleSet& set, int count, std::size_t size) {
    const fs::path sub = dir_ / (std::to_string(count) + "x" + std::to_string(size));
    fs::create_directories(sub);
    std::string text;
    text.reserve(size);
    std::int32_t lines = 0;
    for (std::uint32_t seed = 1; text.size() < size; seed = seed * 1103515245u + 12345u) {
      std::string line = "  on idle: seek food ";
      line.append((seed >> 16) % 40, 'x');
      line += "\r\n";
      if (text.size() + line.size() > size) line.resize(size - text.size());
      lines += line.find('\r') != std::string::npos ? 1 : 0;
      text += line;
    }
    for (int i = 0; i < count; ++i) {
      const std::string path = (sub / ("module" + std::to_string(i) + ".txm")).string();
      std::FILE* f = std::fopen(path.c_str(), "wb");
      if (!f || std::fwrite(text.data(), 1, text.size(), f) != text.size() || std::fclose(f) != 0) {
        std::perror(path.c_str());
        std::exit(1);
      }
      set.paths.push_back(path);
    }
    set.bytes = static_cast<std::int64_t>(text.size()) * count;
    set.lines = lines * count;
    set.lastModule = set.paths.back();
    set.lastModuleLines = lines;
  }

  fs::path dir_;
  std::map<std::pair<int, std::size_t>, ModuleSet> sets_;
};

Workspace& Work() {
  static Workspace work;
  return work;
}

const ModuleSet& SetFor(const benchmark::State& state) {
  return Work().Modules(static_cast<int>(state.range(0)), static_cast<std::size_t>(state.range(1)));
}

void Glue(benchmark::State& state) {
  const ModuleSet& set = SetFor(state);
  const std::string project = (Work().dir() / "bench.txp").string();
  for (auto _ : state) {
    auto glued = colony::Glue(project, set.paths);
    if (!glued) {
      state.SkipWithError(glued.error().reason.c_str());
      return;
    }
  }
  if (fs::file_size(colony::GluedColonyPath(project)) != static_cast<std::uintmax_t>(set.bytes))
    state.SkipWithError("the glued colony has the wrong size");
  state.SetBytesProcessed(state.iterations() * set.bytes);
}

void CopyLoop(benchmark::State& state) {
  const ModuleSet& set = SetFor(state);
  const std::string out = (Work().dir() / "copy.txc").string();
  auto buffer = std::make_unique<char[]>(kChunk);
  for (auto _ : state) {
    int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    for (const auto& path : set.paths) {
      int i = ::open(path.c_str(), O_RDONLY);
      ssize_t n;
      while ((n = ::read(i, buffer.get(), kChunk)) > 0)
        if (::write(o, buffer.get(), static_cast<std::size_t>(n)) != n)
          state.SkipWithError("write");
      ::close(i);
    }
    ::close(o);
  }
  state.SetBytesProcessed(state.iterations() * set.bytes);
}

void Locate(benchmark::State& state) {
  const ModuleSet& set = SetFor(state);
  for (auto _ : state) {
    auto found = colony::Locate(set.paths, set.lines);
    if (!found || !*found || (*found)->module != set.lastModule ||
        (*found)->line != set.lastModuleLines) {
      state.SkipWithError("the last line was not found where it is");
      return;
    }
  }
  state.SetBytesProcessed(state.iterations() * set.bytes);
}

// The CRs in size bytes at data, found with memchr: the floor a line
// count can reach.
std::int64_t CountCrs(const char* data, std::size_t size) {
  std::int64_t crs = 0;
  const char* end = data + size;
  for (const char* p = data;
       (p = static_cast<const char*>(std::memchr(p, '\r', static_cast<std::size_t>(end - p)))); ++p)
    ++crs;
  return crs;
}

void MemchrCount(benchmark::State& state) {
  const ModuleSet& set = SetFor(state);
  auto buffer = std::make_unique<char[]>(kChunk);
  for (auto _ : state) {
    std::int64_t crs = 0;
    for (const auto& path : set.paths) {
      int i = ::open(path.c_str(), O_RDONLY);
      ssize_t n;
      while ((n = ::read(i, buffer.get(), kChunk)) > 0) {
        crs += CountCrs(buffer.get(), static_cast<std::size_t>(n));
      }
      ::close(i);
    }
    benchmark::DoNotOptimize(crs);
    if (crs != set.lines) state.SkipWithError("wrong count");
  }
  state.SetBytesProcessed(state.iterations() * set.bytes);
}

// The glued colony of the set, made once.
std::string GluedFor(const ModuleSet& set) {
  const std::string project = (Work().dir() / ("locate-" + std::to_string(set.paths.size()) + "-" +
                                               std::to_string(set.bytes) + ".txp"))
                                  .string();
  const std::string colony = colony::GluedColonyPath(project);
  if (!fs::exists(colony) && !colony::Glue(project, set.paths)) {
    std::fprintf(stderr, "cannot glue %s\n", colony.c_str());
    std::exit(1);
  }
  return colony;
}

void LocateGlued(benchmark::State& state) {
  const ModuleSet& set = SetFor(state);
  const std::string glued = GluedFor(set);
  for (auto _ : state) {
    auto found = colony::FollowLine(glued, set.paths, set.lines);
    if (!found || found->fate != colony::FollowedLine::Fate::kSame ||
        found->now->module != set.lastModule || found->now->line != set.lastModuleLines ||
        found->Moved()) {
      state.SkipWithError("the last line was not found where it is, or found moved");
      return;
    }
  }
  state.SetBytesProcessed(state.iterations() * set.bytes);
}

// The same colony after the player mended one module (the third argument:
// its index) by three lines at its top: the last line is followed through
// the alignment to where it went. Its baseline is the unchanged case's
// (MemchrCountMemcmp on the same sizes).
void LocateMended(benchmark::State& state) {
  const ModuleSet& set = SetFor(state);
  const std::string glued = GluedFor(set);
  const std::size_t mended = static_cast<std::size_t>(state.range(2));
  std::vector<std::string> paths = set.paths;
  const fs::path mendedPath =
      Work().dir() / ("mended-" + std::to_string(set.paths.size()) + "-" +
                      std::to_string(set.bytes) + "-" + std::to_string(mended) + ".txm");
  if (!fs::exists(mendedPath)) {
    std::FILE* in = std::fopen(set.paths[mended].c_str(), "rb");
    std::FILE* out = std::fopen(mendedPath.string().c_str(), "wb");
    std::fputs("  mended: one\r\n  mended: two\r\n  mended: three\r\n", out);
    char buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;)
      std::fwrite(buffer, 1, n, out);
    std::fclose(in);
    if (std::fclose(out) != 0) {
      std::perror(mendedPath.string().c_str());
      std::exit(1);
    }
  }
  paths[mended] = mendedPath.string();
  const std::string& last = mended + 1 == paths.size() ? paths.back() : set.lastModule;
  const std::int32_t lastLine = set.lastModuleLines + (mended + 1 == paths.size() ? 3 : 0);
  for (auto _ : state) {
    auto found = colony::FollowLine(glued, paths, set.lines);
    if (!found || found->fate != colony::FollowedLine::Fate::kSame || found->now->module != last ||
        found->now->line != lastLine || found->nowLine != set.lines + 3) {
      state.SkipWithError("the last line was not followed to where it went");
      return;
    }
  }
  state.SetBytesProcessed(state.iterations() * set.bytes);
}

void MemchrCountMemcmp(benchmark::State& state) {
  const ModuleSet& set = SetFor(state);
  const std::string glued = GluedFor(set);
  auto buffer = std::make_unique<char[]>(kChunk);
  auto colonyBuffer = std::make_unique<char[]>(kChunk);
  for (auto _ : state) {
    std::int64_t crs = 0;
    bool same = true;
    const int c = ::open(glued.c_str(), O_RDONLY);
    for (const auto& path : set.paths) {
      int i = ::open(path.c_str(), O_RDONLY);
      ssize_t n;
      while ((n = ::read(i, buffer.get(), kChunk)) > 0) {
        crs += CountCrs(buffer.get(), static_cast<std::size_t>(n));
        const auto size = static_cast<std::size_t>(n);
        same = same && ::read(c, colonyBuffer.get(), size) == n &&
               std::memcmp(buffer.get(), colonyBuffer.get(), size) == 0;
      }
      ::close(i);
    }
    ::close(c);
    benchmark::DoNotOptimize(crs);
    if (crs != set.lines || !same) state.SkipWithError("wrong count, or the colony differs");
  }
  state.SetBytesProcessed(state.iterations() * set.bytes);
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->Args({200, 64 << 10})->Args({100, 1 << 20})->UseRealTime()->Unit(benchmark::kMillisecond);
}
BENCHMARK(Glue)->Apply(Sizes);
BENCHMARK(CopyLoop)->Apply(Sizes);
BENCHMARK(Locate)->Apply(Sizes);
BENCHMARK(MemchrCount)->Apply(Sizes);
BENCHMARK(LocateGlued)->Apply(Sizes);
BENCHMARK(MemchrCountMemcmp)->Apply(Sizes);
// The module mended: the first (all after it read into memory), one in the
// middle, the last.
BENCHMARK(LocateMended)
    ->Args({100, 1 << 20, 0})
    ->Args({100, 1 << 20, 50})
    ->Args({100, 1 << 20, 99})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The console report, then each measured loop's throughput over its
// baseline's for the same files. The machine's page cache and writeback make
// single runs noisy: --benchmark_repetitions=5
// --benchmark_enable_random_interleaving=true gives steadier ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Color : OO_None) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs) {
      // With --benchmark_repetitions the median speaks for the runs.
      const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
      if (run.error_occurred || !(single || run.aggregate_name == "median")) continue;
      auto it = run.counters.find("bytes_per_second");
      if (it != run.counters.end()) rates_[run.benchmark_name()] = it->second.value;
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    Ratio("Glue", "CopyLoop");
    Ratio("Locate", "MemchrCount");
    Ratio("LocateGlued", "MemchrCountMemcmp");
    Ratio("LocateMended", "MemchrCountMemcmp");
  }

 private:
  void Ratio(const std::string& measured, const std::string& baseline) {
    for (const auto& [name, rate] : rates_) {
      if (name.rfind(measured + "/", 0) != 0) continue;
      const std::string args = name.substr(measured.size());
      // A third argument is the measured loop's own: the baseline has the
      // first two.
      // (After the arguments: "/real_time", with "_median" and the like.)
      const std::size_t realTime = args.find("/real_time");
      std::string baseArgs = args.substr(0, realTime);
      if (std::count(baseArgs.begin(), baseArgs.end(), '/') > 2)
        baseArgs.resize(baseArgs.rfind('/'));
      if (realTime != std::string::npos) baseArgs += args.substr(realTime);
      auto base = rates_.find(baseline + baseArgs);
      if (base == rates_.end() || base->second <= 0) continue;
      std::printf("%s / %s%s: %.2f\n", measured.c_str(), baseline.c_str(), args.c_str(),
                  rate / base->second);
    }
  }
  std::map<std::string, double> rates_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
