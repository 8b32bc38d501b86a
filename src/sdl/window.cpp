// SPDX-License-Identifier: MIT
#include "sdl/window.h"

#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/end_request.h"
#include "posix/wakeup.h"
#include "render/icon.h"
#include "render/renderer.h"
#include "sdl/opening_watch.h"
#include "sdl/x11.h"

namespace numcross {

namespace {

// The sound may use SDL too, so only the last of them to leave ends SDL as a whole (with its
// D-Bus connection, which SDL_QuitSubSystem leaves open).
void leaveSdl() {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

constexpr int smallestWidth = 320, smallestHeight = 240;
constexpr double noticeTime = 5;  // seconds a notice stays in the title

std::string sdlError(std::string_view what) { return std::string(what) + ": " + SDL_GetError(); }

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
    const char* driverVariable = std::getenv("SDL_VIDEODRIVER");
    std::string askedDriver = driverVariable ? driverVariable : "";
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
    bool whole = repaint_ || surface != surface_ || width != surfaceWidth_ || height != surfaceHeight_ || !drawn_ ||
                 !shown_ || drawn_->width != shown_->width || drawn_->border != shown_->border;
    repaint_ = false;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    std::vector<SDL_Rect> changed;
    if (whole) {
        surface_ = surface;
        surfaceWidth_ = width;
        surfaceHeight_ = height;
        const Rgb& around = textPalette[shown_ ? shown_->border & 15 : 0];
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, around.red, around.green, around.blue));
        if (shown_) putScaled(surface, screenRows(*shown_, font_, frame, row_), where, where);
        changed.push_back({0, 0, width, height});
    } else {
        // Only the cells that look different now (changed, blinking, or the cursor's), with the dots
        // of their neighbours that their pixels take where the picture is shown smaller.
        DrawnRows rows = screenRows(*shown_, font_, frame, row_);
        for (const Rect& run : changedCells(*drawn_, presentedFrame_, *shown_, frame)) {
            Rect part = shownPart(rows, where, run);
            putScaled(surface, rows, where, part);
            changed.push_back({part.x, part.y, part.width, part.height});
        }
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    drawn_ = shown_;
    presentedFrame_ = frame;
    if (changed.empty()) return;
    if (!xlib_->put(surface, changed))
        SDL_UpdateWindowSurfaceRects(window_, changed.data(), static_cast<int>(changed.size()));
    ++presents_;
}

// The window's pixels are the one copy of the picture: the screen is drawn where it is read, a row
// at a time, and each part is scaled a band of rows at a time into a small picture of its own and
// converted into them from there.
void Window::putScaled(SDL_Surface* surface, const DrawnRows& rows, Rect where, Rect part) {
    constexpr int bandRows = 8;
    for (int top = part.y; top < part.y + part.height; top += bandRows) {
        Rect band{part.x, top, part.width, std::min(bandRows, part.y + part.height - top)};
        if (band.width <= 0) return;
        band_.width = band.width;
        band_.height = band.height;
        band_.rgba.resize(static_cast<std::size_t>(band.width) * band.height * 4);
        scaleToShow(rows, band_, {where.x - band.x, where.y - band.y, where.width, where.height},
                    {0, 0, band.width, band.height});
        auto* to = static_cast<std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(band.y) * surface->pitch +
                   band.x * surface->format->BytesPerPixel;
        SDL_ConvertPixels(band.width, band.height, SDL_PIXELFORMAT_RGBA32, band_.rgba.data(), band.width * 4,
                          surface->format->format, to, surface->pitch);
    }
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
            // The second press of a double click is no second click.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT ||
                event.button.clicks > 1)
                break;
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
            if (windowsOwnKey(event)) break;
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

// F11 and Alt+Enter go to full screen and back: the desktop's own mode, with the picture at 4:3
// in it as in any window, sharp where it fits whole and averaged where it does not.
bool Window::windowsOwnKey(const SDL_Event& event) {
    const SDL_Keysym& key = event.key.keysym;
    bool enter = key.scancode == SDL_SCANCODE_RETURN || key.scancode == SDL_SCANCODE_KP_ENTER;
    if (key.scancode != SDL_SCANCODE_F11 && !(enter && (key.mod & KMOD_ALT) != 0)) return false;
    if (event.key.repeat == 0) {
        // Back at the size it had: a window system with no window manager would leave it full.
        if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) == 0) {
            SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
            SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
        } else {
            SDL_SetWindowFullscreen(window_, 0);
            SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
        }
        repaint_ = true;
    }
    return true;
}

void Window::setTitle(const std::string& status, const std::string& notice) {
    status_ = status;
    if (!notice.empty()) {
        notice_ = notice;
        noticeEnds_ = clock_.now() + noticeTime;
    }
    SDL_SetWindowTitle(window_, (notice_.empty() ? status_ : status_ + " \u2014 " + notice_).c_str());
}

std::string Window::title() const { return SDL_GetWindowTitle(window_); }

void Window::endNotice() {
    if (noticeEnds_ > clock_.now()) return;
    notice_.clear();
    noticeEnds_ = forever;
    setTitle(status_, {});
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
    endNotice();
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
        endNotice();
        double wake = std::min({deadline, escapes_.deadline().value_or(forever), noticeEnds_});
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
