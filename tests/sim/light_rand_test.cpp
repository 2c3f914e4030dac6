#include <gtest/gtest.h>

#include "sim/light_field.h"

// Nothing else in this executable draws, so the generator is in its start
// state here whether the test runs alone or with the whole binary.
TEST(LightRand, FirstTenValuesFromTheStartState) {
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
    for (int value : expected) {
        EXPECT_EQ(lightRand(), value);
    }
}
