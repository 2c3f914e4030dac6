// A switch for tests: with VANDRETH_FAIL_DEVICE=1 in the environment every
// device creation fails as a machine without OpenGL 3.3 core makes it fail,
// so that the start-up's failure path can be run on any machine.
#pragma once

namespace win32platform {

bool deviceFailureForced();

}  // namespace win32platform
