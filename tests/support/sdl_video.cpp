/*
 * Starts SDL video at most once per process, reporting SDL's error when no display opens.
 */
#include "tests/support/sdl_video.h"

#include <SDL.h>

namespace testsupport {

::testing::AssertionResult startVideoForTheProcess() {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0 || SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "no display: " << SDL_GetError();
}

}  // namespace testsupport
