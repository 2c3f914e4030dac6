# Copies SOURCE to DESTINATION when SOURCE exists; otherwise does nothing, so
# the build works before the effect file is written.
if(EXISTS "${SOURCE}")
  file(COPY_FILE "${SOURCE}" "${DESTINATION}" ONLY_IF_DIFFERENT)
endif()
