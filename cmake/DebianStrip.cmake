# Run by CPack on the staged files before it packs them: strips the
# programs as Debian's own packaging does, symbols and the compiler's
# .comment and .note sections alike.
file(GLOB programs LIST_DIRECTORIES false "${CPACK_TEMPORARY_DIRECTORY}/usr/bin/*")
foreach(program IN LISTS programs)
  execute_process(COMMAND "${CPACK_EVANTOR_STRIP}" --remove-section=.comment --remove-section=.note
                          "${program}" RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "could not strip ${program}")
  endif()
endforeach()
