// The process entry of the web platform: the program's own entry point does
// the rest, and the page is told its result. The page stays open afterwards,
// as the process would not: the global objects' destructors, which have
// nothing left to release once WinMain has returned, do not run.
#include "platform/api/win32_api.h"
#include "platform/web/page_bridge.h"

int main() {
    char commandLine[] = "";
    const int exitCode = WinMain(nullptr, nullptr, commandLine, 0);
    vdweb_program_ended(exitCode);
    return exitCode;
}
