// SPDX-License-Identifier: MIT
#include "sdl/x11.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <dlfcn.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace numcross {

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

void* xlibFunction(const char* name) {
    void* library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    void* function = library ? dlsym(library, name) : nullptr;
    if (library) dlclose(library);  // SDL's reference keeps it loaded
    return function ? function : dlsym(RTLD_DEFAULT, name);
}

template <typename Function>
Function xlib(const char* name) {
    return reinterpret_cast<Function>(xlibFunction(name));
}

// The window's X connection, or none where it is not on X11.
bool x11Of(SDL_Window* window, SDL_SysWMinfo& info) {
    SDL_VERSION(&info.version);
    return SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11;
}

// ---- An X server that goes away ----

int startTerminal = -1;  // the terminal the game was started from, if it was
termios startModes{};

[[noreturn]] void displayWentAway() {
    if (startTerminal >= 0) tcsetattr(startTerminal, TCSANOW, &startModes);
    static const char line[] = "numcross: the display went away\n";
    [[maybe_unused]] ssize_t written = ::write(STDERR_FILENO, line, sizeof line - 1);
    _exit(2);
}

// The functions' types are the header's own, so that a call of ours that does not match it does
// not compile; the exit handler is libX11 1.7's, declared here for the headers that predate it.
using IoErrorHandler = XIOErrorHandler;
using IoErrorExitHandler = void (*)(::Display*, void*);
using SetIoErrorHandler = decltype(&XSetIOErrorHandler);
using SetIoErrorExitHandler = void (*)(::Display*, IoErrorExitHandler, void*);

::Display* watched = nullptr;  // the window's connection, whose exit handler is ours
SetIoErrorHandler setIoErrorHandler = nullptr;
IoErrorHandler previousIoErrorHandler = nullptr;

// Xlib's own handler would say "X connection to :0 broken"; this one says nothing and leaves the
// end to the window's exit handler. Another connection of SDL's, or a libX11 older than 1.7 that
// has no exit handlers, ends here.
int quietIoError(::Display* display) {
    if (display == nullptr || display != watched) displayWentAway();
    return 0;
}

void lostDisplay(::Display*, void*) { displayWentAway(); }

// ---- Putting the pixels up ----

using XGetWindowAttributesFunction = decltype(&XGetWindowAttributes);
using XCreateGCFunction = decltype(&XCreateGC);
using XFreeGCFunction = decltype(&XFreeGC);
using XInitImageFunction = decltype(&XInitImage);
using XPutImageFunction = decltype(&XPutImage);
using XFlushFunction = decltype(&XFlush);

}  // namespace

void watchDisplay(SDL_Window* window) {
    SDL_SysWMinfo info;
    if (!x11Of(window, info)) return;
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (isatty(fd) && tcgetattr(fd, &startModes) == 0) {
            startTerminal = fd;
            break;
        }
    }
    setIoErrorHandler = xlib<SetIoErrorHandler>("XSetIOErrorHandler");
    if (auto setExitHandler = xlib<SetIoErrorExitHandler>("XSetIOErrorExitHandler")) {
        setExitHandler(info.info.x11.display, lostDisplay, nullptr);
        watched = info.info.x11.display;
    }
    if (setIoErrorHandler) previousIoErrorHandler = setIoErrorHandler(quietIoError);
}

void unwatchDisplay() {
    if (setIoErrorHandler) setIoErrorHandler(previousIoErrorHandler);
    setIoErrorHandler = nullptr;
    previousIoErrorHandler = nullptr;
    watched = nullptr;
    startTerminal = -1;
}

struct XlibPut::Server {
    ::Display* display = nullptr;
    ::Window window = 0;
    int depth = 0;
    Visual* visual = nullptr;
    GC gc = nullptr;
    XFreeGCFunction freeGc = xlib<XFreeGCFunction>("XFreeGC");
    XInitImageFunction initImage = xlib<XInitImageFunction>("XInitImage");
    XPutImageFunction putImage = xlib<XPutImageFunction>("XPutImage");
    XFlushFunction flush = xlib<XFlushFunction>("XFlush");
};

XlibPut::XlibPut(SDL_Window* window) {
    SDL_SysWMinfo info;
    if (!x11Of(window, info)) return;
    auto attributes = xlib<XGetWindowAttributesFunction>("XGetWindowAttributes");
    auto createGc = xlib<XCreateGCFunction>("XCreateGC");
    auto server = std::make_unique<Server>();
    if (!attributes || !createGc || !server->freeGc || !server->initImage || !server->putImage || !server->flush)
        return;
    XWindowAttributes windowAttributes{};
    if (!attributes(info.info.x11.display, info.info.x11.window, &windowAttributes) || !windowAttributes.visual)
        return;
    server->display = info.info.x11.display;
    server->window = info.info.x11.window;
    server->depth = windowAttributes.depth;
    server->visual = windowAttributes.visual;
    server->gc = createGc(server->display, server->window, 0, nullptr);
    if (server->gc) server_ = std::move(server);
}

XlibPut::~XlibPut() {
    if (server_) server_->freeGc(server_->display, server_->gc);
}

bool XlibPut::put(SDL_Surface* surface, const std::vector<SDL_Rect>& rects) {
    if (!server_) return false;
    const Visual& visual = *server_->visual;
    if (surface->format->BytesPerPixel != 4 || surface->format->Rmask != visual.red_mask ||
        surface->format->Gmask != visual.green_mask || surface->format->Bmask != visual.blue_mask)
        return false;
    XImage image{};
    image.width = surface->w;
    image.height = surface->h;
    image.format = ZPixmap;
    image.data = static_cast<char*>(surface->pixels);
    image.byte_order = image.bitmap_bit_order = SDL_BYTEORDER == SDL_BIG_ENDIAN ? MSBFirst : LSBFirst;
    image.bitmap_unit = image.bitmap_pad = image.bits_per_pixel = 32;
    image.depth = server_->depth;
    image.bytes_per_line = surface->pitch;
    image.red_mask = visual.red_mask;
    image.green_mask = visual.green_mask;
    image.blue_mask = visual.blue_mask;
    if (!server_->initImage(&image)) return false;
    for (const SDL_Rect& r : rects)
        server_->putImage(server_->display, server_->window, server_->gc, &image, r.x, r.y, r.x, r.y,
                          static_cast<unsigned>(r.w), static_cast<unsigned>(r.h));
    server_->flush(server_->display);
    return true;
}

#else

struct XlibPut::Server {};
XlibPut::XlibPut(SDL_Window*) {}
XlibPut::~XlibPut() = default;
bool XlibPut::put(SDL_Surface*, const std::vector<SDL_Rect>&) { return false; }
void watchDisplay(SDL_Window*) {}
void unwatchDisplay() {}

#endif

}  // namespace numcross
