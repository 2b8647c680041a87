/* Preloaded into a program under measurement (LD_PRELOAD): the first time the
 * program shows pixels in its window (SDL_UpdateWindowSurface or
 * SDL_UpdateWindowSurfaceRects), once the call has returned, it writes
 * "first-frame <CLOCK_MONOTONIC seconds> <CPU seconds> <process CPU seconds>"
 * to standard error, the CPU time being that of the thread that shows (the
 * program's main thread, the loading of its libraries included): a figure that
 * the load of a shared machine disturbs far less than the wall time; the
 * process's CPU time adds the work of every other thread until then. The program itself knows
 * nothing of it. Built by bench/startup_time.sh. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdatomic.h>
#include <stdio.h>
#include <time.h>
#include <unistd.h>

typedef struct SDL_Window SDL_Window;
typedef struct SDL_Rect SDL_Rect;

static atomic_int announced;

static void announce(void) {
    if (atomic_exchange(&announced, 1)) return;
    struct timespec t, cpu, all;
    clock_gettime(CLOCK_MONOTONIC, &t);
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &all);
    char line[128];
    int n = snprintf(line, sizeof line, "first-frame %lld.%09ld %lld.%09ld %lld.%09ld\n", (long long)t.tv_sec,
                     t.tv_nsec, (long long)cpu.tv_sec, cpu.tv_nsec, (long long)all.tv_sec, all.tv_nsec);
    if (n > 0 && write(2, line, (size_t)n) < 0) return;
}

int SDL_UpdateWindowSurface(SDL_Window* window) {
    static int (*real)(SDL_Window*);
    if (!real) real = (int (*)(SDL_Window*))dlsym(RTLD_NEXT, "SDL_UpdateWindowSurface");
    int result = real ? real(window) : -1;
    announce();
    return result;
}

int SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int count) {
    static int (*real)(SDL_Window*, const SDL_Rect*, int);
    if (!real) real = (int (*)(SDL_Window*, const SDL_Rect*, int))dlsym(RTLD_NEXT, "SDL_UpdateWindowSurfaceRects");
    int result = real ? real(window, rects, count) : -1;
    announce();
    return result;
}
