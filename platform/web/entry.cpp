// The process entry of the web platform: the program's own entry point does
// the rest, and the page is told its result. The build links with
// EXIT_RUNTIME, so returning from main runs the global objects' destructors,
// in the reverse order of their construction, as a process's exit does: the
// application's g_main before the device object g_render it draws with.
#include "platform/api/win32_api.h"
#include "platform/web/page_bridge.h"

int main() {
    char commandLine[] = "";
    const int exitCode = WinMain(nullptr, nullptr, commandLine, 0);
    vdweb_program_ended(exitCode);
    return exitCode;
}
