/* Preloaded into the demo by scripts/bench.sh: writes the wall-clock time of
 * the first glFinish, which is where the headless backend presents a frame,
 * to standard error as "first-frame SECONDS", so the script can tell how
 * long after its start the program showed its first frame. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <time.h>

void glFinish(void)
{
    static int reported;
    void (*next)(void) = (void (*)(void))dlsym(RTLD_NEXT, "glFinish");
    if (next) next();
    if (__atomic_exchange_n(&reported, 1, __ATOMIC_RELAXED)) return;
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    fprintf(stderr, "first-frame %lld.%09ld\n", (long long)now.tv_sec, now.tv_nsec);
}
