// io/iobuiltins.h: loading script files.
#pragma once

#include "core/object.h"

// Loads one file: a script (".v", ".va") is read and evaluated form by form; an image
// (".bmp", ".vmp") is shown in the drawing window. With echo, each non-nil value is printed.
void load_file(Obj file, bool echo);
