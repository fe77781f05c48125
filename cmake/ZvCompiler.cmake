# Warnings, ccache and sanitizers shared by every target.
find_program(ZV_CCACHE ccache)
if(ZV_CCACHE)
  # The shared precompiled headers (ZvPch.cmake) come in by -include; ccache
  # caches the compiles that use them only when told to ignore the macros and
  # time stamps a header build leaves behind (and a header written moments
  # before the compile that reads it).
  set(zv_launcher env CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${ZV_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${zv_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${zv_launcher})
endif()

add_compile_options(-Wall -Wextra)
# In a unity build every source is an included file to GCC, which then takes
# a fixture in a source's anonymous namespace for one declared in a header
# and warns; each source is still compiled once, so there is nothing to fix.
add_compile_options($<$<AND:$<CXX_COMPILER_ID:GNU>,$<BOOL:$<TARGET_PROPERTY:UNITY_BUILD>>>:-Wno-subobject-linkage>)

# lld links the many test programs that pull in Qt several times faster than
# the default linker; where it is missing the default one is used.
find_program(ZV_LLD ld.lld)
if(ZV_LLD)
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=lld ZV_HAVE_LLD)
  if(ZV_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

# zv_sanitize(target): applies ZV_SANITIZE to a non-GUI target. In a fuzz
# tree (ZV_FUZZ) the same targets, that is the libraries the fuzz targets
# link, also get libFuzzer's coverage instrumentation and at least address
# and undefined: without them the fuzzer would not see the edges inside the
# libraries, nor a fault there.
function(zv_sanitize target)
  set(sanitizers "${ZV_SANITIZE}")
  if(ZV_FUZZ)
    if(NOT sanitizers)
      set(sanitizers address,undefined)
    endif()
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
  if(sanitizers)
    target_compile_options(${target} PRIVATE -fsanitize=${sanitizers} -fno-omit-frame-pointer -fno-sanitize-recover=all)
    target_link_options(${target} PUBLIC -fsanitize=${sanitizers})
  endif()
endfunction()
