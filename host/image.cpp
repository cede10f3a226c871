// host/image.cpp: BMP/VMP image files: loading into the window and saving the window.
//
// The layout is the uncompressed device-independent bitmap: a 14-byte file header, an info
// header of at least 40 bytes, a palette for 8-bit images, then bottom-up rows padded to four
// bytes. The pixel data is taken to follow the palette directly; the file header's data offset
// is not consulted. Files are streamed one row at a time through a fixed row buffer, so a file
// costs no memory beyond that whatever its header claims. An image is as large as the surface
// may be: at most SURFACE_MAX_PIXELS pixels, neither side above SURFACE_MAX_SIDE.
//
// A picture is saved into a new file beside the old one, which takes the old one's place only
// once every byte has been written: a failed save (a full disk) leaves the old picture whole.
// Where no new file can be made beside it (a folder the user may not write, a name too long for
// the new file's suffix), and for devices and FIFOs, the picture is written in place.

#include "host/image.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "core/error.h"
#include "core/eval.h"
#include "core/gc.h"
#include "core/interrupt.h"
#include "core/stack.h"
#include "core/symbol.h"
#include "host/builtins.h"
#include "host/draw.h"
#include "host/surface.h"
#include "host/window.h"
#include "io/builtins.h"
#include "io/channel.h"
#include "io/console.h"

enum ImageStatus : int {
  IMG_OK = 0,
  IMG_READ_ERROR = 1,     // read error or end of file in the headers or the rows
  IMG_WRITE_ERROR = 2,
  IMG_CANNOT_OPEN = 3,
  IMG_EMPTY = 5,
  IMG_BAD_SIGNATURE = 6,  // not "BM", or a bit count the decoder does not handle
  IMG_COMPRESSED = 7,
  IMG_BAD_SIZE = 9,       // a side not above 0, or more than a surface may hold
  IMG_BAD_BIT_COUNT = 10,
  IMG_TOO_LARGE = 12,     // saving: the requested window is larger than any surface
  IMG_INTERRUPTED = 13,   // Ctrl-C or an end asked for stopped the rows (the caller takes it)
};

constexpr int FILE_HEADER_SIZE = 14;
constexpr int INFO_HEADER_SIZE = 40;
constexpr int PALETTE_MAX = 256;  // an 8-bit index reaches no further
// One row of the largest image: SURFACE_MAX_SIDE pixels of 3 bytes, plus padding.
constexpr size_t ROW_BUFFER_SIZE = static_cast<size_t>(SURFACE_MAX_SIDE) * 3 + 4;
static uint8_t RowBuffer[ROW_BUFFER_SIZE];

struct ImageHeader {
  int32_t width;
  int32_t height;
  uint16_t bits;
  uint32_t compression;
  uint32_t palette_entries;  // 8-bit images: entries in the file
};

static uint32_t le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
static uint16_t le16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
static void put_le32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}
static void put_le16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

// Padding that brings a row of n bytes to a multiple of four.
static uint32_t row_padding(uint64_t n) {
  return n % 4 == 0 ? 0 : static_cast<uint32_t>(4 - n % 4);
}

// Reads and checks both headers and leaves the file at the palette or the pixel data.
static int read_image_header(FILE* f, ImageHeader* h) {
  int c = std::fgetc(f);
  if (c == EOF) {
    return IMG_EMPTY;
  }
  std::ungetc(c, f);
  uint8_t head[FILE_HEADER_SIZE + INFO_HEADER_SIZE];
  if (std::fread(head, 1, 2, f) != 2 || head[0] != 'B' || head[1] != 'M') {
    return IMG_BAD_SIGNATURE;
  }
  if (std::fread(head + 2, 1, sizeof head - 2, f) != sizeof head - 2) {
    return IMG_READ_ERROR;
  }
  const uint8_t* info = head + FILE_HEADER_SIZE;
  uint32_t header_size = le32(info);
  h->width = static_cast<int32_t>(le32(info + 4));
  h->height = static_cast<int32_t>(le32(info + 8));
  h->bits = le16(info + 14);
  h->compression = le32(info + 16);
  uint32_t colors_used = le32(info + 32);
  // A shorter header (the old 12-byte core header) does not hold the fields just read.
  if (header_size < INFO_HEADER_SIZE) {
    return IMG_READ_ERROR;
  }
  if (fseeko(f, static_cast<off_t>(FILE_HEADER_SIZE) + header_size, SEEK_SET) != 0) {
    return IMG_READ_ERROR;
  }
  if (h->width <= 0 || h->height <= 0 || h->width > SURFACE_MAX_SIDE ||
      h->height > SURFACE_MAX_SIDE || int64_t{h->width} * h->height > SURFACE_MAX_PIXELS) {
    return IMG_BAD_SIZE;
  }
  h->palette_entries = 0;
  if (h->bits < 24) {
    h->palette_entries = colors_used != 0 ? colors_used
                                          : (h->bits < 32 ? uint32_t{1} << h->bits : 0);
  }
  return IMG_OK;
}

// Draws rows from the bottom of the image up. bytes is 1 (palette indexes) or 3 (blue, green,
// red). A row cut short ends decoding with a read error; the rows drawn so far stay.
static int decode_rows(FILE* f, const ImageHeader& h, int bytes, const Rgb* palette,
                       uint32_t palette_count) {
  size_t data = static_cast<size_t>(h.width) * static_cast<size_t>(bytes);
  uint32_t pad = row_padding(data);
  for (int32_t y = h.height - 1; y >= 0; y--) {
    if (interrupt_pending()) {
      return IMG_INTERRUPTED;
    }
    size_t got = std::fread(RowBuffer, 1, data, f);
    int32_t complete = static_cast<int32_t>(got / static_cast<size_t>(bytes));
    {
      std::lock_guard<std::mutex> hold(SurfaceLock);
      for (int32_t x = 0; x < complete; x++) {
        const uint8_t* p = RowBuffer + static_cast<size_t>(x) * static_cast<size_t>(bytes);
        Rgb c;
        if (bytes == 3) {
          c = (static_cast<Rgb>(p[2]) << 16) | (static_cast<Rgb>(p[1]) << 8) | p[0];
        } else {
          c = p[0] < palette_count ? palette[p[0]] : 0x000000;  // no such entry: black
        }
        surface_put(x, y, c);
      }
      surface_touch();
    }
    show_drawing(false);
    if (got != data || (pad != 0 && std::fseek(f, pad, SEEK_CUR) != 0)) {
      return IMG_READ_ERROR;
    }
  }
  return IMG_OK;
}

static int decode_image(FILE* f) {
  ImageHeader h;
  int status = read_image_header(f, &h);
  if (status != IMG_OK) {
    return status;
  }
  if (h.bits != 8 && h.bits != 24) {
    return IMG_BAD_BIT_COUNT;
  }
  if (h.compression != 0) {
    return IMG_COMPRESSED;
  }
  if (h.bits == 24) {
    return decode_rows(f, h, 3, nullptr, 0);
  }
  if (h.palette_entries < 1) {
    return IMG_BAD_BIT_COUNT;
  }
  // Entries beyond 256 can never be selected; they are read past, not kept.
  Rgb palette[PALETTE_MAX];
  uint32_t kept = h.palette_entries < PALETTE_MAX ? h.palette_entries : PALETTE_MAX;
  for (uint32_t i = 0; i < kept; i++) {
    uint8_t e[4];
    if (std::fread(e, 1, 4, f) != 4) {
      return IMG_READ_ERROR;
    }
    palette[i] = (static_cast<Rgb>(e[2]) << 16) | (static_cast<Rgb>(e[1]) << 8) | e[0];
  }
  if (h.palette_entries > kept) {
    off_t skip = static_cast<off_t>(h.palette_entries - kept) * 4;
    if (fseeko(f, skip, SEEK_CUR) != 0) {
      return IMG_READ_ERROR;
    }
  }
  return decode_rows(f, h, 1, palette, kept);
}

static int load_image_file(const char* name) {
  FILE* f = open_channel_file(name, "rb");
  if (f == nullptr) {
    return IMG_CANNOT_OPEN;
  }
  // Ctrl-C stops a FIFO that makes a read wait.
  SignalBreak signals;
  begin_signal_break(&signals);
  ImageHeader h;
  int status = read_image_header(f, &h);
  end_signal_break(&signals);
  std::fclose(f);
  if (status != IMG_OK) {
    return status;
  }
  set_window_size(h.width, h.height);
  show_drawing_window(1);
  fill_rect(0, 0, h.width - 1, h.height - 1, 7);
  f = open_channel_file(name, "rb");
  if (f == nullptr) {
    return IMG_CANNOT_OPEN;
  }
  begin_signal_break(&signals);
  status = decode_image(f);
  end_signal_break(&signals);
  std::fclose(f);
  return status;
}

void load_image(Obj file_name_string) {
  const char* name = is_symbol(file_name_string) ? symbol_name(file_name_string)
                                                 : string_text(file_name_string);
  show_drawing_window(1);
  if (load_image_file(name) != IMG_OK) {
    check_interrupt();  // a load cut short by Ctrl-C is no fault of the file
    signal_error(SymLoad, ERR_BAD_IMAGE_FILE, make_string(name));
  }
}

// A file being written in place of another: the new text goes to a temporary file in the same
// folder (so that a rename can move it), which replaces the target when it is complete. A
// target that exists and is not a plain file (a device, a pipe) is written directly, as
// renaming over it would put a plain file in its place.
struct Replacement {
  char target[PATH_MAX];     // the file to replace, symbolic links followed
  char temporary[PATH_MAX];  // empty when writing the target directly
};

// The file that writing to name creates, following symbolic links that point at no file yet,
// as opening it for writing would: a link's text is taken from the link's own folder unless it
// is absolute. False for a loop of links or a path too long.
static bool link_destination(const char* name, char* out) {
  constexpr int LINK_HOPS_MAX = 40;
  if (std::snprintf(out, PATH_MAX, "%s", name) >= PATH_MAX) {
    return false;
  }
  for (int hops = 0; hops < LINK_HOPS_MAX; hops++) {
    struct stat about;
    if (lstat(out, &about) != 0 || !S_ISLNK(about.st_mode)) {
      return true;
    }
    char link[PATH_MAX];
    ssize_t n = readlink(out, link, sizeof link - 1);
    if (n < 0) {
      return false;
    }
    link[n] = '\0';
    const char* slash = std::strrchr(out, '/');
    size_t folder = link[0] == '/' || slash == nullptr ? 0 : static_cast<size_t>(slash - out) + 1;
    if (folder + static_cast<size_t>(n) >= PATH_MAX) {
      return false;
    }
    std::memcpy(out + folder, link, static_cast<size_t>(n) + 1);
  }
  return false;
}

// A temporary file beside the target: the template r->temporary, with the collection's help
// when unreachable channels hold every descriptor (as opening a channel has). -1 on failure,
// errno telling why.
static int make_temporary(Replacement* r) {
  for (int attempt = 0; attempt < 2; attempt++) {
    if (std::snprintf(r->temporary, sizeof r->temporary, "%s.XXXXXX", r->target) >= PATH_MAX) {
      errno = ENAMETOOLONG;
      return -1;
    }
    int fd = mkstemp(r->temporary);
    if (fd >= 0 || (errno != EMFILE && errno != ENFILE) || attempt > 0) {
      return fd;
    }
    collect_lazily();
  }
  return -1;
}

// Opens the target itself for writing, as a plain fopen would (no temporary file).
static FILE* write_in_place(const char* name, Replacement* r) {
  r->temporary[0] = '\0';
  return open_channel_file(name, "wb");
}

static FILE* begin_replacement(const char* name, Replacement* r) {
  r->temporary[0] = '\0';
  struct stat about;
  bool exists = stat(name, &about) == 0;
  if (exists && !S_ISREG(about.st_mode)) {
    return write_in_place(name, r);  // a device or a FIFO
  }
  if (exists && access(name, W_OK) != 0) {
    return nullptr;  // a file its owner made read-only is kept, as writing it in place would be
  }
  // The new file must land where a symbolic link points, not in place of the link.
  if (exists ? realpath(name, r->target) == nullptr : !link_destination(name, r->target)) {
    return nullptr;
  }
  int fd = make_temporary(r);
  if (fd < 0) {
    // A folder that takes no new file (one the user may not write), or a name too long for the
    // temporary's suffix: the picture is written in place, as the file itself may allow.
    bool folder_refuses = errno == EACCES || errno == EPERM || errno == ENAMETOOLONG;
    r->temporary[0] = '\0';
    return folder_refuses ? write_in_place(name, r) : nullptr;
  }
  mode_t mode = 0;
  if (exists) {
    mode = about.st_mode & 07777;  // the picture keeps its permissions
  } else {
    mode_t mask = umask(0);  // a new file gets the permissions fopen would give it
    umask(mask);
    mode = 0666 & ~mask;
  }
  FILE* f = fchmod(fd, mode) == 0 ? fdopen(fd, "wb") : nullptr;
  if (f == nullptr) {
    close(fd);
    unlink(r->temporary);
  }
  return f;
}

// Closes the file and, when everything was written (written) and reached the disk, puts it in
// the target's place; otherwise the temporary file is removed and the target left as it was.
static bool end_replacement(FILE* f, Replacement* r, bool written) {
  written = std::fflush(f) == 0 && written;
  if (r->temporary[0] != '\0') {
    written = fsync(fileno(f)) == 0 && written;  // a full disk may show only now
  }
  written = std::fclose(f) == 0 && written;
  if (r->temporary[0] == '\0') {
    return written;
  }
  if (!written || rename(r->temporary, r->target) != 0) {
    unlink(r->temporary);
    return false;
  }
  return true;
}

// Writes the inclusive window rectangle as a 24-bit file. Pixels outside the surface, and all
// of them when there is no window, are written white.
static int save_window_image(const char* name, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  int64_t left = x1 < x2 ? x1 : x2;
  int64_t right = x1 < x2 ? x2 : x1;
  int64_t top = y1 < y2 ? y1 : y2;
  int64_t bottom = y1 < y2 ? y2 : y1;
  int64_t w = right - left + 1;
  int64_t h = bottom - top + 1;
  if (w > SURFACE_MAX_SIDE || h > SURFACE_MAX_SIDE || w * h > SURFACE_MAX_PIXELS) {
    return IMG_TOO_LARGE;
  }
  Replacement r;
  FILE* f = begin_replacement(name, &r);
  if (f == nullptr) {
    return IMG_CANNOT_OPEN;
  }
  // Ctrl-C stops a FIFO whose reader makes a write wait.
  SignalBreak signals;
  begin_signal_break(&signals);
  uint32_t pad = row_padding(static_cast<uint64_t>(w) * 3);
  size_t row_bytes = static_cast<size_t>(w) * 3 + pad;
  uint8_t head[FILE_HEADER_SIZE + INFO_HEADER_SIZE];
  std::memset(head, 0, sizeof head);
  head[0] = 'B';
  head[1] = 'M';
  put_le32(head + 2, static_cast<uint32_t>(sizeof head + static_cast<uint64_t>(h) * row_bytes));
  put_le32(head + 10, sizeof head);
  uint8_t* info = head + FILE_HEADER_SIZE;
  put_le32(info, INFO_HEADER_SIZE);
  put_le32(info + 4, static_cast<uint32_t>(w));
  put_le32(info + 8, static_cast<uint32_t>(h));
  put_le16(info + 12, 1);
  put_le16(info + 14, 24);
  int status = std::fwrite(head, 1, sizeof head, f) == sizeof head ? IMG_OK : IMG_WRITE_ERROR;
  bool window = drawing_window_exists();
  for (int64_t y = bottom; y >= top && status == IMG_OK; y--) {
    if (interrupt_pending()) {
      status = IMG_INTERRUPTED;  // the old picture stays, as at any failure
      break;
    }
    {
      std::lock_guard<std::mutex> hold(SurfaceLock);
      for (int64_t x = left; x <= right; x++) {
        Rgb c = 0xffffff;
        if (!window || !surface_get(static_cast<int32_t>(x), static_cast<int32_t>(y), &c)) {
          c = 0xffffff;
        }
        uint8_t* p = RowBuffer + static_cast<size_t>(x - left) * 3;
        p[0] = static_cast<uint8_t>(c);
        p[1] = static_cast<uint8_t>(c >> 8);
        p[2] = static_cast<uint8_t>(c >> 16);
      }
    }
    std::memset(RowBuffer + static_cast<size_t>(w) * 3, 0, pad);
    if (std::fwrite(RowBuffer, 1, row_bytes, f) != row_bytes) {
      status = IMG_WRITE_ERROR;
    }
  }
  if (!end_replacement(f, &r, status == IMG_OK)) {
    status = IMG_WRITE_ERROR;
  }
  end_signal_break(&signals);
  return status;
}

// Whether a name ends in a dot and b or v, m, p (either case).
static bool has_image_suffix(const char* name) {
  size_t n = std::strlen(name);
  if (n < 4) {
    return false;
  }
  const char* s = name + n - 4;
  char b = static_cast<char>(s[1] | 0x20);
  char m = static_cast<char>(s[2] | 0x20);
  char p = static_cast<char>(s[3] | 0x20);
  return s[0] == '.' && (b == 'b' || b == 'v') && m == 'm' && p == 'p';
}

// (saveBMP name) -> nil
Obj bi_save_bmp() {
  need_args(SymSaveBmp, 1, 1);
  Obj file = arg(0);
  const char* name = need_text(SymSaveBmp, file);
  if (!has_image_suffix(name)) {
    signal_error(SymSaveBmp, ERR_BAD_FILE_NAME, file);
  }
  if (console_dialogue()) {
    channel_printf(PM_WRITE, StdoutChannel, "# Saving BMP: %s ...\n", name);
  }
  // The requested client size is saved, whatever the surface's actual size.
  if (save_window_image(name, 0, 0, window_width - 1, window_height - 1) != IMG_OK) {
    check_interrupt();  // a save cut short by Ctrl-C is not reported as a failure to write
    signal_error(SymSaveBmp, ERR_CANT_SAVE_BMP, file);
  }
  if (console_dialogue()) {
    channel_printf(PM_WRITE, StdoutChannel, "# Saving BMP: %s ...done.\n", name);
  }
  return Nil;
}
