# zv_langrc_beside(<programs...>)
#
# Programs that load the client's translations from langrc/ beside them get
# a copy of the compiled files there. Each folder gets one copy, made by one
# command per file with the compiled file as its input, and every program of
# the folder waits for it. So the copy follows each change of a translation,
# and programs that link at the same time never write the same file at once
# (a copy removes its target first, so two at once can fail each other).
# Needs the client's translations (dktranslations, ZV_QM_FILES) configured
# first.
function(zv_langrc_beside)
  foreach(program ${ARGN})
    get_target_property(folder ${program} RUNTIME_OUTPUT_DIRECTORY)
    if(NOT folder)
      get_target_property(folder ${program} BINARY_DIR)
    endif()
    file(RELATIVE_PATH rel ${CMAKE_BINARY_DIR} ${folder}/langrc)
    string(MAKE_C_IDENTIFIER "${rel}" copy_target)
    if(NOT TARGET ${copy_target})
      set(copies)
      foreach(qm ${ZV_QM_FILES})
        get_filename_component(name ${qm} NAME)
        set(copy ${folder}/langrc/${name})
        add_custom_command(OUTPUT ${copy}
          COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}/langrc
          COMMAND ${CMAKE_COMMAND} -E copy ${qm} ${copy}
          DEPENDS ${qm} VERBATIM)
        list(APPEND copies ${copy})
      endforeach()
      add_custom_target(${copy_target} DEPENDS ${copies})
      add_dependencies(${copy_target} dktranslations)
    endif()
    add_dependencies(${program} ${copy_target})
  endforeach()
endfunction()
