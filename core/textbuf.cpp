// core/textbuf.cpp: the growing text buffer.

#include "core/textbuf.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/object.h"
#include "core/stack.h"

// The first capacity: enough for any line a person types.
static constexpr size_t FIRST_CAPACITY = 256;

void text_reserve(TextBuffer* t, size_t extra) {
  if (t->text != nullptr && extra < t->capacity - t->length) {
    return;
  }
  if (extra > SIZE_MAX / 4 - t->length) {
    fatal_error(ErrorTable[ERR_MEMORY_EXHAUSTED]);
  }
  size_t capacity = t->capacity == 0 ? FIRST_CAPACITY : t->capacity;
  while (capacity <= t->length + extra) {
    capacity *= 2;  // doubling: appending a byte costs a constant on average
  }
  char* grown = static_cast<char*>(alloc_memory(capacity));
  if (t->text != nullptr) {
    memcpy(grown, t->text, t->length);
    free(t->text);
  }
  grown[t->length] = '\0';
  t->text = grown;
  t->capacity = capacity;
}

void text_clear(TextBuffer* t) {
  text_reserve(t, 0);
  t->length = 0;
  t->text[0] = '\0';
}

void text_set(TextBuffer* t, const char* s, size_t n) {
  t->length = 0;
  text_reserve(t, n);
  memcpy(t->text, s, n);
  t->length = n;
  t->text[n] = '\0';
}

void text_free(TextBuffer* t) {
  free(t->text);
  *t = TextBuffer{nullptr, 0, 0};
}
