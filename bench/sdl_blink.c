/* SPDX-License-Identifier: MIT */
/* The floor of a window's memory: an SDL2 program that opens a 960 x 720 window as the game does
 * (its own surface, no renderer), fills it, and blinks one cell at 8.75 edges a second until it
 * is killed. Built and run by bench/window_memory.sh. */
#include <SDL.h>

int main(int argc, char** argv) {
    (void)argc;
    (void)argv;
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("sdl_blink", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 960, 720,
                                          SDL_WINDOW_RESIZABLE);
    if (!window) return 1;
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface) return 1;
    SDL_FillRect(surface, NULL, SDL_MapRGB(surface->format, 0, 0, 170));
    SDL_UpdateWindowSurface(window);
    SDL_Rect cell = {23, 17, 23, 27};
    int on = 0;
    for (;;) {
        SDL_Event event;
        while (SDL_WaitEventTimeout(&event, 114)) {
            if (event.type == SDL_QUIT) return 0;
        }
        on = !on;
        SDL_FillRect(surface, &cell, on ? SDL_MapRGB(surface->format, 255, 255, 255) : SDL_MapRGB(surface->format, 0, 0, 170));
        SDL_UpdateWindowSurfaceRects(window, &cell, 1);
    }
}
