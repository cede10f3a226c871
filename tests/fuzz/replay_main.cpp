// tests/fuzz/replay_main.cpp: runs a fuzz target over files without libFuzzer, so that every
// build replays the seed corpora and the regression cases.
//
// Usage: replay_TARGET PATH... where each PATH is a file or a folder of files (not recursive);
// a PATH that does not exist is passed over. Standard input is /dev/null, whatever it was: no
// input ever comes from the terminal the replay was started from.
// Exit status 0 when every input ran; a finding aborts the process as it would under libFuzzer.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

static int replay_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", path.c_str());
    return 1;
  }
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::fprintf(stderr, "replaying %s (%zu bytes)\n", path.c_str(), bytes.size());
  LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  return 0;
}

int main(int argc, char** argv) {
  if (std::freopen("/dev/null", "rb", stdin) == nullptr) {
    std::fprintf(stderr, "cannot read standard input from /dev/null\n");
    return 1;
  }
  int failures = 0;
  int count = 0;
  for (int i = 1; i < argc; i++) {
    std::filesystem::path p(argv[i]);
    if (!std::filesystem::exists(p)) {
      continue;  // a target with no regression cases yet has no folder for them
    }
    if (std::filesystem::is_directory(p)) {
      std::vector<std::filesystem::path> files;
      for (const auto& e : std::filesystem::directory_iterator(p)) {
        if (e.is_regular_file()) {
          files.push_back(e.path());
        }
      }
      std::sort(files.begin(), files.end());
      for (const auto& f : files) {
        failures += replay_file(f);
        count++;
      }
    } else {
      failures += replay_file(p);
      count++;
    }
  }
  std::fprintf(stderr, "%d inputs replayed, %d unreadable\n", count, failures);
  return failures == 0 && count > 0 ? 0 : 1;
}
