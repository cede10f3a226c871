// core/textbuf.h: a text that grows as it is written, for input of any length (a token, a
// console line, a line of a file, what a child process prints).
//
// Invariants:
// - text is nullptr until the first write; from then on it holds length bytes and a NUL, and
//   capacity is more than length.
// - The memory comes from alloc_memory (a refusal collects and retries, then is fatal) and
//   belongs to the buffer, so a buffer lives in static storage or in a record that frees it,
//   never in a frame that an error can jump across.
#pragma once

#include <cstddef>

struct TextBuffer {
  char* text;
  size_t length;
  size_t capacity;
};

// Makes room for extra more bytes and the NUL.
void text_reserve(TextBuffer* t, size_t extra);
// Empties the text (keeping its memory).
void text_clear(TextBuffer* t);
// The n bytes at s in place of the text.
void text_set(TextBuffer* t, const char* s, size_t n);
// Gives the memory back; the buffer is as new.
void text_free(TextBuffer* t);

// Appends one byte.
inline void text_add(TextBuffer* t, char c) {
  if (t->length + 1 >= t->capacity) {
    text_reserve(t, 1);
  }
  t->text[t->length++] = c;
  t->text[t->length] = '\0';
}
