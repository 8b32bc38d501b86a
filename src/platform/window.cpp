#include "platform/window.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "base/end_request.h"
#include "platform/wakeup.h"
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

// ---- Opening: which display, and whether it answers ----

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

// How long an X server has to take the connection and answer its first request. A server that
// takes it and never answers would hold the X libraries, and the game with them, for ever.
constexpr auto answerTime = std::chrono::seconds(4);
using Deadline = std::chrono::steady_clock::time_point;

int millisecondsLeft(Deadline deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

bool ready(int fd, short events, Deadline deadline) {
    for (;;) {
        pollfd watch{fd, events, 0};
        int count = poll(&watch, 1, millisecondsLeft(deadline));
        if (count < 0 && errno == EINTR) continue;
        return count > 0 && (watch.revents & events) != 0;
    }
}

// A socket connected to the address by the deadline, or -1 with errno.
int connectBy(int family, const sockaddr* address, socklen_t length, Deadline deadline) {
    int fd = socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (connect(fd, address, length) == 0) return fd;
    if (errno == EINPROGRESS && ready(fd, POLLOUT, deadline)) {
        int error = 0;
        socklen_t size = sizeof error;
        if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0) return fd;
        errno = error != 0 ? error : ETIMEDOUT;
    } else if (errno == EINPROGRESS) {
        errno = ETIMEDOUT;
    }
    int error = errno;
    close(fd);
    errno = error;
    return -1;
}

int connectLocal(std::string_view path, bool abstract, Deadline deadline) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::size_t offset = abstract ? 1 : 0;  // an abstract name starts with a zero byte
    if (path.size() + offset >= sizeof address.sun_path) {
        errno = ENAMETOOLONG;
        return -1;
    }
    std::memcpy(address.sun_path + offset, path.data(), path.size());
    auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size() + (abstract ? 0 : 1));
    return connectBy(AF_UNIX, reinterpret_cast<sockaddr*>(&address), length, deadline);
}

int connectTcp(const std::string& host, int port, Deadline deadline) {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return -1;
    int fd = -1;
    for (addrinfo* at = found; at && fd < 0; at = at->ai_next)
        fd = connectBy(at->ai_family, at->ai_addr, at->ai_addrlen, deadline);
    freeaddrinfo(found);
    return fd;
}

// A connection to the X server that DISPLAY names, made as the X libraries make it: [protocol/]
// [host]:display[.screen], a local socket (its abstract name first) for no host or "unix", TCP
// on port 6000 + display otherwise; -1 when the name means nothing or nobody takes the call.
int connectX(std::string name, Deadline deadline) {
    std::string protocol;
    if (std::size_t slash = name.find('/'); slash != std::string::npos && slash != 0 && slash < name.rfind(':')) {
        protocol = name.substr(0, slash);
        name.erase(0, slash + 1);
    }
    std::size_t colon = name.rfind(':');
    if (colon == std::string::npos) return -1;
    std::string host = name.substr(0, colon);
    std::string number = name.substr(colon + 1);
    if (std::size_t dot = number.find('.'); dot != std::string::npos) {
        std::string screen = number.substr(dot + 1);
        if (screen.empty() || screen.find_first_not_of("0123456789") != std::string::npos) return -1;
        number.erase(dot);
    }
    if (number.empty() || number.size() > 5 || number.find_first_not_of("0123456789") != std::string::npos) return -1;
    int display = std::stoi(number);
    if (!host.empty() && host.front() == '/') return connectLocal(host, false, deadline);  // a socket's own path
    bool local = protocol == "unix" || protocol == "local" || (protocol.empty() && (host.empty() || host == "unix"));
    if (local) {
        std::string path = "/tmp/.X11-unix/X" + number;
        int fd = connectLocal(path, true, deadline);
        if (fd >= 0 || (errno != ENOENT && errno != ECONNREFUSED)) return fd;
        return connectLocal(path, false, deadline);
    }
    if (!protocol.empty() && protocol != "tcp" && protocol != "inet" && protocol != "inet6") return -1;
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    if (host.empty() || host.back() == ':') return -1;  // DECnet's "host::0" is long gone
    return connectTcp(host, 6000 + display, deadline);
}

// Whether an X server at the name answers the first request of a connection in time. Any
// answer will do (the request carries no credentials, so a server that wants them refuses
// it): it shows the server is there and awake.
bool xServerAnswers(const std::string& name) {
    Deadline deadline = std::chrono::steady_clock::now() + answerTime;
    int fd = connectX(name, deadline);
    if (fd < 0) return false;
    // Least significant byte first, protocol 11.0, no authorisation.
    const unsigned char setup[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    std::size_t sent = 0;
    while (sent < sizeof setup && ready(fd, POLLOUT, deadline)) {
        ssize_t count = send(fd, setup + sent, sizeof setup - sent, MSG_NOSIGNAL);
        if (count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (count <= 0) break;
        sent += static_cast<std::size_t>(count);
    }
    bool answered = false;
    while (sent == sizeof setup && ready(fd, POLLIN, deadline)) {
        unsigned char first;
        ssize_t count = recv(fd, &first, 1, 0);
        if (count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        answered = count == 1;
        break;
    }
    close(fd);
    return answered;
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

bool exitHandlerSet = false;
SetIoErrorHandler setIoErrorHandler = nullptr;
IoErrorHandler previousIoErrorHandler = nullptr;

// Xlib's own handler would say "X connection to :0 broken"; this one says nothing and leaves the
// end to the exit handler, or, with a libX11 older than 1.7 that has none, ends here.
int quietIoError(::Display*) {
    if (!exitHandlerSet) displayWentAway();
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
        exitHandlerSet = true;
    }
    if (setIoErrorHandler) previousIoErrorHandler = setIoErrorHandler(quietIoError);
}

void unwatchDisplay() {
    if (setIoErrorHandler) setIoErrorHandler(previousIoErrorHandler);
    setIoErrorHandler = nullptr;
    previousIoErrorHandler = nullptr;
    exitHandlerSet = false;
    startTerminal = -1;
}
#else
void watchDisplay(SDL_Window*) {}
void unwatchDisplay() {}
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

Window::Window(Clock& clock, Font font, RawKey closeKey, bool headlessDriverAllowed)
    : clock_(clock), font_(std::move(font)), closeKey_(closeKey) {
    // The program's own handlers end it on a signal; SDL's would turn Ctrl-C into a close.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A puzzle waiting for its player is no film: the screen saver may come.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // A picture of 756 x 420 needs no graphics processor, and a renderer without one starts no
    // driver threads that would wake with every blink; nor should one stand behind the window's
    // own surface.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // The X server is asked first, with a deadline of ours: SDL would wait for ever on one that
    // takes the connection and never answers. A Wayland display may still be there without it.
    std::string askedDriver = environment("SDL_VIDEODRIVER");
    std::string xDisplay = environment("DISPLAY");
    if ((askedDriver.empty() || askedDriver == "x11") && !xDisplay.empty() && !xServerAnswers(xDisplay)) {
        if (!askedDriver.empty() || environment("WAYLAND_DISPLAY").empty()) throw WindowError(noDisplay());
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "wayland");
    }
    std::optional<Hushed> hushed(std::in_place);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw WindowError(askedDriver.empty() ? noDisplay() : sdlError("cannot open a window"));
    auto fail = [this](const std::string& message) {
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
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
    // SDL_RENDER_DRIVER chooses another; so does a window system with no surface of its own to
    // draw into (Wayland), where the picture goes through the graphics processor after all.
    if (!SDL_GetHint(SDL_HINT_RENDER_DRIVER)) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) fail(sdlError("cannot draw in the window"));
    texture_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, pictureWidth, pictureHeight);
    if (!texture_) fail(sdlError("cannot draw in the window"));
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    SDL_SetWindowMinimumSize(window_, smallestWidth, smallestHeight);
    SDL_StopTextInput();  // keys, not text: no input method in between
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
    SDL_DestroyTexture(texture_);
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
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
    repaint_ = false;
    presentedFrame_ = frameNow();
    std::uint8_t border = shown_ ? static_cast<std::uint8_t>(shown_->border & 15) : 0;
    if (shown_) {
        renderScreen(*shown_, font_, presentedFrame_, picture_);
        SDL_UpdateTexture(texture_, nullptr, picture_.rgba.data(), picture_.width * 4);
    }
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);  // in pixels, also on a HiDPI screen
    Rect where = fitFourByThree(width, height);
    const Rgb& around = textPalette[border];
    SDL_SetRenderDrawColor(renderer_, around.red, around.green, around.blue, 255);
    SDL_RenderClear(renderer_);
    if (shown_) {
        SDL_Rect target{where.x, where.y, where.width, where.height};
        SDL_RenderCopy(renderer_, texture_, nullptr, &target);
    }
    SDL_RenderPresent(renderer_);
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
        case SDL_RENDER_TARGETS_RESET: repaint_ = true; break;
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

Picture Window::shownPicture() {
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    Picture picture(width, height);
    SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, picture.rgba.data(), width * 4);
    return picture;
}

}  // namespace numcross
