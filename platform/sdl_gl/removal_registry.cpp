#include "platform/sdl_gl/removal_registry.h"

#include <limits.h>
#include <pthread.h>

#include <cstring>
#include <filesystem>
#include <system_error>

namespace sdlgl {
namespace {

constexpr int kSlots = 16;

// Plain storage: no constructor or destructor runs, so the list stays valid
// for a thread that still reads it while the process exits.
pthread_mutex_t g_lock = PTHREAD_MUTEX_INITIALIZER;
char g_paths[kSlots][PATH_MAX];

class Locked {
public:
    Locked() { pthread_mutex_lock(&g_lock); }
    ~Locked() { pthread_mutex_unlock(&g_lock); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;
};

}  // namespace

bool registerForRemoval(const std::string& path) {
    if (path.empty() || path.size() >= PATH_MAX) {
        return false;
    }
    Locked locked;
    for (char* slot : g_paths) {
        if (slot[0] == '\0') {
            std::memcpy(slot, path.c_str(), path.size() + 1);
            return true;
        }
    }
    return false;
}

void unregisterForRemoval(const std::string& path) {
    Locked locked;
    for (char* slot : g_paths) {
        if (path == slot) {
            slot[0] = '\0';
        }
    }
}

void removeRegisteredPaths() {
    Locked locked;
    for (char* slot : g_paths) {
        if (slot[0] != '\0') {
            std::error_code ignored;
            std::filesystem::remove_all(slot, ignored);
            slot[0] = '\0';
        }
    }
}

}  // namespace sdlgl
