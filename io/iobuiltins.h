// io/iobuiltins.h: the part of the I/O builtins that others call: load_file, which start-up and
// the top level use to load the start-up scripts as load does.
#pragma once

#include "core/object.h"

// Loads one file: a script (".v", ".va") is read and evaluated form by form; an image
// (".bmp", ".vmp") goes to LoadImageHook. With echo, each non-nil value is printed.
void load_file(Obj file, bool echo);

// Set at start-up (host): draws the image file named by a string or symbol into the drawing
// window, or signals. No hook: an image's name is refused as a bad file name.
inline void (*LoadImageHook)(Obj file_name) = nullptr;
