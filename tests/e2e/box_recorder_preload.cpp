// Loaded into the demo with LD_PRELOAD by the hostile-file test: records the
// text that message boxes draw, then draws it as usual. A box draws its text
// through Xft in runs (a line, or the part of a line in one font), all in
// UTF-8 that MessageBoxA made from the code page 932 text it was given; so
// the record shows whether that text was code page 932, as any other
// encoding arrives garbled. Each run is appended, as it is drawn, to the file
// that VANDRETH_BOX_RECORD_FILE names. The demo itself is unchanged and never
// reads that variable.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

namespace {

// Xft's types stay opaque here: only the symbol and the bytes matter.
using DrawStringUtf8 = void (*)(void* draw, const void* colour, void* font, int x, int y, const unsigned char* text,
                                int length);

void record(const unsigned char* text, int length) {
    const char* path = std::getenv("VANDRETH_BOX_RECORD_FILE");
    if (path == nullptr || text == nullptr || length <= 0) {
        return;
    }
    const int file = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (file >= 0) {
        const ssize_t written = write(file, text, static_cast<size_t>(length));
        (void)written;
        close(file);
    }
}

}  // namespace

extern "C" void XftDrawStringUtf8(void* draw, const void* colour, void* font, int x, int y, const unsigned char* text,
                                  int length) {
    static DrawStringUtf8 real = reinterpret_cast<DrawStringUtf8>(dlsym(RTLD_NEXT, "XftDrawStringUtf8"));
    record(text, length);
    if (real != nullptr) {
        real(draw, colour, font, x, y, text, length);
    }
}
