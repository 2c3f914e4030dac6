// The process entry of the web platform: the program's own entry point does
// the rest, and the page is told its result.
#include "platform/api/win32_api.h"
#include "platform/web/page_bridge.h"

int main() {
    char commandLine[] = "";
    const int exitCode = WinMain(nullptr, nullptr, commandLine, 0);
    vdweb_program_ended(exitCode);
    return exitCode;
}
