// prelude/prelude.h: the start-up library of macros and iteration forms.
#pragma once

// Reads and evaluates the prelude's forms in order; returns how many were evaluated.
int evaluate_prelude();
