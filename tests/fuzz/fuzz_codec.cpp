// tests/fuzz/fuzz_codec.cpp: the line codec and veil's line handling.
//
// The input is a text file. Each line goes through decode_line with output areas of several
// exact sizes (so that a write one byte too far is a sanitizer report), in place as the reader
// decodes, and through encode_line and back, which must give the line again up to its first 0
// byte. Then veil encodes the whole file and decodes its own output, which must give back every
// line exactly, unless veil refused to encode the file for a line it cannot carry.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#define main veil_main
#include "tools/veil/veil.cpp"
#undef main

static std::string Dir;

[[noreturn]] static void finding(const char* what) {
  std::fprintf(stderr, "fuzz harness: %s\n", what);
  std::abort();
}

static void check_decoders(const char* line, size_t n) {
  static const size_t SIZES[] = {0, 1, 2, 7, 512, 1024};
  for (size_t size : SIZES) {
    std::vector<char> out(size);
    size_t got = decode_line(line, n, out.data(), size);
    if (size > 0 && (got >= size || std::strlen(out.data()) != got)) {
      finding("decode_line result does not fit its area");
    }
    got = decode_digits(line, n, out.data(), size);
    if (size > 0 && (got >= size || std::strlen(out.data()) != got)) {
      finding("decode_digits result does not fit its area");
    }
  }
  // In place, as veil and the reader may decode: the digits and the output share one area.
  std::vector<char> area(line, line + n);
  area.push_back('\0');
  size_t got = decode_digits(area.data(), n, area.data(), area.size());
  if (got >= area.size() || std::strlen(area.data()) != got) {
    finding("in-place decoding overran its area");
  }
}

static void check_round_trip(const char* line, size_t n) {
  std::vector<char> encoded(2 * n + 2);
  size_t m = encode_line(line, n, encoded.data(), encoded.size());
  if (m != (n == 0 ? 0 : 2 * n + 1) || std::strlen(encoded.data()) != m) {
    finding("encode_line gave the wrong length");
  }
  std::vector<char> decoded(n + 1);
  size_t k = decode_line(encoded.data(), m, decoded.data(), decoded.size());
  size_t expected = strnlen(line, n);  // a 0 byte ends a decoded line
  if (k != expected || std::memcmp(decoded.data(), line, k) != 0) {
    finding("encode_line and decode_line do not round-trip");
  }
  // Too small an area encodes only what fits, and stays inside it.
  for (size_t size : {size_t{1}, size_t{2}, size_t{3}, size_t{8}}) {
    std::vector<char> small(size);
    size_t s = encode_line(line, n, small.data(), size);
    if (s >= size || std::strlen(small.data()) != s) {
      finding("encode_line overran a small area");
    }
  }
}

static std::string read_all(const std::string& path) {
  std::string text;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) {
    finding("cannot read veil's output");
  }
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
    text.append(buffer, n);
  }
  std::fclose(f);
  return text;
}

static int run_veil(const char* mode, const std::string& in, const std::string& out) {
  if (std::freopen(out.c_str(), "w", stdout) == nullptr) {
    finding("cannot redirect stdout");
  }
  char program[] = "veil";
  std::string m = mode;
  std::string f = in;
  char* argv[] = {program, m.data(), f.data(), nullptr};
  int status = veil_main(3, argv);
  std::fflush(stdout);
  return status;
}

// The pieces veil takes from a file. *encodable is false when veil must refuse one: longer than
// 511 bytes (its encoded line would be longer than voral32 reads) or holding a 0 byte (where
// decoding would stop).
static std::string expected_pieces(const std::string& path, bool* encodable) {
  TextInput in = {std::fopen(path.c_str(), "rb"), NO_PENDING};
  std::string all;
  std::string piece;
  *encodable = true;
  while (read_piece(&in, &piece) == LINE_READ) {
    all += piece;
    all.push_back('\n');
    *encodable = *encodable && unencodable(piece) == nullptr;
  }
  std::fclose(in.file);
  return all;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (Dir.empty()) {
    Dir = std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + "/voral-fuzz-" +
          std::to_string(getpid());
    std::atexit([] {
      for (const char* name : {"-plain", "-encoded", "-decoded"}) {
        unlink((Dir + name).c_str());
      }
    });
  }
  const char* text = reinterpret_cast<const char*>(data);
  size_t start = 0;
  for (size_t i = 0; i <= size; i++) {
    if (i == size || text[i] == '\n') {
      check_decoders(text + start, i - start);
      check_round_trip(text + start, i - start);
      start = i + 1;
    }
  }

  std::string plain = Dir + "-plain";
  std::string encoded = Dir + "-encoded";
  std::string decoded = Dir + "-decoded";
  FILE* f = std::fopen(plain.c_str(), "wb");
  if (f == nullptr || (size > 0 && std::fwrite(data, 1, size, f) != size) ||
      std::fclose(f) != 0) {
    finding("cannot write the input file");
  }
  bool encodable;
  std::string expected = expected_pieces(plain, &encodable);
  int status = run_veil("e", plain, encoded);
  if (status != (encodable ? 0 : STATUS_UNENCODABLE)) {
    finding("veil e neither encoded the file nor refused it");
  }
  if (encodable) {
    if (run_veil("d", encoded, decoded) != 0) {
      finding("veil d failed on veil e's output");
    }
    if (read_all(decoded) != expected) {
      finding("veil d does not give back what veil e encoded");
    }
  }
  run_veil("x", plain, decoded);  // decoding text that was never encoded: no check but safety
  return 0;
}
