#include "backends/sdl/window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace backends::sdl {

Size FitWindowSize(Size usable) {
  if (usable.width <= 0 || usable.height <= 0) return kDefaultWindowSize;
  const double aspect = static_cast<double>(kReferenceLayout.width) / kReferenceLayout.height;
  double h = std::min<double>(kDefaultWindowSize.height, usable.height * 0.9);
  h = std::min(h, usable.width * 0.9 / aspect);
  h = std::max(h, 195.0);
  return {static_cast<int>(std::lround(h * aspect)), static_cast<int>(std::lround(h))};
}

std::unique_ptr<Window> Window::Create(const WindowOptions& options, std::string* error) {
  auto fail = [&](const std::string& what) {
    if (error) *error = what + ": " + SDL_GetError();
    return std::unique_ptr<Window>();
  };
  std::unique_ptr<Window> w(new Window());
  // SDL video and the GL driver stay loaded until the process exits: unloading Mesa when the
  // last window closes frees nothing worth having, makes the next window slow to open, and
  // leaves the driver's own allocations unaccounted for by leak checkers (its code is gone).
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("cannot start SDL video");
  if (SDL_GL_LoadLibrary(nullptr) != 0) return fail("cannot load OpenGL");
  if (const char* d = SDL_GetCurrentVideoDriver()) w->driver_ = d;
  const bool virtualDisplay = w->driver_ == "offscreen" || w->driver_ == "dummy";
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (virtualDisplay && !options.allowVirtualDisplay && !(asked && w->driver_ == asked)) {
    if (error) *error = "no display (SDL could only offer its " + w->driver_ + " driver)";
    return nullptr;
  }

  Size size = options.size;
  if (size.width <= 0 || size.height <= 0) {
    // Virtual drivers report a made-up display; the default size is the useful one there.
    SDL_Rect usable{};
    if (!virtualDisplay && SDL_GetDisplayUsableBounds(0, &usable) == 0)
      size = FitWindowSize({usable.w, usable.h});
    else
      size = kDefaultWindowSize;
  }

  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                                size.height, flags);
  if (!w->window_) return fail("cannot create a window");
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (!w->context_) return fail("cannot create an OpenGL 3.3 core context");
  SDL_GL_MakeCurrent(w->window_, static_cast<SDL_GLContext>(w->context_));
  // Frame pacing belongs to the engine's clock, not to the display's refresh.
  SDL_GL_SetSwapInterval(0);
  return w;
}

Window::~Window() {
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(window_);
}

Size Window::DrawableSize() const {
  Size s;
  SDL_GL_GetDrawableSize(window_, &s.width, &s.height);
  return s;
}

Size Window::WindowSize() const {
  Size s;
  SDL_GetWindowSize(window_, &s.width, &s.height);
  return s;
}

void Window::Swap() { SDL_GL_SwapWindow(window_); }

}  // namespace backends::sdl
