// core/eval.h: evaluation and application.
//
// Invariants:
// - eval_form of a cons pushes the form as a depth frame and saves the protection index; both are
//   restored when it returns, so everything allocated during the evaluation is released and the
//   caller holds the result (usually on ArgStack).
// - Every path that pushes on ArgStack, VarStack, the depth frames or the vlambda frame undoes it
//   before returning normally; throws restore them from the catch frame.
// - Parameters are bound shallowly: binding saves the symbol's kind and value on VarStack.
#pragma once

#include "core/object.h"

enum CallMode : int { CALL_FORM = 0, CALL_FRAME = 1 };

Obj eval_form(Obj x);
Obj apply_form(Obj f, Obj form, int mode);
// Applies f to the arguments of the current ArgStack frame (funcall, apply, mapcar).
inline Obj apply_frame(Obj f) { return apply_form(f, nullptr, CALL_FRAME); }
// A fresh list of the current frame's arguments, in order.
Obj frame_to_list();
Obj generic_cxr_call(Obj name);
Obj bi_generic_cxr();

// Builds a list cell by cell while keeping only the head protected, so a list of any length
// costs two protection slots. Usage:
//   ListBuilder lb; list_begin(&lb); ... list_append(&lb, x); ... Obj l = list_end(&lb);
// x must be protected or reachable while list_append allocates (it is linked before the reset).
struct ListBuilder {
  int32_t mark;  // protection index before the head slot
  Obj head;
  Obj tail;
};
void list_begin(ListBuilder* lb);
void list_append(ListBuilder* lb, Obj x);
// Returns the list; it stays protected (one slot) until the enclosing evaluation returns.
Obj list_end(ListBuilder* lb);

// Symbols the evaluator compares by identity.
extern Obj SymT;
extern Obj SymEof;
extern Obj SymLambda;
extern Obj SymVlambda;
extern Obj SymUlambda;
extern Obj SymMlambda;
extern Obj SymStdin;
extern Obj SymStdout;
extern Obj SymStderr;
