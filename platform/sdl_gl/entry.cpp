// The process entry of the SDL2 platform: the program's own entry point does
// the rest, and its result is the exit code.
#include "platform/api/win32_api.h"

int main() {
    char commandLine[] = "";
    return WinMain(nullptr, nullptr, commandLine, 0);
}
