// Replays the committed inputs through the fuzz targets, built with the
// normal compiler: fuzz/corpus/<target>/* (seeds) and fuzz/regressions/<target>/*
// (every input that once found a fault). A target without any input fails,
// so that a new target cannot go unchecked.
//
//   fuzz_replay FUZZ_FOLDER [TARGET...]

#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "FuzzSupport.h"

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> ReadAll(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FUZZ_FOLDER [TARGET...]\n", argv[0]);
    return 2;
  }
  const fs::path root = argv[1];
  std::set<std::string> only(argv + 2, argv + argc);
  int failures = 0;
  for (const auto& [name, fn] : rvfuzz::Targets()) {
    if (!only.empty() && !only.count(name)) continue;
    std::vector<fs::path> inputs;
    for (const char* kind : {"corpus", "regressions"}) {
      std::error_code ec;
      for (const auto& e : fs::directory_iterator(root / kind / name, ec))
        if (e.is_regular_file()) inputs.push_back(e.path());
    }
    std::sort(inputs.begin(), inputs.end());
    if (inputs.empty()) {
      std::fprintf(stderr, "%s: no inputs under corpus/ or regressions/\n", name.c_str());
      ++failures;
      continue;
    }
    for (const auto& p : inputs) {
      // A broken property aborts: the name of the input is on the line before.
      std::fprintf(stderr, "%s: %s\n", name.c_str(), p.string().c_str());
      const std::vector<uint8_t> bytes = ReadAll(p);
      fn(bytes.data(), bytes.size());
    }
    std::printf("%s: %zu inputs\n", name.c_str(), inputs.size());
  }
  return failures ? 1 : 0;
}
