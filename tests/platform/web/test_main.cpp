// The tests' entry. The program suspends while the page runs, so by the
// time the tests end, main's caller is gone; the result is handed to the
// runtime's exit directly, which ends node with it.
#include <emscripten/emscripten.h>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    emscripten_force_exit(result);
    return result;
}
