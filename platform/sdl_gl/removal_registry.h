// Files and folders the process made for its own use (a temporary folder, a
// picture being written) that must not outlive it, however it ends: the
// orderly path removes each and takes it off the list; the ends that skip
// the orderly path (a termination signal's watchdog, the loss of the display)
// remove whatever is still listed just before the process goes.
//
// Thread-safe; the list is fixed storage without destructors, so it can be
// read while the program's static objects are being destroyed.
#pragma once

#include <string>

namespace sdlgl {

// False when the list is full or the path too long; the caller then owns the
// removal alone.
bool registerForRemoval(const std::string& path);
void unregisterForRemoval(const std::string& path);
// Removes every listed path (a folder with its contents) and empties the list.
void removeRegisteredPaths();

}  // namespace sdlgl
