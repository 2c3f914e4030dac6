// The registry of window classes behind RegisterClassExA, UnregisterClassA
// and CreateWindowExA, written once for every platform that keeps its own
// windows: names compare without regard to case, a name pointer under
// 0x10000 is an atom, and atoms of registered classes start at 0xC000 as
// the system's do. Nothing here is thread-safe: windows live on one thread.
#pragma once

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/api/win32_api.h"

namespace platformcommon {

class WindowClassRegistry {
public:
    // A name pointer whose value fits in 16 bits is an atom, not a string.
    static bool isAtom(LPCSTR name) { return reinterpret_cast<std::uintptr_t>(name) <= 0xFFFF; }

    // The new class's atom; 0 for an invalid description, a name taken
    // already, or no atoms left.
    ATOM add(const WNDCLASSEXA* windowClass) {
        if (windowClass == nullptr || windowClass->cbSize != sizeof(WNDCLASSEXA) ||
            windowClass->lpfnWndProc == nullptr || windowClass->lpszClassName == nullptr ||
            isAtom(windowClass->lpszClassName) || windowClass->lpszClassName[0] == '\0') {
            return 0;
        }
        if (find(windowClass->lpszClassName) != classes_.end() || nextAtom_ == 0) {
            return 0;
        }
        const ATOM atom = nextAtom_++;
        classes_.push_back(WindowClass{atom, windowClass->lpszClassName, windowClass->lpfnWndProc});
        return atom;
    }

    // The class's window procedure, and its name as registered; null when no
    // such class exists.
    WNDPROC procedure(LPCSTR className, std::string* canonicalName) const {
        if (className == nullptr) {
            return nullptr;
        }
        auto it = find(className);
        if (it == classes_.end()) {
            return nullptr;
        }
        if (canonicalName != nullptr) {
            *canonicalName = it->name;
        }
        return it->procedure;
    }

    // Removes the class unless it is unknown or hasWindows(its name) says
    // windows of it still exist.
    template <typename HasWindows>
    bool remove(LPCSTR className, HasWindows hasWindows) {
        if (className == nullptr) {
            return false;
        }
        auto it = find(className);
        if (it == classes_.end() || hasWindows(it->name)) {
            return false;
        }
        classes_.erase(it);
        return true;
    }

private:
    struct WindowClass {
        ATOM atom;
        std::string name;
        WNDPROC procedure;
    };

    static bool sameName(const std::string& a, LPCSTR b) {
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

    std::vector<WindowClass>::const_iterator find(LPCSTR name) const {
        for (auto it = classes_.begin(); it != classes_.end(); ++it) {
            if (isAtom(name) ? it->atom == reinterpret_cast<std::uintptr_t>(name) : sameName(it->name, name)) {
                return it;
            }
        }
        return classes_.end();
    }

    std::vector<WindowClass> classes_;
    ATOM nextAtom_ = 0xC000;
};

}  // namespace platformcommon
