/* The floor of start-up time: a bare SDL2 window with the game's hints, one
 * frame filled with the game's background colour shown at the given size, then
 * idle until closed or killed. bench/startup_time.sh measures it side by side
 * with the game.
 *
 *   floor_window WIDTH HEIGHT */
#include <SDL.h>
#include <stdlib.h>

int main(int argc, char** argv) {
    int w = argc > 1 ? atoi(argv[1]) : 400;
    int h = argc > 2 ? atoi(argv[2]) : 400;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, w, h, 0);
    if (!window) return 1;
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface) return 1;
    SDL_FillRect(surface, NULL, SDL_MapRGB(surface->format, 0xFC, 0xFC, 0xFC));
    SDL_UpdateWindowSurface(window);
    SDL_Event ev;
    while (SDL_WaitEvent(&ev) && ev.type != SDL_QUIT) {
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
