/* The floors the game's start-up and idle cost are measured against: a bare
 * SDL2 window with the game's hints, one frame filled with the game's
 * background colour shown at the given size, then
 *   (nothing)  idle until closed or killed, waiting for events;
 *   text       the same frame with one line of SDL_ttf text in a font found by
 *              family name through fontconfig: the least a menu needs;
 *   loop       a loop at 240 frames per second that takes in the window's
 *              events and sleeps to the next slot, showing nothing new: the
 *              least an idle screen paced like the game's can cost;
 *   music      the text frame, then MUSIC (an MP3) looping through SDL2_mixer
 *              as the menu's music does: the least memory a menu with its
 *              music needs.
 * bench/startup_time.sh and bench/idle_cpu.sh measure them beside the game.
 *
 *   floor_window WIDTH HEIGHT [text|loop|music MUSIC] */
#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

/* The file of a family, as the game looks it up. */
static char* font_file(const char* family) {
    if (!FcInit()) return NULL;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, (const FcChar8*)family);
    FcConfigSubstitute(NULL, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(NULL, pattern, &result);
    FcChar8* file = NULL;
    char* copy = NULL;
    if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) copy = strdup((const char*)file);
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return copy;
}

static int draw_text(SDL_Surface* surface, int h) {
    if (TTF_Init() != 0) return 1;
    char* file = font_file("Arial");
    TTF_Font* font = file ? TTF_OpenFont(file, h / 10) : NULL;
    if (!font) return 1;
    SDL_Surface* text = TTF_RenderUTF8_Blended(font, "Play", (SDL_Color){0xFC, 0xFC, 0x54, 0xFF});
    if (!text) return 1;
    SDL_Rect to = {surface->w / 2 - text->w / 2, h * 6 / 10 - text->h / 2, text->w, text->h};
    SDL_BlitSurface(text, NULL, surface, &to);
    return 0;
}

static void idle_at_240(void) {
    struct timespec slot;
    clock_gettime(CLOCK_MONOTONIC, &slot);
    for (;;) {
        SDL_Event ev;
        SDL_PumpEvents();
        while (SDL_PeepEvents(&ev, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
            if (ev.type == SDL_QUIT) return;
        }
        slot.tv_nsec += 1000000000 / 240;
        if (slot.tv_nsec >= 1000000000) {
            slot.tv_nsec -= 1000000000;
            ++slot.tv_sec;
        }
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &slot, NULL);
    }
}

/* The music looping on the audio device, as the game's menu plays it. */
static int loop_music(const char* file) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 1;
    Mix_Init(MIX_INIT_MP3);
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) return 1;
    Mix_Music* music = Mix_LoadMUS(file);
    return music && Mix_PlayMusic(music, -1) == 0 ? 0 : 1;
}

int main(int argc, char** argv) {
    int w = argc > 1 ? atoi(argv[1]) : 400;
    int h = argc > 2 ? atoi(argv[2]) : 400;
    const char* mode = argc > 3 ? argv[3] : "";
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, w, h, 0);
    if (!window) return 1;
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface) return 1;
    SDL_FillRect(surface, NULL, SDL_MapRGB(surface->format, 0xFC, 0xFC, 0xFC));
    const int music = strcmp(mode, "music") == 0;
    if ((strcmp(mode, "text") == 0 || music) && draw_text(surface, h) != 0) return 1;
    SDL_UpdateWindowSurface(window);
    if (music && (argc < 5 || loop_music(argv[4]) != 0)) return 1;
    if (strcmp(mode, "loop") == 0) {
        idle_at_240();
    } else {
        SDL_Event ev;
        while (SDL_WaitEvent(&ev) && ev.type != SDL_QUIT) {
        }
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
