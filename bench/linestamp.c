/*
** bench/linestamp.c: preloaded into voral32 (LD_PRELOAD) by run_bench.py for the collection
** pauses. The console flushes standard output after every line; after each such flush this
** writes a line of its own, "@CPU WALL": the process's CPU time and the monotonic clock in
** nanoseconds, both read inside the process at the moment its line left. The program itself is
** unchanged, and the collector is not instrumented.
*/
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static int (*real_fflush)(FILE*);

static long long nanoseconds(clockid_t clock) {
  struct timespec t;
  if (clock_gettime(clock, &t) != 0) {
    return -1;
  }
  return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

int fflush(FILE* stream) {
  if (real_fflush == NULL) {
    void* found = dlsym(RTLD_NEXT, "fflush");
    memcpy(&real_fflush, &found, sizeof found);
  }
  int status = real_fflush(stream);
  if (stream == stdout && status == 0) {
    char line[64];
    int n = snprintf(line, sizeof line, "@%lld %lld\n", nanoseconds(CLOCK_PROCESS_CPUTIME_ID),
                     nanoseconds(CLOCK_MONOTONIC));
    if (n <= 0 || n >= (int)sizeof line || write(STDOUT_FILENO, line, (size_t)n) != n) {
      return EOF;
    }
  }
  return status;
}
