// host/image.h: loading BMP/VMP image files into the drawing window.
//
// Invariants:
// - Only uncompressed bottom-up images of 8 or 24 bits per pixel whose sides are at most
//   SURFACE_MAX_SIDE are drawn; every other file, and every file that ends early, is refused
//   with "bad BMP/VMP file" before anything is allocated for it.
#pragma once

#include "core/object.h"

// Draws the image file named by a string (or symbol) into the window, resized to the image.
// Signals "bad BMP/VMP file" (who load, culprit a new string with the name) on any fault.
void load_image(Obj file_name_string);
