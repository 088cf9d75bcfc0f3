#pragma once
// `TARGET --write-seeds=DIR`: a fuzz target's own first inputs written into
// DIR, one file each, before libFuzzer starts; the target then ends. The
// corpus lives in the build folder, so nothing is written into the sources.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

namespace fuzz {

// Called from LLVMFuzzerInitialize: when the arguments hold
// --write-seeds=DIR, writes each of seeds (strings) into DIR and exits.
template <class Seeds>
void WriteSeedsIfAsked(int argc, char** argv, const char* target, const Seeds& seeds) {
  constexpr std::string_view kFlag = "--write-seeds=";
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg.substr(0, kFlag.size()) != kFlag) continue;
    const std::string folder(arg.substr(kFlag.size()));
    int n = 0;
    for (const auto& seed : seeds) {
      const std::string path = folder + "/seed-" + std::to_string(++n);
      std::ofstream out(path, std::ios::binary);
      out << std::string_view(seed);
      if (!out.flush()) {
        std::fprintf(stderr, "%s: cannot write %s\n", target, path.c_str());
        std::exit(1);
      }
    }
    std::printf("%s: %d seeds written to %s\n", target, n, folder.c_str());
    std::exit(0);
  }
}

}  // namespace fuzz
