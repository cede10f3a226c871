// core/stack.cpp: the stacks' storage and the error table.

#include "core/stack.h"

StackPointersT StackPointers = {-1, EVAL_STACK_SIZE, -1, -1, -1};
Obj EvalStack[EVAL_STACK_SIZE];
Obj ArgStack[ARG_STACK_SIZE];
VarEntry VarStack[VAR_STACK_SIZE];

const char* const ErrorTable[19] = {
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
};

void reset_stacks() { StackPointers = {-1, EVAL_STACK_SIZE, -1, -1, -1}; }
