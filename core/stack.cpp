// core/stack.cpp: the stacks' storage and the error table.

#include "core/stack.h"

StackPointersT StackPointers = {-1, EVAL_STACK_SIZE, -1, -1, -1};
Obj EvalStack[EVAL_STACK_SIZE];
Obj WalkAt[EVAL_STACK_SIZE + 1];
Obj WalkHeld[EVAL_STACK_SIZE + 1];
Obj ArgStack[ARG_STACK_SIZE];
VarEntry VarStack[VAR_STACK_SIZE];

const char* const ErrorTable[] = {
    "incorrect number of arguments",
    "bad parameter(s)",
    "evaluation stack overflow",
    "variable stack overflow",
    "argument stack overflow",
    "catch stack overflow",
    "memory space exhausted",
    "integer number expected",
    "real number expected",
    "number expected",
    "string expected",
    "channel expected",
    "bad channel",
    "symbol expected",
    "non-constant symbol expected",
    "non-nil list expected",
    "list expected",
    "bad variable",
    "bad domain designator",
    // The evaluator, catch and throw, prog and the top level.
    "eval depth over 100",
    "unbound symbol",
    "undefined function",
    "interrupted",
    "no catch for this tag",
    "label required",
    "no such label",
    "bad variable list",
    "bad variable form",
    "outside a vlam scope",
    "argument outside range",
    "no script to run",
    "cons-cell storage exhausted",
    // The reader and the files.
    "line too long",
    "broken string",
    "broken atom",
    "nesting too deep",
    "unexpected end of file",
    "dot notation error",
    "{ ... ) is not allowed",
    "( ... } is not allowed",
    "vector has no element",
    // The comma's text is spelt "s-expresion", the at sign's "s-expression": both are the
    // system's own messages, which programs that catch read errors match as they stand.
    "'@' outside a back-quoted s-expression",
    "',' outside a back-quoted s-expresion",
    "unexpected ')'",
    "unexpected '.'",
    "unexpected ']'",
    "unexpected '}'",
    "bad file name",
    "can't open file",
    "can't write file",
    // The library.
    "circular list",
    "bad alist element",
    "division by zero",
    "string overflow",
    "string buffer overflow",
    "too many dimensions",
    "bad vector index",
    "vector index out of range",
    "bad vector size",
    "wrong number of args",
    "bad slot",
    "bad index",
    "index out of range",
    // The graphics host.
    "bad color number",
    "bad BMP/VMP file",
    "can't save BMP",
    "bad 3DA file",
};
// One text for every name of ErrorIndex, and the first nineteen where they have always been.
static_assert(sizeof ErrorTable / sizeof ErrorTable[0] == ERROR_COUNT);
static_assert(ERR_BAD_DOMAIN == 18 && ERR_EVAL_TOO_DEEP == 19);

void reset_stacks() { StackPointers = {-1, EVAL_STACK_SIZE, -1, -1, -1}; }
