// SPDX-License-Identifier: MIT
// What the window does on X11 beyond SDL: it puts its pixels up without waiting for the server,
// and it ends the game in its own words when the X connection breaks. libX11 is reached through
// the copy SDL has loaded: the game does not link it. Elsewhere both do nothing.
#pragma once

#include <memory>
#include <vector>

struct SDL_Window;  // SDL stays out of this header
struct SDL_Surface;
struct SDL_Rect;

namespace numcross {

// SDL's update of a window's surface on X11 waits for the server's answer to every update (its
// pixels are shared memory that must not change under the server), which wakes the game twice at
// each blink. The few changed rectangles are small: they go in the request itself, and the game
// goes back to sleep at once.
class XlibPut {
public:
    explicit XlibPut(SDL_Window* window);
    ~XlibPut();
    XlibPut(const XlibPut&) = delete;
    XlibPut& operator=(const XlibPut&) = delete;

    // False where SDL has to put them up: not on X11, or a surface unlike the window's visual.
    bool put(SDL_Surface* surface, const std::vector<SDL_Rect>& rects);

private:
    struct Server;
    std::unique_ptr<Server> server_;  // none where SDL puts the pixels up
};

// Xlib ends the process when its connection breaks, with a message of its own and status 1. While
// the window's connection is watched, the game ends instead with the terminal it was started from
// as it found it, one line and status 2.
void watchDisplay(SDL_Window* window);
void unwatchDisplay();

}  // namespace numcross
