# Checks that a Windows executable needs only DLLs that every Windows has:
# its import table (objdump -p) names no DLL outside the list below, so the
# C and C++ runtimes of the compiler are linked in, not shipped beside it.
# Run as: cmake -DOBJDUMP=<objdump> -DEXECUTABLE=<exe> -P system_dlls_only.cmake
set(system_dlls KERNEL32.dll USER32.dll GDI32.dll OPENGL32.dll msvcrt.dll ADVAPI32.dll)
execute_process(COMMAND ${OBJDUMP} -p ${EXECUTABLE} OUTPUT_VARIABLE headers RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "objdump could not read ${EXECUTABLE}")
endif()
string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${headers}")
if(NOT imports)
  message(FATAL_ERROR "no imports found in ${EXECUTABLE}")
endif()
string(TOUPPER "${system_dlls}" allowed)
foreach(import ${imports})
  string(REPLACE "DLL Name: " "" dll "${import}")
  string(STRIP "${dll}" dll)
  string(TOUPPER "${dll}" upper)
  list(FIND allowed "${upper}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${EXECUTABLE} needs ${dll}, which Windows does not have")
  endif()
  message(STATUS "imports ${dll}")
endforeach()
