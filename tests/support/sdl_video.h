// SDL video for tests that open windows on the private display: started on
// first use and never quit. Quitting video closes the X connection, and Mesa
// then unloads its driver; leak reports about the driver's one-time
// allocations would come from an "<unknown module>" that no suppression can
// name, and whether they appear at all depends on the machine's driver.
#pragma once

#include <gtest/gtest.h>

namespace testsupport {

::testing::AssertionResult startVideoForTheProcess();

}  // namespace testsupport
