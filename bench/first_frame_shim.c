/* Preloaded into a program under measurement (LD_PRELOAD): each time the
 * program shows pixels in its window (SDL_UpdateWindowSurface or
 * SDL_UpdateWindowSurfaceRects), once the call has returned, it writes
 * "frame <CLOCK_MONOTONIC seconds> <CPU seconds> <process CPU seconds> <digest>"
 * to standard error, the CPU time being that of the thread that shows (the
 * program's main thread, the loading of its libraries included): a figure that
 * the load of a shared machine disturbs far less than the wall time; the
 * process's CPU time adds the work of every other thread until then. The
 * digest is read back from the window's pixels as they were just shown, below
 * the top twentieth (where the game keeps its frames-per-second figure), every
 * fourth pixel across and down: a frame that holds the same picture as the
 * last one the program shows has its digest, so the measuring script finds the
 * first frame that holds the whole menu, its text included. Clocks are read
 * before the digest is made. The program itself knows nothing of it. Built by
 * bench/startup_time.sh. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <time.h>
#include <unistd.h>

typedef struct SDL_Window SDL_Window;
typedef struct SDL_Rect SDL_Rect;
typedef struct SDL_PixelFormat SDL_PixelFormat;
/* The start of SDL2's SDL_Surface, as far as the digest reads it. */
typedef struct {
    uint32_t flags;
    SDL_PixelFormat* format;
    int w, h;
    int pitch;
    void* pixels;
} SurfaceHead;

static SurfaceHead* window_surface(SDL_Window* window) {
    static SurfaceHead* (*get)(SDL_Window*);
    if (!get) get = (SurfaceHead * (*)(SDL_Window*)) dlsym(RTLD_NEXT, "SDL_GetWindowSurface");
    return get ? get(window) : NULL;
}

/* FNV-1a over every fourth 32-bit pixel of every fourth row below the top
 * twentieth. */
static uint64_t digest(SDL_Window* window) {
    const SurfaceHead* s = window_surface(window);
    uint64_t h = 1469598103934665603ull;
    if (!s || !s->pixels) return 0;
    for (int y = s->h / 20; y < s->h; y += 4) {
        const uint32_t* row = (const uint32_t*)((const uint8_t*)s->pixels + (size_t)y * (size_t)s->pitch);
        for (int x = 0; x < s->w; x += 4) {
            h ^= row[x] & 0xFFFFFF;
            h *= 1099511628211ull;
        }
    }
    return h;
}

static void announce(SDL_Window* window) {
    struct timespec t, cpu, all;
    clock_gettime(CLOCK_MONOTONIC, &t);
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &all);
    char line[160];
    int n = snprintf(line, sizeof line, "frame %lld.%09ld %lld.%09ld %lld.%09ld %016llx\n", (long long)t.tv_sec,
                     t.tv_nsec, (long long)cpu.tv_sec, cpu.tv_nsec, (long long)all.tv_sec, all.tv_nsec,
                     (unsigned long long)digest(window));
    if (n > 0 && write(2, line, (size_t)n) < 0) return;
}

int SDL_UpdateWindowSurface(SDL_Window* window) {
    static int (*real)(SDL_Window*);
    if (!real) real = (int (*)(SDL_Window*))dlsym(RTLD_NEXT, "SDL_UpdateWindowSurface");
    int result = real ? real(window) : -1;
    announce(window);
    return result;
}

int SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int count) {
    static int (*real)(SDL_Window*, const SDL_Rect*, int);
    if (!real) real = (int (*)(SDL_Window*, const SDL_Rect*, int))dlsym(RTLD_NEXT, "SDL_UpdateWindowSurfaceRects");
    int result = real ? real(window, rects, count) : -1;
    announce(window);
    return result;
}
