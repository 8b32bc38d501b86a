// SPDX-License-Identifier: MIT
// The screen and keyboard in a window of its own (SDL2): the text screen drawn by the renderer,
// shown at a monitor's 4:3 proportions (dots sharp, or averaged where the window is smaller than
// the picture) with only the cells that change redrawn, and the keys as the PC gives them.
#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "base/screen.h"
#include "devices/devices.h"
#include "devices/escape_folder.h"
#include "render/blink.h"
#include "render/font.h"
#include "render/picture.h"
#include "render/renderer.h"
#include "sdl/x11.h"

struct SDL_Window;  // SDL stays out of this header
struct SDL_Surface;
union SDL_Event;

namespace numcross {

struct WindowError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The key a key press in the window stands for (SDL's scan code, key code and modifier state),
// or none for the keys the game never sees. Escape is kept for the EscapeFolder.
std::optional<RawKey> windowKey(int scancode, int keycode, unsigned modifiers);

// The screen cell under a point of the window's drawing area (in its pixels, from its top left;
// the area outputWidth x outputHeight), through the picture's 4:3 fit and its border; none off
// the text.
std::optional<RawKey> windowClick(double x, double y, int outputWidth, int outputHeight, int screenWidth);

class Window : public Display, public Keyboard {
public:
    // Closing the window gives closeKey. SDL's dummy and offscreen drivers show nothing to anyone
    // and are refused, unless a test asks for them. Throws WindowError when no window opens.
    Window(Clock& clock, Font font, RawKey closeKey, bool headlessDriverAllowed = false);
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    void show(const Screen& screen) override;
    std::optional<RawKey> read() override;
    void waitUntil(double deadline) override;
    bool closeRequested() const override { return closed_; }

    // The title says `status`, and after it `notice` for a few seconds (none: the last notice
    // stays its time).
    void setTitle(const std::string& status, const std::string& notice);
    std::string title() const;

    Picture shownPicture();               // what the window shows now, read back: for tests
    void setSize(int width, int height);  // as if the player had resized it: for tests
    int presents() const { return presents_; }

private:
    void takeEvents();
    void take(const SDL_Event& event);
    void click(double x, double y);  // in the window's pixels
    bool windowsOwnKey(const SDL_Event& event);  // full screen: never the game's
    void endNotice();
    void present();
    void putScaled(SDL_Surface* surface, const DrawnRows& rows, Rect where, Rect part);
    Frame frameNow() const;
    double timeOfFrame(Frame frame) const;
    std::optional<Frame> nextChange() const;  // the frame at which the picture changes by itself
    bool blinkChanged() const;

    Clock& clock_;
    Font font_;
    RawKey closeKey_;
    double opened_ = 0;  // frame 0 of the blink
    SDL_Window* window_ = nullptr;
    std::unique_ptr<XlibPut> xlib_;   // how its pixels go up on X11
    SDL_Surface* surface_ = nullptr;  // the window's pixels as last drawn on
    std::optional<Screen> shown_;     // the screen the game shows
    std::optional<Screen> drawn_;     // the screen the window's pixels show, at presentedFrame_
    std::vector<std::uint8_t> row_;   // a row of its picture at its own dots, on its way to band_
    int surfaceWidth_ = 0, surfaceHeight_ = 0;  // the size surface_ was last drawn at whole
    Picture band_;                    // a few rows of it scaled to show, on their way to the surface
    Frame presentedFrame_ = 0;
    int windowedWidth_ = 0, windowedHeight_ = 0;  // its size before full screen
    bool repaint_ = false;  // exposed, resized or lost: present again
    int presents_ = 0;
    std::deque<RawKey> keys_;
    EscapeFolder escapes_;
    bool closed_ = false;
    bool closeKeyGiven_ = false;
    std::string status_;
    std::string notice_;
    double noticeEnds_ = forever;  // the notice leaves the title then
    std::thread signalWatch_;  // turns a signal into an event that ends SDL's wait
    int stopPipe_[2] = {-1, -1};
};

}  // namespace numcross
