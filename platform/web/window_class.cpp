// The module handle, cursors and the registry of window classes.
#include <string>

#include "platform/common/window_class_registry.h"
#include "platform/web/win32_web_internal.h"

struct HINSTANCE__ {
    int unused;
};
struct HCURSOR__ {
    int unused;
};

namespace webwin {
namespace {

HINSTANCE__ g_module = {0};
HCURSOR__ g_arrowCursor = {0};

win32common::WindowClassRegistry& classes() {
    static win32common::WindowClassRegistry registered;
    return registered;
}

}  // namespace

WNDPROC classProcedure(LPCSTR className, std::string* canonicalName) {
    return classes().procedure(className, canonicalName);
}

}  // namespace webwin

using namespace webwin;

HMODULE WINAPI GetModuleHandleA(LPCSTR moduleName) {
    // The program is its only module.
    return moduleName == nullptr ? &g_module : nullptr;
}

HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR cursorName) {
    // Only the system's arrow exists; the program has no cursor resources.
    if (instance == nullptr && cursorName == IDC_ARROW) {
        return &g_arrowCursor;
    }
    return nullptr;
}

ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* windowClass) { return classes().add(windowClass); }

BOOL WINAPI UnregisterClassA(LPCSTR className, HINSTANCE) {
    // A class cannot go while windows of it exist.
    return classes().remove(className, classHasWindows) ? TRUE : FALSE;
}
