// core/symbol.cpp: the symbol table and symbol creation.

#include "core/symbol.h"

#include <cstring>

#include "core/eval.h"

Symbol* SymbolTable[SYMBOL_BUCKETS];
Symbol* MarkerSymbols;
Obj ResetTag;
Obj ErrorTag;
Obj ReturnTag;
Obj GoTag;
Obj CxrMarker;

// Names compare byte by byte as unsigned characters; a proper prefix sorts first.
static int compare_names(const char* a, const char* b) {
  return strcmp(a, b);  // strcmp compares as unsigned char
}

void clear_symbol_table() {
  for (Symbol*& head : SymbolTable) {
    head = nullptr;
  }
  MarkerSymbols = nullptr;
}

int symbol_hash(const char* name) {
  int32_t sum = 0;
  for (const char* p = name; *p != '\0'; p++) {
    sum += static_cast<signed char>(*p);  // bytes count as signed, as the table was laid out
  }
  if (sum < 0) {
    sum = -sum;  // cannot overflow: a name would need 16 million bytes of -128 first
  }
  return sum % SYMBOL_BUCKETS;
}

Obj lookup_symbol(const char* name) {
  for (Symbol* s = SymbolTable[symbol_hash(name)]; s != nullptr; s = s->next) {
    int c = compare_names(name, s->name);
    if (c == 0) {
      return as_obj(s);
    }
    if (c < 0) {
      return nullptr;  // the chain is sorted: the name cannot come later
    }
  }
  return nullptr;
}

static Symbol* new_symbol_record(const char* name) {
  size_t length = strlen(name);
  Symbol* s = static_cast<Symbol*>(alloc_memory(sizeof(Symbol)));
  s->name = static_cast<char*>(alloc_memory(length + 1));
  memcpy(s->name, name, length + 1);
  s->kind = SYM_UNBOUND;
  s->leaf_op = 0;
  s->value.obj = Nil;
  s->plist = Nil;
  s->next = nullptr;
  return s;
}

Obj create_symbol(const char* name) {
  Symbol* s = new_symbol_record(name);
  Symbol** head = &SymbolTable[symbol_hash(name)];
  if (*head == nullptr || compare_names(name, (*head)->name) < 0) {
    s->next = *head;
    *head = s;
  } else {
    Symbol* at = *head;
    while (at->next != nullptr && compare_names(name, at->next->name) > 0) {
      at = at->next;
    }
    s->next = at->next;
    at->next = s;
  }
  return as_obj(s);
}

// c, then any number of a and d, then r.
static bool is_cxr_name(const char* name) {
  size_t n = strlen(name);
  if (n < 2 || name[0] != 'c' || name[n - 1] != 'r') {
    return false;
  }
  for (size_t i = 1; i + 1 < n; i++) {
    if (name[i] != 'a' && name[i] != 'd') {
      return false;
    }
  }
  return true;
}

Obj intern(const char* name) {
  Obj found = lookup_symbol(name);
  if (found != nullptr) {
    return found;
  }
  Obj s = create_symbol(name);
  if (is_cxr_name(name)) {
    as_symbol(s)->kind = SYM_SUBR;
    as_symbol(s)->value.fn = bi_generic_cxr;
  }
  return s;
}

Obj define_builtin(const char* name, uint8_t kind, SymbolValue value) {
  Obj s = create_symbol(name);
  as_symbol(s)->kind = kind;
  as_symbol(s)->value = value;
  return s;
}

Obj make_marker(const char* name) {
  Symbol* s = new_symbol_record(name);
  s->kind = SYM_MARKER;
  s->value.obj = as_obj(s);
  s->next = MarkerSymbols;
  MarkerSymbols = s;
  return as_obj(s);
}
