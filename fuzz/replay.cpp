// SPDX-License-Identifier: GPL-2.0-or-later
// Runs inputs of the reader fuzzer without libFuzzer, so that a build with any compiler tries its
// seed corpus as a test: each file named, and each file of each folder named.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "pc98/fs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

bool run(const std::filesystem::path& file) {
  std::string bytes;
  if (!pc98::fs::read_file(file.string(), bytes)) return false;
  LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // All named up front: the readers run in a folder of their own.
  std::vector<std::filesystem::path> files;
  for (int i = 1; i < argc; ++i) {
    std::error_code ec;
    std::filesystem::path arg = std::filesystem::absolute(argv[i], ec);
    if (std::filesystem::is_directory(arg, ec)) {
      std::vector<std::filesystem::path> in_folder;
      for (const auto& e : std::filesystem::directory_iterator(arg, ec))
        if (e.is_regular_file()) in_folder.push_back(e.path());
      std::sort(in_folder.begin(), in_folder.end());
      files.insert(files.end(), in_folder.begin(), in_folder.end());
    } else {
      files.push_back(arg);
    }
  }
  for (const auto& f : files) {
    if (!run(f)) {
      std::fprintf(stderr, "cannot read %s\n", f.c_str());
      return 2;
    }
  }
  std::printf("%zu inputs read\n", files.size());
  return files.empty() ? 2 : 0;
}
