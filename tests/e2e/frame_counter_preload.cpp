// Loaded into the demo with LD_PRELOAD by sanitized_run.sh: counts the frames
// the demo presents, so the script can wait for a number of frames rather than
// guess a time. After each swap the count is written, as ten digits, to the
// start of the file that VANDRETH_FRAME_COUNT_FILE names. The demo itself is
// unchanged and never reads that variable.
#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

using SwapWindow = void (*)(SDL_Window*);

unsigned long g_frames = 0;
int g_file = -2;  // -2: not opened yet; -1: no file to write

void writeCount() {
    if (g_file == -2) {
        const char* path = std::getenv("VANDRETH_FRAME_COUNT_FILE");
        g_file = path != nullptr ? open(path, O_WRONLY | O_CREAT | O_CLOEXEC, 0644) : -1;
    }
    if (g_file >= 0) {
        char text[16];
        int length = std::snprintf(text, sizeof text, "%010lu\n", g_frames);
        if (pwrite(g_file, text, static_cast<size_t>(length), 0) != length) {
            g_file = -1;
        }
    }
}

}  // namespace

extern "C" void SDL_GL_SwapWindow(SDL_Window* window) {
    static SwapWindow real = reinterpret_cast<SwapWindow>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    if (real != nullptr) {
        real(window);
    }
    // The demo's hidden trial of its own start-up presents to no one.
    if (std::getenv("VANDRETH_START_UP_PROBE") != nullptr) {
        return;
    }
    ++g_frames;
    writeCount();
}
