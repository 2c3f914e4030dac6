// What a piece of code writes to standard error: the descriptor is pointed
// at a temporary file while it runs, then put back.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

namespace testsupport {

inline std::string standardErrorOf(const std::function<void()>& body) {
    std::fflush(stderr);
    std::FILE* capture = std::tmpfile();
    const int saved = dup(STDERR_FILENO);
    dup2(fileno(capture), STDERR_FILENO);
    body();
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    std::string text;
    std::rewind(capture);
    char buffer[4096];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof(buffer), capture)) > 0) {
        text.append(buffer, count);
    }
    std::fclose(capture);
    return text;
}

}  // namespace testsupport
