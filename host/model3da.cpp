// host/model3da.cpp: 3DA model files and the builtins that read the loaded model.
//
// A 3DA file is big-endian: a 904-byte header (signature "3DA v81" for long records or
// "3DA v01" for short ones, object count at 12, current object at 14), then a chain of six
// blocks, each a 16-byte header whose first four bytes give the length of the data after it.
// Block 2 is the object table, block 5 the vertex array, block 6 the polygon array.
//
// The file's first MODEL_BUFFER_SIZE bytes are read into one buffer kept for the whole run, and
// only those are parsed: whatever follows them is never looked at. Every field, block, record
// and array is checked against the number of bytes this load read before it is used, so a file
// that is short or lies about a length or count is refused, and nothing an earlier load left in
// the buffer is ever taken for the new file's. Vertices and polygons stay in the buffer and are decoded on each access.

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/error.h"
#include "core/eval.h"
#include "core/interrupt.h"
#include "core/stack.h"
#include "host/builtins.h"
#include "io/channel.h"

constexpr size_t MODEL_BUFFER_SIZE = 1048576;
constexpr size_t SIGNATURE_SIZE = 7;
constexpr size_t OBJECT_COUNT_AT = 12;
constexpr size_t CURRENT_OBJECT_AT = 14;
constexpr size_t FIRST_BLOCK_AT = 904;
constexpr size_t BLOCK_HEADER_SIZE = 16;
constexpr size_t BLOCK_COUNT = 6;
constexpr size_t NAME_SIZE = 16;
constexpr size_t VERTEX_SIZE = 16;
constexpr size_t LONG_OBJECT_SIZE = 40;
constexpr size_t SHORT_OBJECT_SIZE = 32;
constexpr size_t LONG_POLYGON_SIZE = 16;
constexpr size_t SHORT_POLYGON_SIZE = 8;

struct ModelObject {
  int32_t index;
  char name[NAME_SIZE + 1];  // always terminated
  int32_t vertex_count;
  int32_t first_vertex;
  int32_t polygon_count;
  int32_t first_polygon;
};

struct Model3da {
  uint8_t* buffer;  // MODEL_BUFFER_SIZE bytes once the first load has run
  size_t length;    // bytes the current load read into buffer
  bool loaded;
  bool long_records;
  int32_t object_count;
  int32_t current_object;
  ModelObject* objects;
  int32_t total_vertices;
  int32_t total_polygons;
  size_t vertex_start;   // offsets in buffer
  size_t polygon_start;
};
static Model3da Model = {nullptr, 0, false, false, 0, 0, nullptr, 0, 0, 0, 0};

// Big-endian fields at an offset already checked to lie within the bytes read.
static uint32_t be32(size_t at) {
  const uint8_t* p = Model.buffer + at;
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | p[3];
}
static uint32_t be16(size_t at) {
  const uint8_t* p = Model.buffer + at;
  return (static_cast<uint32_t>(p[0]) << 8) | p[1];
}

// Whether size bytes at offset at were read by this load.
static bool fits(uint64_t at, uint64_t size) {
  return at <= Model.length && size <= Model.length - at;
}

static void note(const char* format, long value) {
  channel_printf(PM_WRITE, StderrChannel, format, value);
}

// Reads the file's first MODEL_BUFFER_SIZE bytes into the buffer; false when it cannot be read.
static bool read_into_buffer(const char* name) {
  FILE* f = open_channel_file(name, "rb");
  if (f == nullptr) {
    return false;
  }
  if (Model.buffer == nullptr) {
    Model.buffer = static_cast<uint8_t*>(alloc_memory(MODEL_BUFFER_SIZE));
  }
  SignalBreak signals;  // Ctrl-C stops a FIFO that makes the read wait
  begin_signal_break(&signals);
  Model.length = std::fread(Model.buffer, 1, MODEL_BUFFER_SIZE, f);
  end_signal_break(&signals);
  bool read = std::ferror(f) == 0;
  std::fclose(f);
  return read;
}

// Reads one object record into the table, printing it as it goes; false when it does not fit.
static bool read_object(size_t at, int32_t i) {
  size_t size = Model.long_records ? LONG_OBJECT_SIZE : SHORT_OBJECT_SIZE;
  if (!fits(at, size)) {
    return false;
  }
  ModelObject* o = &Model.objects[i];
  o->index = i;
  std::memcpy(o->name, Model.buffer + at + 4, NAME_SIZE);
  o->name[NAME_SIZE] = '\0';  // a name may fill all 16 bytes
  note("object[%ld]: ", i);
  channel_printf(PM_WRITE, StderrChannel, "%s", o->name);
  if (i == Model.current_object) {
    channel_puts(PM_WRITE, StderrChannel, "(*)");
  }
  channel_puts(PM_WRITE, StderrChannel, "\n");
  // Counts are unsigned in the file; the totals are checked against the arrays afterwards.
  uint32_t fields[4];
  if (Model.long_records) {
    fields[0] = be32(at + 22);
    fields[1] = be32(at + 26);
    fields[2] = be32(at + 30);
    fields[3] = be32(at + 34);
  } else {
    fields[0] = be16(at + 22);
    fields[1] = be16(at + 24);
    fields[2] = be16(at + 26);
    fields[3] = be16(at + 28);
  }
  o->vertex_count = static_cast<int32_t>(fields[0]);
  note("  num of vertex: %ld \n", o->vertex_count);
  o->first_vertex = static_cast<int32_t>(fields[1]);
  note("  1st of vertex: %ld \n", o->first_vertex);
  o->polygon_count = static_cast<int32_t>(fields[2]);
  note("  num of polygon: %ld \n", o->polygon_count);
  o->first_polygon = static_cast<int32_t>(fields[3]);
  note("  1st of polygon: %ld \n", o->first_polygon);
  return true;
}

static const char* const BLOCK_LABELS[BLOCK_COUNT] = {
  "data_size1: %ld\n", "data_size2: %ld\n", "data_size3: %ld\n",
  "data_size4: %ld\n", "data_size5: %ld\n", "data_size6: %ld\n",
};

// Parses the file in the buffer, printing the summary. Returns false at the first field that
// lies beyond the bytes read, at a wrong signature, or at a count its array cannot hold.
static bool parse_model() {
  static const char SIGNATURE_LONG[] = "3DA v81";
  static const char SIGNATURE_SHORT[] = "3DA v01";
  if (!fits(0, SIGNATURE_SIZE)) {
    return false;
  }
  if (std::memcmp(Model.buffer, SIGNATURE_LONG, SIGNATURE_SIZE) == 0) {
    Model.long_records = true;
  } else if (std::memcmp(Model.buffer, SIGNATURE_SHORT, SIGNATURE_SIZE) == 0) {
    Model.long_records = false;
  } else {
    return false;
  }
  channel_puts(PM_WRITE, StderrChannel, "Header verified: \n");
  Model.total_vertices = 0;
  Model.total_polygons = 0;
  if (!fits(OBJECT_COUNT_AT, 2)) {
    return false;
  }
  Model.object_count = static_cast<int32_t>(be16(OBJECT_COUNT_AT));
  note("ttl_obj_num: %ld\n", Model.object_count);
  std::free(Model.objects);
  // One spare record, so that a model of no objects still has a table.
  Model.objects = static_cast<ModelObject*>(
      std::calloc(static_cast<size_t>(Model.object_count) + 1, sizeof(ModelObject)));
  if (Model.objects == nullptr) {
    return false;
  }
  if (!fits(CURRENT_OBJECT_AT, 2)) {
    return false;
  }
  Model.current_object = static_cast<int32_t>(be16(CURRENT_OBJECT_AT));
  note("crr_obj_id: %ld\n", Model.current_object);

  // Walk the chain; block k's data starts at data[k] and holds size[k] bytes.
  uint64_t data[BLOCK_COUNT + 1];
  uint64_t size[BLOCK_COUNT + 1];
  uint64_t header = FIRST_BLOCK_AT;
  uint64_t vertices = 0;
  uint64_t polygons = 0;
  for (size_t k = 1; k <= BLOCK_COUNT; k++) {
    if (!fits(header, BLOCK_HEADER_SIZE)) {
      return false;
    }
    size[k] = be32(static_cast<size_t>(header));
    data[k] = header + BLOCK_HEADER_SIZE;
    note(BLOCK_LABELS[k - 1], static_cast<long>(size[k]));
    if (!fits(data[k], size[k])) {
      return false;
    }
    if (k == 2) {
      size_t record = Model.long_records ? LONG_OBJECT_SIZE : SHORT_OBJECT_SIZE;
      if (static_cast<uint64_t>(Model.object_count) * record > size[k]) {
        return false;
      }
      for (int32_t i = 0; i < Model.object_count; i++) {
        if (!read_object(static_cast<size_t>(data[k]) + static_cast<size_t>(i) * record, i)) {
          return false;
        }
        vertices += static_cast<uint32_t>(Model.objects[i].vertex_count);
        polygons += static_cast<uint32_t>(Model.objects[i].polygon_count);
      }
    }
    header = data[k] + size[k];
  }
  // The counts must fit the arrays they index.
  size_t polygon_size = Model.long_records ? LONG_POLYGON_SIZE : SHORT_POLYGON_SIZE;
  if (vertices * VERTEX_SIZE > size[5] || polygons * polygon_size > size[6]) {
    return false;
  }
  Model.vertex_start = static_cast<size_t>(data[5]);
  Model.polygon_start = static_cast<size_t>(data[6]);
  Model.total_vertices = static_cast<int32_t>(vertices);
  Model.total_polygons = static_cast<int32_t>(polygons);
  note("Num of total vertex: %ld\n", Model.total_vertices);
  note("Num of total polygon: %ld\n", Model.total_polygons);
  return true;
}

// (load3da name) -> t
Obj bi_load3da() {
  need_args(SymLoad3da, 1, 1);
  const char* name = need_text(SymLoad3da, arg(0));
  Model.loaded = false;
  Model.length = 0;
  if (!read_into_buffer(name) || !parse_model()) {
    Model.length = 0;
    check_interrupt();  // Ctrl-C stopped the wait for a FIFO's other end
    signal_error(SymLoad3da, ERR_BAD_MODEL_FILE, make_string(name));
  }
  Model.loaded = true;
  return SymT;
}

// (3daNumOfObject) -> number of objects, or nil
Obj bi_3da_num_of_object() {
  need_args(Sym3daNumOfObject, 0, 0);
  return Model.loaded ? make_fixnum(Model.object_count) : Nil;
}

// (3daCurrentObject) -> current object number from the header, or nil
Obj bi_3da_current_object() {
  need_args(Sym3daCurrentObject, 0, 0);
  return Model.loaded ? make_fixnum(Model.current_object) : Nil;
}

// The object an accessor's argument names: nullptr for a negative index (the accessor's own
// answer for "all"), and *none set when there is no model or no such object.
static const ModelObject* object_arg(Obj who, bool* none, bool* all) {
  need_args(who, 1, 1);
  int32_t i = need_fixnum(who, arg(0));
  *none = !Model.loaded || i >= Model.object_count;
  *all = i < 0;
  return *none || *all ? nullptr : &Model.objects[i];
}

// (3daNumOfVertex i) -> vertex count of object i, the total for i < 0
Obj bi_3da_num_of_vertex() {
  bool none;
  bool all;
  const ModelObject* o = object_arg(Sym3daNumOfVertex, &none, &all);
  if (none) {
    return Nil;
  }
  return make_fixnum(all ? Model.total_vertices : o->vertex_count);
}

// (3daNumOfPolygon i) -> polygon count of object i, the total for i < 0
Obj bi_3da_num_of_polygon() {
  bool none;
  bool all;
  const ModelObject* o = object_arg(Sym3daNumOfPolygon, &none, &all);
  if (none) {
    return Nil;
  }
  return make_fixnum(all ? Model.total_polygons : o->polygon_count);
}

// (3daTopOfVertex i) -> first vertex of object i, 0 for i < 0
Obj bi_3da_top_of_vertex() {
  bool none;
  bool all;
  const ModelObject* o = object_arg(Sym3daTopOfVertex, &none, &all);
  if (none) {
    return Nil;
  }
  return make_fixnum(all ? 0 : o->first_vertex);
}

// (3daTopOfPolygon i) -> first polygon of object i, 0 for i < 0
Obj bi_3da_top_of_polygon() {
  bool none;
  bool all;
  const ModelObject* o = object_arg(Sym3daTopOfPolygon, &none, &all);
  if (none) {
    return Nil;
  }
  return make_fixnum(all ? 0 : o->first_polygon);
}

// (3daObjectSymbol i) -> a new string with object i's name, nil for i < 0
Obj bi_3da_object_symbol() {
  bool none;
  bool all;
  const ModelObject* o = object_arg(Sym3daObjectSymbol, &none, &all);
  if (none || all) {
    return Nil;
  }
  return make_string(o->name);
}

// An index into one of the two arrays; -1 when there is no model or it is out of range.
static int32_t array_index(Obj who, int32_t count) {
  need_args(who, 1, 1);
  int32_t i = need_fixnum(who, arg(0));
  return Model.loaded && i >= 0 && i < count ? i : -1;
}

// (3daPosOfVertex v) -> (x y z) as flonums
Obj bi_3da_pos_of_vertex() {
  int32_t v = array_index(Sym3daPosOfVertex, Model.total_vertices);
  if (v < 0) {
    return Nil;
  }
  size_t at = Model.vertex_start + static_cast<size_t>(v) * VERTEX_SIZE;
  // Signed 16.16 fixed point, rounded to single precision as the file's tools did.
  double xyz[3];
  for (int k = 0; k < 3; k++) {
    int32_t raw = static_cast<int32_t>(be32(at + static_cast<size_t>(k) * 4));
    xyz[k] = static_cast<double>(static_cast<float>(raw / 65536.0));
  }
  Obj z = make_flonum(xyz[2]);
  Obj list = cons(z, Nil);
  Obj y = make_flonum(xyz[1]);
  list = cons(y, list);
  Obj x = make_flonum(xyz[0]);
  return cons(x, list);
}

// (3daPolygonInfo p) -> the polygon record's four values
Obj bi_3da_polygon_info() {
  int32_t p = array_index(Sym3daPolygonInfo, Model.total_polygons);
  if (p < 0) {
    return Nil;
  }
  int32_t values[4];
  if (Model.long_records) {
    size_t at = Model.polygon_start + static_cast<size_t>(p) * LONG_POLYGON_SIZE;
    values[0] = static_cast<int32_t>(be32(at));
    values[1] = static_cast<int32_t>(be32(at + 4));
    values[2] = static_cast<int32_t>(be32(at + 8));
    values[3] = static_cast<int32_t>(be16(at + 12));
  } else {
    size_t at = Model.polygon_start + static_cast<size_t>(p) * SHORT_POLYGON_SIZE;
    for (int k = 0; k < 4; k++) {
      values[k] = static_cast<int32_t>(be16(at + static_cast<size_t>(k) * 2));
    }
  }
  Obj list = Nil;
  for (int k = 3; k >= 0; k--) {
    Obj n = make_fixnum(values[k]);
    list = cons(n, list);
  }
  return list;
}
