/*
 * Copies the C string from testpage_log into a std::string and then frees it.
 */
#include "tests/platform/web/test_page.h"

#include <cstdlib>

namespace testpage {

std::string log() {
    char* text = testpage_log();
    std::string copy = text;
    std::free(text);
    return copy;
}

}  // namespace testpage
