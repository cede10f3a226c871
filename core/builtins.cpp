// core/builtins.cpp: entering the registration table into the symbol table.

#include "core/builtins.h"

// Kept for builtin_number, which searches all count entries even when a call registered only
// table[from] .. table[to - 1].
static const BuiltinEntry* Table;
static int TableSize;

void define_builtins(const BuiltinEntry* table, int count, int from, int to) {
  Table = table;
  TableSize = count;
  for (int i = from; i < to; i++) {
    SymbolValue v;
    v.fn = table[i].routine;
    *table[i].symbol = define_builtin(table[i].name, table[i].kind, v);
  }
}

// A linear search in which the first matching entry wins, so a match at index 2 returns 3.
int builtin_number(BuiltinFn routine) {
  for (int i = 0; i < TableSize; i++) {
    if (Table[i].routine == routine) {
      return i + 1;
    }
  }
  return 0;
}
