// SPDX-License-Identifier: MIT
#include "sdl/window.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/end_request.h"
#include "posix/wakeup.h"
#include "render/icon.h"
#include "render/renderer.h"

namespace numcross {

namespace {

// The sound may use SDL too, so only the last of them to leave ends SDL as a whole (with its
// D-Bus connection, which SDL_QuitSubSystem leaves open).
void leaveSdl() {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

constexpr std::size_t typeAheadLimit = 256;
constexpr int smallestWidth = 320, smallestHeight = 240;

std::string sdlError(std::string_view what) { return std::string(what) + ": " + SDL_GetError(); }

// ---- Opening: what is said when no window opens ----

std::string environment(const char* variable) {
    const char* value = std::getenv(variable);
    return value ? value : "";
}

// The one line a player reads when no window opens.
std::string noDisplay() {
    std::string where = environment("DISPLAY");
    if (where.empty()) where = environment("WAYLAND_DISPLAY");
    if (where.empty()) return "cannot open a window: no display is named (DISPLAY, WAYLAND_DISPLAY); try --terminal";
    return "cannot open a window: no display answers at \"" + where + "\"; try --terminal";
}

// SDL's video drivers and the libraries beneath them tell standard error what they tried and
// what failed ("XDG_RUNTIME_DIR is invalid or not set"). While the window opens it goes to
// /dev/null: a window that does not open is said in one line of the game's own.
class Hushed {
public:
    Hushed() {
        int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (quiet < 0) return;
        std::fflush(stderr);
        saved_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
        if (saved_ >= 0 && dup2(quiet, STDERR_FILENO) < 0) {
            close(saved_);
            saved_ = -1;
        }
        close(quiet);
    }
    int standardError() const { return saved_ >= 0 ? saved_ : STDERR_FILENO; }  // the real one
    ~Hushed() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    Hushed(const Hushed&) = delete;
    Hushed& operator=(const Hushed&) = delete;

private:
    int saved_ = -1;
};

// A display that takes the connection and never answers would hold SDL, and the game with it,
// for ever. A window not open within this time is no window: the watch says so and ends the
// game, which has nothing yet to restore (the window is the first device it opens).
constexpr auto openingTime = std::chrono::seconds(6);

class OpeningWatch {
public:
    explicit OpeningWatch(int standardError) {
        watch_ = std::thread([this, standardError, line = "numcross: " + noDisplay() + "\n"] {
            std::unique_lock<std::mutex> lock(mutex_);
            if (opened_.wait_for(lock, openingTime, [this] { return done_; })) return;
            [[maybe_unused]] ssize_t written = ::write(standardError, line.data(), line.size());
            _exit(2);
        });
    }
    ~OpeningWatch() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        opened_.notify_one();
        watch_.join();
    }
    OpeningWatch(const OpeningWatch&) = delete;
    OpeningWatch& operator=(const OpeningWatch&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool done_ = false;
    std::thread watch_;
};

// ---- An X server that goes away ----
// Xlib ends the process when its connection breaks, with a message of its own and status 1. The
// game ends instead with the terminal it was started from as it found it, one line and status 2.
// libX11 is reached through the copy SDL has loaded: the game does not link it.

#if defined(SDL_VIDEO_DRIVER_X11)
int startTerminal = -1;  // the terminal the game was started from, if it was
termios startModes{};

[[noreturn]] void displayWentAway() {
    if (startTerminal >= 0) tcsetattr(startTerminal, TCSANOW, &startModes);
    static const char line[] = "numcross: the display went away\n";
    [[maybe_unused]] ssize_t written = ::write(STDERR_FILENO, line, sizeof line - 1);
    _exit(2);
}

using IoErrorHandler = int (*)(::Display*);
using IoErrorExitHandler = void (*)(::Display*, void*);
using SetIoErrorHandler = IoErrorHandler (*)(IoErrorHandler);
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

void* xlibFunction(const char* name) {
    void* library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    void* function = library ? dlsym(library, name) : nullptr;
    if (library) dlclose(library);  // SDL's reference keeps it loaded
    return function ? function : dlsym(RTLD_DEFAULT, name);
}

void watchDisplay(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (isatty(fd) && tcgetattr(fd, &startModes) == 0) {
            startTerminal = fd;
            break;
        }
    }
    setIoErrorHandler = reinterpret_cast<SetIoErrorHandler>(xlibFunction("XSetIOErrorHandler"));
    auto setExitHandler = reinterpret_cast<SetIoErrorExitHandler>(xlibFunction("XSetIOErrorExitHandler"));
    if (setExitHandler) {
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

}  // namespace

// ---- Putting the pixels up on X11 ----
// SDL's update of a window's surface on X11 waits for the server's answer to every update (its
// pixels are shared memory that must not change under the server), which wakes the game twice at
// each blink. The few changed rectangles are small: they go in the request itself, and the game
// goes back to sleep at once.

using XGetWindowAttributesFunction = Status (*)(::Display*, ::Window, XWindowAttributes*);
using XCreateGCFunction = GC (*)(::Display*, Drawable, unsigned long, XGCValues*);
using XFreeGCFunction = int (*)(::Display*, GC);
using XInitImageFunction = Status (*)(XImage*);
using XPutImageFunction = int (*)(::Display*, Drawable, GC, XImage*, int, int, int, int, unsigned, unsigned);
using XFlushFunction = int (*)(::Display*);

class XlibPut {
public:
    explicit XlibPut(SDL_Window* window) {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
        auto attributes = reinterpret_cast<XGetWindowAttributesFunction>(xlibFunction("XGetWindowAttributes"));
        auto createGc = reinterpret_cast<XCreateGCFunction>(xlibFunction("XCreateGC"));
        freeGc_ = reinterpret_cast<XFreeGCFunction>(xlibFunction("XFreeGC"));
        initImage_ = reinterpret_cast<XInitImageFunction>(xlibFunction("XInitImage"));
        putImage_ = reinterpret_cast<XPutImageFunction>(xlibFunction("XPutImage"));
        flush_ = reinterpret_cast<XFlushFunction>(xlibFunction("XFlush"));
        if (!attributes || !createGc || !freeGc_ || !initImage_ || !putImage_ || !flush_) return;
        XWindowAttributes windowAttributes{};
        if (!attributes(info.info.x11.display, info.info.x11.window, &windowAttributes) || !windowAttributes.visual)
            return;
        display_ = info.info.x11.display;
        window_ = info.info.x11.window;
        depth_ = windowAttributes.depth;
        visual_ = windowAttributes.visual;
        gc_ = createGc(display_, window_, 0, nullptr);
        if (!gc_) display_ = nullptr;
    }
    ~XlibPut() {
        if (display_) freeGc_(display_, gc_);
    }
    XlibPut(const XlibPut&) = delete;
    XlibPut& operator=(const XlibPut&) = delete;

    // False where SDL has to put them up: not on X11, or a surface unlike the window's visual.
    bool put(SDL_Surface* surface, const std::vector<SDL_Rect>& rects) {
        if (!display_ || surface->format->BytesPerPixel != 4 || surface->format->Rmask != visual_->red_mask ||
            surface->format->Gmask != visual_->green_mask || surface->format->Bmask != visual_->blue_mask)
            return false;
        XImage image{};
        image.width = surface->w;
        image.height = surface->h;
        image.format = ZPixmap;
        image.data = static_cast<char*>(surface->pixels);
        image.byte_order = image.bitmap_bit_order = SDL_BYTEORDER == SDL_BIG_ENDIAN ? MSBFirst : LSBFirst;
        image.bitmap_unit = image.bitmap_pad = image.bits_per_pixel = 32;
        image.depth = depth_;
        image.bytes_per_line = surface->pitch;
        image.red_mask = visual_->red_mask;
        image.green_mask = visual_->green_mask;
        image.blue_mask = visual_->blue_mask;
        if (!initImage_(&image)) return false;
        for (const SDL_Rect& r : rects)
            putImage_(display_, window_, gc_, &image, r.x, r.y, r.x, r.y, static_cast<unsigned>(r.w),
                      static_cast<unsigned>(r.h));
        flush_(display_);
        return true;
    }

private:
    ::Display* display_ = nullptr;
    ::Window window_ = 0;
    int depth_ = 0;
    Visual* visual_ = nullptr;
    GC gc_ = nullptr;
    XFreeGCFunction freeGc_ = nullptr;
    XInitImageFunction initImage_ = nullptr;
    XPutImageFunction putImage_ = nullptr;
    XFlushFunction flush_ = nullptr;
};

namespace {
#else
void watchDisplay(SDL_Window*) {}
void unwatchDisplay() {}

}  // namespace

class XlibPut {
public:
    explicit XlibPut(SDL_Window*) {}
    bool put(SDL_Surface*, const std::vector<SDL_Rect>&) { return false; }
};

namespace {
#endif

}  // namespace

std::optional<RawKey> windowKey(int scancode, int keycode, unsigned modifiers) {
    switch (scancode) {
        case SDL_SCANCODE_UP: return RawKey{true, scanUp};
        case SDL_SCANCODE_LEFT: return RawKey{true, scanLeft};
        case SDL_SCANCODE_RIGHT: return RawKey{true, scanRight};
        case SDL_SCANCODE_DOWN: return RawKey{true, scanDown};
        default: break;
    }
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F10) return functionKey(scancode - SDL_SCANCODE_F1 + 1);
    // The keypad: arrows while Num Lock is off, as on the PC, and its digits while it is on.
    bool numLock = (modifiers & KMOD_NUM) != 0;
    const std::pair<int, unsigned char> keypadArrows[] = {{SDL_SCANCODE_KP_8, scanUp},
                                                          {SDL_SCANCODE_KP_4, scanLeft},
                                                          {SDL_SCANCODE_KP_6, scanRight},
                                                          {SDL_SCANCODE_KP_2, scanDown}};
    for (auto [keypad, scan] : keypadArrows) {
        if (scancode == keypad && !numLock) return RawKey{true, scan};
    }
    if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_0) {
        if (!numLock) return std::nullopt;
        int digit = scancode == SDL_SCANCODE_KP_0 ? 0 : scancode - SDL_SCANCODE_KP_1 + 1;
        return RawKey{false, static_cast<unsigned char>('0' + digit)};
    }
    if (keycode == SDLK_ESCAPE) return escapeKey;
    if (keycode >= 'a' && keycode <= 'z') {
        bool capital = ((modifiers & KMOD_SHIFT) != 0) != ((modifiers & KMOD_CAPS) != 0);
        return RawKey{false, static_cast<unsigned char>(capital ? keycode - 'a' + 'A' : keycode)};
    }
    if (keycode >= 32 && keycode <= 126) return RawKey{false, static_cast<unsigned char>(keycode)};
    return std::nullopt;
}

std::optional<RawKey> windowClick(double x, double y, int outputWidth, int outputHeight, int screenWidth) {
    Rect where = fitFourByThree(outputWidth, outputHeight);
    if (where.width <= 0 || where.height <= 0) return std::nullopt;
    return clickOnPicture((x - where.x) / where.width, (y - where.y) / where.height, screenWidth);
}

Window::Window(Clock& clock, Font font, RawKey closeKey, bool headlessDriverAllowed)
    : clock_(clock), font_(std::move(font)), closeKey_(closeKey) {
    // The program's own handlers end it on a signal; SDL's would turn Ctrl-C into a close.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A puzzle waiting for its player is no film: the screen saver may come.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // A picture of 756 x 420 needs no graphics processor: the window's own surface is drawn on,
    // with no renderer behind it that would start driver threads or scale the whole picture at
    // every blink. A window system with no surface of its own (Wayland) gets one from SDL.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    std::string askedDriver = environment("SDL_VIDEODRIVER");
    std::optional<Hushed> hushed(std::in_place);
    std::optional<OpeningWatch> watch(std::in_place, hushed->standardError());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw WindowError(askedDriver.empty() || askedDriver == "x11" || askedDriver == "wayland"
                              ? noDisplay()
                              : sdlError("cannot open a window"));
    auto fail = [this](const std::string& message) {
        if (window_) SDL_DestroyWindow(window_);
        leaveSdl();
        throw WindowError(message);
    };
    std::string_view driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!headlessDriverAllowed && (driver == "dummy" || driver == "offscreen")) {
        // Asked for by name, the driver is said; otherwise SDL fell back on it for want of a display.
        if (askedDriver == driver)
            fail("cannot open a window: SDL's \"" + std::string(driver) + "\" video driver shows nothing");
        fail(noDisplay());
    }
    window_ = SDL_CreateWindow("numcross", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, defaultWindowWidth,
                               defaultWindowHeight, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) fail(sdlError("cannot open a window"));
    if (!SDL_GetWindowSurface(window_)) fail(sdlError("cannot draw in the window"));
    xlib_ = std::make_unique<XlibPut>(window_);
    SDL_SetWindowMinimumSize(window_, smallestWidth, smallestHeight);
    SDL_StopTextInput();  // keys, not text: no input method in between
    watch.reset();
    hushed.reset();
    watchDisplay(window_);

    Picture icon = renderIcon(font_);
    if (SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(icon.rgba.data(), icon.width, icon.height, 32,
                                                                  icon.width * 4, SDL_PIXELFORMAT_RGBA32)) {
        SDL_SetWindowIcon(window_, surface);
        SDL_FreeSurface(surface);
    }
    opened_ = clock_.now();
    repaint_ = true;

    // SDL's wait goes on after a signal; a thread of ours sleeps on the signals' wake-up pipe
    // and, when a byte comes, pushes an event that ends the wait.
    if (wakeup::fd() >= 0 && pipe2(stopPipe_, O_CLOEXEC | O_NONBLOCK) == 0) {
        signalWatch_ = std::thread([stop = stopPipe_[0]] {
            for (;;) {
                pollfd watch[2] = {{wakeup::fd(), POLLIN, 0}, {stop, POLLIN, 0}};
                if (poll(watch, 2, -1) < 0) continue;  // interrupted: watch on
                if (watch[1].revents != 0) return;     // the window is closing
                wakeup::drain();
                SDL_Event wake{};
                wake.type = SDL_USEREVENT;
                SDL_PushEvent(&wake);
            }
        });
    }
}

Window::~Window() {
    if (signalWatch_.joinable()) {
        [[maybe_unused]] ssize_t written = ::write(stopPipe_[1], "x", 1);
        signalWatch_.join();
        close(stopPipe_[0]);
        close(stopPipe_[1]);
    }
    xlib_.reset();
    SDL_DestroyWindow(window_);  // and its surface
    unwatchDisplay();
    leaveSdl();
}

Frame Window::frameNow() const {
    double milliseconds = std::floor((clock_.now() - opened_) * 1000);
    return frameAt(static_cast<std::uint64_t>(std::max(milliseconds, 0.0)));
}

double Window::timeOfFrame(Frame frame) const { return opened_ + static_cast<double>(millisecondsAt(frame)) / 1000; }

std::optional<Frame> Window::nextChange() const {
    // A window nobody sees does not blink: it sleeps until it is shown again.
    if (!shown_ || (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0) return std::nullopt;
    return nextBlinkEdge(*shown_, presentedFrame_);
}

bool Window::blinkChanged() const {
    std::optional<Frame> edge = nextChange();
    return edge && *edge <= frameNow();
}

void Window::show(const Screen& screen) {
    shown_ = screen;
    present();
}

void Window::present() {
    Frame frame = frameNow();
    SDL_Surface* surface = SDL_GetWindowSurface(window_);  // made anew after a resize
    if (!surface) return;                                  // the last picture stays
    int width = surface->w, height = surface->h;
    Rect where = fitFourByThree(width, height);
    bool whole = repaint_ || surface != surface_ || width != canvas_.width || height != canvas_.height || !drawn_ ||
                 !shown_ || drawn_->width != shown_->width || drawn_->border != shown_->border;
    repaint_ = false;
    std::vector<SDL_Rect> changed;
    if (whole) {
        surface_ = surface;
        if (width != canvas_.width || height != canvas_.height) canvas_ = Picture(width, height);
        const Rgb& around = textPalette[shown_ ? shown_->border & 15 : 0];
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) canvas_.set(x, y, around);
        if (shown_) {
            renderScreen(*shown_, font_, frame, picture_);
            scaleToShow(picture_, canvas_, where, where);
        }
        changed.push_back({0, 0, width, height});
    } else {
        // Only the cells that look different now (changed, blinking, or the cursor's): drawn first,
        // then scaled, as a pixel may take two rows.
        std::vector<Rect> runs = redrawChangedCells(*drawn_, presentedFrame_, *shown_, frame, font_, picture_);
        for (const Rect& run : runs) {
            Rect part = shownPart(picture_, where, run);
            scaleToShow(picture_, canvas_, where, part);
            changed.push_back({part.x, part.y, part.width, part.height});
        }
    }
    drawn_ = shown_;
    presentedFrame_ = frame;
    if (changed.empty()) return;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    for (const SDL_Rect& r : changed) {
        auto* to = static_cast<std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(r.y) * surface->pitch +
                   r.x * surface->format->BytesPerPixel;
        SDL_ConvertPixels(r.w, r.h, SDL_PIXELFORMAT_RGBA32,
                          &canvas_.rgba[(static_cast<std::size_t>(r.y) * canvas_.width + r.x) * 4], canvas_.width * 4,
                          surface->format->format, to, surface->pitch);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (!xlib_->put(surface, changed))
        SDL_UpdateWindowSurfaceRects(window_, changed.data(), static_cast<int>(changed.size()));
    ++presents_;
}

void Window::take(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT: closed_ = true; break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE: closed_ = true; break;
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_RESTORED: repaint_ = true; break;
                default: break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN: {
            // A touch comes as its finger's own events too: SDL's copy of it as a mouse would act twice.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
            int windowWidth = 0, windowHeight = 0, width = 0, height = 0;
            SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
            SDL_GetWindowSizeInPixels(window_, &width, &height);
            if (windowWidth > 0 && windowHeight > 0)
                click(event.button.x * static_cast<double>(width) / windowWidth,
                      event.button.y * static_cast<double>(height) / windowHeight);
            break;
        }
        case SDL_FINGERDOWN: {
            int width = 0, height = 0;
            SDL_GetWindowSizeInPixels(window_, &width, &height);
            click(event.tfinger.x * width, event.tfinger.y * height);  // from 0 to 1 across the window
            break;
        }
        case SDL_KEYDOWN: {
            const SDL_Keysym& key = event.key.keysym;
            double now = clock_.now();
            for (std::optional<RawKey> folded :
                 {escapes_.expire(now), escapes_.fold(windowKey(key.scancode, key.sym, key.mod), now)}) {
                if (folded && keys_.size() < typeAheadLimit) keys_.push_back(*folded);
            }
            break;
        }
        default: break;
    }
}

void Window::click(double x, double y) {
    if (!shown_) return;
    int width = 0, height = 0;
    SDL_GetWindowSizeInPixels(window_, &width, &height);
    if (auto key = windowClick(x, y, width, height, shown_->width); key && keys_.size() < typeAheadLimit)
        keys_.push_back(*key);
}

void Window::takeEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) take(event);
    if (repaint_ || blinkChanged()) present();
}

std::optional<RawKey> Window::read() {
    takeEvents();
    if (!keys_.empty()) {
        RawKey key = keys_.front();
        keys_.pop_front();
        return key;
    }
    if (closed_ && !closeKeyGiven_) {
        closeKeyGiven_ = true;
        return closeKey_;
    }
    return escapes_.expire(clock_.now());  // an Escape that no key followed in time is itself
}

void Window::waitUntil(double deadline) {
    takeEvents();
    for (;;) {
        if (closed_) closeKeyGiven_ = false;  // once more after every wait, until the program has ended
        if (!keys_.empty() || closed_ || endRequested()) return;
        if (std::optional<double> escapeEnds = escapes_.deadline(); escapeEnds && *escapeEnds < clock_.now()) return;
        if (repaint_ || blinkChanged()) present();
        double now = clock_.now();
        if (now >= deadline) return;
        // Asleep until an event, the deadline or the next change of the blink, whichever is first.
        double wake = std::min(deadline, escapes_.deadline().value_or(forever));
        if (std::optional<Frame> edge = nextChange()) wake = std::min(wake, timeOfFrame(*edge));
        int milliseconds = -1;
        if (wake != forever) milliseconds = static_cast<int>(std::ceil(std::clamp(wake - now, 0.001, 3600.0) * 1000));
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, milliseconds)) take(event);
    }
}

void Window::setSize(int width, int height) {
    SDL_SetWindowSize(window_, width, height);
    takeEvents();
}

Picture Window::shownPicture() {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) return {};
    Picture picture(surface->w, surface->h);
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return picture;
    SDL_ConvertPixels(surface->w, surface->h, surface->format->format, surface->pixels, surface->pitch,
                      SDL_PIXELFORMAT_RGBA32, picture.rgba.data(), surface->w * 4);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    return picture;
}

}  // namespace numcross
