# The demo binary itself for a number of frames, closed with Alt+F4: a smoke
# test in the normal build, and the AddressSanitizer / LeakSanitizer check of
# the whole program in the sanitizer build. sanitized_run.sh tells how.
find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL2_HEADERS REQUIRED sdl2)

# Preloaded into the demo to count its frames; never sanitized itself, so
# that it adds nothing to the demo's own checks.
add_library(vandreth_frame_counter MODULE frame_counter_preload.cpp)
target_include_directories(vandreth_frame_counter PRIVATE ${SDL2_HEADERS_INCLUDE_DIRS})
target_compile_options(vandreth_frame_counter PRIVATE -fno-sanitize=all)
target_link_options(vandreth_frame_counter PRIVATE -fno-sanitize=all)
target_link_libraries(vandreth_frame_counter PRIVATE ${CMAKE_DL_LIBS} vandreth_warnings)

add_test(NAME demo_sanitized_run
         COMMAND ${PROJECT_SOURCE_DIR}/scripts/with_xvfb.sh ${CMAKE_CURRENT_SOURCE_DIR}/sanitized_run.sh
                 $<TARGET_FILE:vandreth> ${PROJECT_SOURCE_DIR}/effect/shader.bin
                 $<TARGET_FILE:vandreth_frame_counter> 300)
set_tests_properties(demo_sanitized_run PROPERTIES TIMEOUT 1200
                     ENVIRONMENT "LIBGL_ALWAYS_SOFTWARE=1;VANDRETH_LSAN_SUPPRESSIONS=${PROJECT_SOURCE_DIR}/scripts/lsan.supp")
