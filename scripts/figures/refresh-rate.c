/* Prints the refresh rate SDL2 reports for the first display (0 when it reports none), the
 * figure the game paces its frames by when there is no vsync. */
#include <SDL.h>
#include <stdio.h>

int main(void)
{
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        fprintf(stderr, "refresh-rate: %s\n", SDL_GetError());
        return 1;
    }
    SDL_DisplayMode mode;
    printf("%d\n", SDL_GetCurrentDisplayMode(0, &mode) == 0 ? mode.refresh_rate : 0);
    SDL_Quit();
    return 0;
}
