// The module handle, cursors and the registry of window classes.
#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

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

struct WindowClass {
    ATOM atom;
    std::string name;
    WNDPROC procedure;
};

std::vector<WindowClass>& classes() {
    static std::vector<WindowClass> registered;
    return registered;
}

// Atoms of registered classes, like the system's, start at 0xC000.
ATOM g_nextAtom = 0xC000;

// A name pointer whose value fits in 16 bits is an atom, not a string.
bool isAtom(LPCSTR name) { return reinterpret_cast<std::uintptr_t>(name) <= 0xFFFF; }

bool sameName(const std::string& a, LPCSTR b) {
    const std::string other(b);
    if (a.size() != other.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(other[i]))) {
            return false;
        }
    }
    return true;
}

std::vector<WindowClass>::iterator findClass(LPCSTR name) {
    auto& list = classes();
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (isAtom(name) ? it->atom == reinterpret_cast<std::uintptr_t>(name) : sameName(it->name, name)) {
            return it;
        }
    }
    return list.end();
}

}  // namespace

WNDPROC classProcedure(LPCSTR className, std::string* canonicalName) {
    if (className == nullptr) {
        return nullptr;
    }
    auto it = findClass(className);
    if (it == classes().end()) {
        return nullptr;
    }
    if (canonicalName != nullptr) {
        *canonicalName = it->name;
    }
    return it->procedure;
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

ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* windowClass) {
    if (windowClass == nullptr || windowClass->cbSize != sizeof(WNDCLASSEXA) || windowClass->lpfnWndProc == nullptr ||
        windowClass->lpszClassName == nullptr || isAtom(windowClass->lpszClassName) ||
        windowClass->lpszClassName[0] == '\0') {
        return 0;
    }
    if (findClass(windowClass->lpszClassName) != classes().end() || g_nextAtom == 0) {
        return 0;
    }
    const ATOM atom = g_nextAtom++;
    classes().push_back(WindowClass{atom, windowClass->lpszClassName, windowClass->lpfnWndProc});
    return atom;
}

BOOL WINAPI UnregisterClassA(LPCSTR className, HINSTANCE) {
    if (className == nullptr) {
        return FALSE;
    }
    auto it = findClass(className);
    // A class cannot go while windows of it exist.
    if (it == classes().end() || classHasWindows(it->name)) {
        return FALSE;
    }
    classes().erase(it);
    return TRUE;
}
