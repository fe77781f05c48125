# Warnings, ccache and sanitizers shared by every target.
find_program(ZV_CCACHE ccache)
if(ZV_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER ${ZV_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${ZV_CCACHE})
endif()

add_compile_options(-Wall -Wextra)

# zv_sanitize(target): applies ZV_SANITIZE to a non-GUI target.
function(zv_sanitize target)
  if(ZV_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=${ZV_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
    target_link_options(${target} PUBLIC -fsanitize=${ZV_SANITIZE})
  endif()
endfunction()
