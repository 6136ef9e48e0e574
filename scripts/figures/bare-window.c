/* The start-up floor: a bare SDL2 program that opens a 480 x 640 window titled "Corvalen" and
 * shows one frame at once through the window's own framebuffer (the way the game shows its
 * frames by default, without SDL's accelerated framebuffer, which would load OpenGL), a grey
 * board on black, then waits for events and redraws on exposure.
 *     gcc bare-window.c -o bare-window $(sdl2-config --cflags --libs) */
#include <SDL.h>
#include <stdio.h>

static void draw(SDL_Window *window)
{
    SDL_Surface *surface = SDL_GetWindowSurface(window);
    if (surface == NULL) return;
    SDL_FillRect(surface, NULL, SDL_MapRGB(surface->format, 0, 0, 0));
    for (int row = 0; row < 8; ++row) {
        for (int col = 0; col < 8; ++col) {
            const Uint8 g = ((row + col) % 2) ? 0x40 : 0x80;
            SDL_Rect cell = {(16 + 26 * col) * 2, (28 + 26 * row) * 2, 52, 52};
            SDL_FillRect(surface, &cell, SDL_MapRGB(surface->format, g, g, g));
        }
    }
    SDL_UpdateWindowSurface(window);
}

int main(void)
{
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        fprintf(stderr, "bare-window: cannot open a display: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window *window = SDL_CreateWindow("Corvalen", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 480, 640, 0);
    if (window == NULL) {
        fprintf(stderr, "bare-window: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    draw(window);
    SDL_Event event;
    while (SDL_WaitEvent(&event)) {
        if (event.type == SDL_QUIT) break;
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) draw(window);
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
