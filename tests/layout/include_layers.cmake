# Checks that the project's folders include one another only downwards:
#   app -> scene, gfx;  scene -> sim, gfx;  gfx -> (nothing of the system);
#   every system folder and every platform -> platform/api;
#   platform/api -> nothing; platform/common -> platform/api only;
#   platform/effect -> platform/common, platform/api; a
#   platform never includes another platform, only what platforms share
#   (platform/common, platform/effect: the effect file format, platform/gl:
#   the device on GL, which includes only those and leaves the rest of
#   itself to the platform that compiles it).
# Tools, benchmarks and tests may include anything.
# Run as: cmake -DSOURCE_DIR=<project> -P include_layers.cmake
set(allowed_app "app/;scene/;gfx/;platform/api/")
set(allowed_scene "scene/;sim/;gfx/;platform/api/")
set(allowed_gfx "gfx/;platform/api/")
set(allowed_sim "sim/")
set(allowed_platform_api "platform/api/")
set(allowed_platform_common "platform/common/;platform/api/")
set(allowed_platform_d3dx "platform/d3dx/;platform/common/;platform/api/")
set(allowed_platform_effect "platform/effect/;platform/common/;platform/api/")
set(allowed_platform_recording "platform/recording/;platform/common/;platform/api/")
set(allowed_platform_gl "platform/gl/;platform/common/;platform/effect/;platform/api/")
set(allowed_platform_sdl_gl "platform/sdl_gl/;platform/gl/;platform/common/;platform/effect/;platform/api/")
set(allowed_platform_web "platform/web/;platform/gl/;platform/common/;platform/effect/;platform/api/")
set(allowed_platform_win32 "platform/win32/;platform/gl/;platform/common/;platform/effect/;platform/d3dx/;platform/api/")

set(violations "")
foreach(folder app scene gfx sim platform/api platform/common platform/d3dx platform/effect platform/gl platform/recording platform/sdl_gl platform/web platform/win32)
  string(REPLACE "/" "_" key "${folder}")
  file(GLOB_RECURSE sources "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
  foreach(source ${sources})
    file(STRINGS "${source}" includes REGEX "^#include \"")
    foreach(line ${includes})
      string(REGEX REPLACE "^#include \"([^\"]*)\".*" "\\1" included "${line}")
      if(NOT included MATCHES "/")
        continue()  # a file of the same folder
      endif()
      set(ok FALSE)
      foreach(prefix ${allowed_${key}})
        string(FIND "${included}" "${prefix}" at)
        if(at EQUAL 0)
          set(ok TRUE)
        endif()
      endforeach()
      if(NOT ok)
        file(RELATIVE_PATH relative "${SOURCE_DIR}" "${source}")
        string(APPEND violations "\n  ${relative} includes ${included}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations)
  message(FATAL_ERROR "Includes against the layering:${violations}")
endif()
