// Loaded into the demo with LD_PRELOAD by the hostile-file test: records the
// title and text of every message box SDL is asked to show, then shows it as
// usual. MessageBoxA hands SDL the UTF-8 it made from the code page 932 text
// it was given, so the record shows whether that text was code page 932: any
// other encoding arrives garbled. Each record is appended to the file that
// VANDRETH_BOX_RECORD_FILE names as "title", a 0x1F byte, "text", a 0x1E
// byte. The demo itself is unchanged and never reads that variable.
#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using ShowMessageBox = int (*)(const SDL_MessageBoxData*, int*);

void record(const SDL_MessageBoxData* box) {
    const char* path = std::getenv("VANDRETH_BOX_RECORD_FILE");
    if (path == nullptr || box == nullptr) {
        return;
    }
    std::string entry = box->title != nullptr ? box->title : "";
    entry += '\x1F';
    entry += box->message != nullptr ? box->message : "";
    entry += '\x1E';
    const int file = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (file >= 0) {
        const ssize_t written = write(file, entry.data(), entry.size());
        (void)written;
        close(file);
    }
}

}  // namespace

extern "C" int SDL_ShowMessageBox(const SDL_MessageBoxData* box, int* button) {
    static ShowMessageBox real = reinterpret_cast<ShowMessageBox>(dlsym(RTLD_NEXT, "SDL_ShowMessageBox"));
    record(box);
    return real != nullptr ? real(box, button) : -1;
}
