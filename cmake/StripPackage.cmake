# Run by CPack on the staged package (CPACK_PRE_BUILD_SCRIPTS), after the install step has
# stripped the executable: removes the .comment and .note sections too, as Debian's own
# packaging tools do, since nothing at run time reads them.
file(GLOB_RECURSE executables "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/games/corvalen")
foreach(executable ${executables})
  execute_process(COMMAND "${CPACK_CORVALEN_STRIP}" --remove-section=.comment --remove-section=.note "${executable}"
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "strip failed on ${executable}")
  endif()
endforeach()
