// host/lazy_libraries.cpp: SDL and FreeType, opened at their first use rather than at start-up.
//
// Linked in the ordinary way, SDL would make every start of the interpreter map and relocate
// some fifty shared objects (X11, Wayland, the sound servers and theirs), which costs several
// times the rest of the start-up, although most runs never draw. So the program is linked
// without the two libraries and this unit defines the few entry points that the window and the
// text renderer call. The first call opens the library with dlopen and looks up all of them;
// every call then passes straight on to the library's own routine.
//
// A library that cannot be opened makes SDL_Init and FT_Init_FreeType fail, as a missing
// display or font support would: their callers already handle that failure and call nothing
// else afterwards. SDL_SetHint, SDL_Delay and SDL_Quit, which come before or after SDL_Init,
// then do nothing. Opening happens once, under the C++ guarantee for local statics, because
// the window thread and the interpreter thread may both be first.

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace {

// Looks up name in the library handle into *routine; false when it is missing.
template <typename Routine>
bool find_routine(void* handle, const char* name, Routine* routine) {
  *routine = reinterpret_cast<Routine>(dlsym(handle, name));
  return *routine != nullptr;
}

struct SdlRoutines {
  bool loaded;
  decltype(&SDL_CreateRGBSurfaceWithFormatFrom) create_rgb_surface_with_format_from;
  decltype(&SDL_CreateWindow) create_window;
  decltype(&SDL_Delay) delay;
  decltype(&SDL_DestroyWindow) destroy_window;
  decltype(&SDL_FillRect) fill_rect;
  decltype(&SDL_FilterEvents) filter_events;
  decltype(&SDL_FreeSurface) free_surface;
  decltype(&SDL_GetDesktopDisplayMode) get_desktop_display_mode;
  decltype(&SDL_GetWindowFlags) get_window_flags;
  decltype(&SDL_GetWindowSize) get_window_size;
  decltype(&SDL_GetWindowSurface) get_window_surface;
  decltype(&SDL_GetWindowWMInfo) get_window_wm_info;
  decltype(&SDL_Init) init;
  decltype(&SDL_MapRGB) map_rgb;
  decltype(&SDL_MinimizeWindow) minimize_window;
  decltype(&SDL_PeepEvents) peep_events;
  decltype(&SDL_PollEvent) poll_event;
  decltype(&SDL_PumpEvents) pump_events;
  decltype(&SDL_PushEvent) push_event;
  decltype(&SDL_Quit) quit;
  decltype(&SDL_RaiseWindow) raise_window;
  decltype(&SDL_RestoreWindow) restore_window;
  decltype(&SDL_SetEventFilter) set_event_filter;
  decltype(&SDL_SetHint) set_hint;
  decltype(&SDL_SetWindowSize) set_window_size;
  decltype(&SDL_ShowWindow) show_window;
  decltype(&SDL_UpdateWindowSurface) update_window_surface;
  decltype(&SDL_UpperBlit) upper_blit;
  decltype(&SDL_WaitEvent) wait_event;
  decltype(&SDL_WaitEventTimeout) wait_event_timeout;
};

SdlRoutines open_sdl() {
  SdlRoutines r{};
  void* h = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
  if (h == nullptr) {
    return r;
  }
  r.loaded = find_routine(h, "SDL_CreateRGBSurfaceWithFormatFrom",
                          &r.create_rgb_surface_with_format_from) &&
             find_routine(h, "SDL_CreateWindow", &r.create_window) &&
             find_routine(h, "SDL_Delay", &r.delay) &&
             find_routine(h, "SDL_DestroyWindow", &r.destroy_window) &&
             find_routine(h, "SDL_FillRect", &r.fill_rect) &&
             find_routine(h, "SDL_FilterEvents", &r.filter_events) &&
             find_routine(h, "SDL_FreeSurface", &r.free_surface) &&
             find_routine(h, "SDL_GetDesktopDisplayMode", &r.get_desktop_display_mode) &&
             find_routine(h, "SDL_GetWindowFlags", &r.get_window_flags) &&
             find_routine(h, "SDL_GetWindowSize", &r.get_window_size) &&
             find_routine(h, "SDL_GetWindowSurface", &r.get_window_surface) &&
             find_routine(h, "SDL_GetWindowWMInfo", &r.get_window_wm_info) &&
             find_routine(h, "SDL_Init", &r.init) &&
             find_routine(h, "SDL_MapRGB", &r.map_rgb) &&
             find_routine(h, "SDL_MinimizeWindow", &r.minimize_window) &&
             find_routine(h, "SDL_PeepEvents", &r.peep_events) &&
             find_routine(h, "SDL_PollEvent", &r.poll_event) &&
             find_routine(h, "SDL_PumpEvents", &r.pump_events) &&
             find_routine(h, "SDL_PushEvent", &r.push_event) &&
             find_routine(h, "SDL_Quit", &r.quit) &&
             find_routine(h, "SDL_RaiseWindow", &r.raise_window) &&
             find_routine(h, "SDL_RestoreWindow", &r.restore_window) &&
             find_routine(h, "SDL_SetEventFilter", &r.set_event_filter) &&
             find_routine(h, "SDL_SetHint", &r.set_hint) &&
             find_routine(h, "SDL_SetWindowSize", &r.set_window_size) &&
             find_routine(h, "SDL_ShowWindow", &r.show_window) &&
             find_routine(h, "SDL_UpdateWindowSurface", &r.update_window_surface) &&
             find_routine(h, "SDL_UpperBlit", &r.upper_blit) &&
             find_routine(h, "SDL_WaitEvent", &r.wait_event) &&
             find_routine(h, "SDL_WaitEventTimeout", &r.wait_event_timeout);
  return r;
}

const SdlRoutines& sdl() {
  static const SdlRoutines routines = open_sdl();
  return routines;
}

struct FreetypeRoutines {
  bool loaded;
  decltype(&FT_Get_Char_Index) get_char_index;
  decltype(&FT_Init_FreeType) init_freetype;
  decltype(&FT_Load_Glyph) load_glyph;
  decltype(&FT_New_Face) new_face;
  decltype(&FT_Render_Glyph) render_glyph;
  decltype(&FT_Set_Char_Size) set_char_size;
};

FreetypeRoutines open_freetype() {
  FreetypeRoutines r{};
  void* h = dlopen("libfreetype.so.6", RTLD_NOW | RTLD_LOCAL);
  if (h == nullptr) {
    return r;
  }
  r.loaded = find_routine(h, "FT_Get_Char_Index", &r.get_char_index) &&
             find_routine(h, "FT_Init_FreeType", &r.init_freetype) &&
             find_routine(h, "FT_Load_Glyph", &r.load_glyph) &&
             find_routine(h, "FT_New_Face", &r.new_face) &&
             find_routine(h, "FT_Render_Glyph", &r.render_glyph) &&
             find_routine(h, "FT_Set_Char_Size", &r.set_char_size);
  return r;
}

const FreetypeRoutines& freetype() {
  static const FreetypeRoutines routines = open_freetype();
  return routines;
}

}  // namespace

// The entry points that may come first: each works, or fails as SDL itself can fail, without
// the library.

extern "C" SDL_bool SDL_SetHint(const char* name, const char* value) {
  return sdl().loaded ? sdl().set_hint(name, value) : SDL_FALSE;
}

extern "C" int SDL_Init(Uint32 flags) { return sdl().loaded ? sdl().init(flags) : -1; }

extern "C" void SDL_Delay(Uint32 ms) {
  if (sdl().loaded) {
    sdl().delay(ms);
  }
}

extern "C" void SDL_Quit(void) {
  if (sdl().loaded) {
    sdl().quit();
  }
}

// The entry points that only a successful SDL_Init leads to.

extern "C" SDL_Surface* SDL_CreateRGBSurfaceWithFormatFrom(void* pixels, int width, int height,
                                                           int depth, int pitch, Uint32 format) {
  return sdl().create_rgb_surface_with_format_from(pixels, width, height, depth, pitch, format);
}

extern "C" SDL_Window* SDL_CreateWindow(const char* title, int x, int y, int w, int h,
                                        Uint32 flags) {
  return sdl().create_window(title, x, y, w, h, flags);
}

extern "C" void SDL_DestroyWindow(SDL_Window* window) { sdl().destroy_window(window); }

extern "C" int SDL_FillRect(SDL_Surface* dst, const SDL_Rect* rect, Uint32 color) {
  return sdl().fill_rect(dst, rect, color);
}

extern "C" void SDL_FilterEvents(SDL_EventFilter filter, void* userdata) {
  sdl().filter_events(filter, userdata);
}

extern "C" void SDL_FreeSurface(SDL_Surface* surface) { sdl().free_surface(surface); }

extern "C" int SDL_GetDesktopDisplayMode(int display_index, SDL_DisplayMode* mode) {
  return sdl().get_desktop_display_mode(display_index, mode);
}

extern "C" Uint32 SDL_GetWindowFlags(SDL_Window* window) { return sdl().get_window_flags(window); }

extern "C" void SDL_GetWindowSize(SDL_Window* window, int* w, int* h) {
  sdl().get_window_size(window, w, h);
}

extern "C" SDL_Surface* SDL_GetWindowSurface(SDL_Window* window) {
  return sdl().get_window_surface(window);
}

extern "C" SDL_bool SDL_GetWindowWMInfo(SDL_Window* window, SDL_SysWMinfo* info) {
  return sdl().get_window_wm_info(window, info);
}

extern "C" Uint32 SDL_MapRGB(const SDL_PixelFormat* format, Uint8 r, Uint8 g, Uint8 b) {
  return sdl().map_rgb(format, r, g, b);
}

extern "C" void SDL_MinimizeWindow(SDL_Window* window) { sdl().minimize_window(window); }

extern "C" int SDL_PeepEvents(SDL_Event* events, int numevents, SDL_eventaction action,
                              Uint32 min_type, Uint32 max_type) {
  return sdl().peep_events(events, numevents, action, min_type, max_type);
}

extern "C" int SDL_PollEvent(SDL_Event* event) { return sdl().poll_event(event); }

extern "C" void SDL_PumpEvents(void) { sdl().pump_events(); }

extern "C" int SDL_PushEvent(SDL_Event* event) { return sdl().push_event(event); }

extern "C" void SDL_RaiseWindow(SDL_Window* window) { sdl().raise_window(window); }

extern "C" void SDL_RestoreWindow(SDL_Window* window) { sdl().restore_window(window); }

extern "C" void SDL_SetEventFilter(SDL_EventFilter filter, void* userdata) {
  sdl().set_event_filter(filter, userdata);
}

extern "C" void SDL_SetWindowSize(SDL_Window* window, int w, int h) {
  sdl().set_window_size(window, w, h);
}

extern "C" void SDL_ShowWindow(SDL_Window* window) { sdl().show_window(window); }

extern "C" int SDL_UpdateWindowSurface(SDL_Window* window) {
  return sdl().update_window_surface(window);
}

extern "C" int SDL_UpperBlit(SDL_Surface* src, const SDL_Rect* srcrect, SDL_Surface* dst,
                             SDL_Rect* dstrect) {
  return sdl().upper_blit(src, srcrect, dst, dstrect);
}

extern "C" int SDL_WaitEvent(SDL_Event* event) { return sdl().wait_event(event); }

extern "C" int SDL_WaitEventTimeout(SDL_Event* event, int timeout) {
  return sdl().wait_event_timeout(event, timeout);
}

// FreeType: FT_Init_FreeType comes first and fails without the library (FT_Err_Cannot_Open_
// Resource); the others are reached only through the library handle it gives.

extern "C" FT_Error FT_Init_FreeType(FT_Library* alibrary) {
  if (!freetype().loaded) {
    return FT_Err_Cannot_Open_Resource;
  }
  return freetype().init_freetype(alibrary);
}

extern "C" FT_UInt FT_Get_Char_Index(FT_Face face, FT_ULong charcode) {
  return freetype().get_char_index(face, charcode);
}

extern "C" FT_Error FT_Load_Glyph(FT_Face face, FT_UInt glyph_index, FT_Int32 load_flags) {
  return freetype().load_glyph(face, glyph_index, load_flags);
}

extern "C" FT_Error FT_New_Face(FT_Library library, const char* filepathname, FT_Long face_index,
                                FT_Face* aface) {
  return freetype().new_face(library, filepathname, face_index, aface);
}

extern "C" FT_Error FT_Render_Glyph(FT_GlyphSlot slot, FT_Render_Mode render_mode) {
  return freetype().render_glyph(slot, render_mode);
}

extern "C" FT_Error FT_Set_Char_Size(FT_Face face, FT_F26Dot6 char_width, FT_F26Dot6 char_height,
                                     FT_UInt horz_resolution, FT_UInt vert_resolution) {
  return freetype().set_char_size(face, char_width, char_height, horz_resolution,
                                  vert_resolution);
}
