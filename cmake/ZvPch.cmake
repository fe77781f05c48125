# Shared precompiled headers. A precompiled header of the Qt widget headers
# takes 100-260 MB on disk at -g1; one per target filled small CI disks, so
# the GUI targets reuse a few, one per kind of compile:
#   LIB     static libraries (-fPIC)
#   MODULE  module libraries, built with hidden visibility
#   TEST    test programs (-fPIE), with GoogleTest
# Compile flags must match the owner's for the compiler to take the header;
# where they do not, it warns (-Winvalid-pch) and reads the headers instead.
#
# zv_shared_pch(<target> LIB|MODULE|TEST)
function(zv_shared_pch target kind)
  set(owner zv_pch_${kind})
  if(NOT TARGET ${owner})
    find_package(Qt5 5.15 REQUIRED COMPONENTS Core Gui Widgets)
    set(stub ${CMAKE_BINARY_DIR}/zv_pch/${kind}.cpp)
    if(kind STREQUAL "TEST")
      file(CONFIGURE OUTPUT ${stub} CONTENT "int main() { return 0; }\n" @ONLY)
      add_executable(${owner} EXCLUDE_FROM_ALL ${stub})
      target_link_libraries(${owner} PRIVATE Qt5::Widgets GTest::gtest)
      target_precompile_headers(${owner} PRIVATE <QtWidgets/QtWidgets> <gtest/gtest.h>)
    elseif(kind STREQUAL "LIB" OR kind STREQUAL "MODULE")
      file(CONFIGURE OUTPUT ${stub} CONTENT "namespace { [[maybe_unused]] int zvPchStub; }\n" @ONLY)
      add_library(${owner} OBJECT EXCLUDE_FROM_ALL ${stub})
      set_target_properties(${owner} PROPERTIES POSITION_INDEPENDENT_CODE ON)
      target_link_libraries(${owner} PRIVATE Qt5::Widgets)
      if(kind STREQUAL "MODULE")
        set_target_properties(${owner} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
        target_precompile_headers(${owner} PRIVATE <QtWidgets/QWidget> <QtGui/QPainter> <QtCore/QVariant>)
      else()
        target_precompile_headers(${owner} PRIVATE <QtWidgets/QtWidgets>)
      endif()
    else()
      message(FATAL_ERROR "zv_shared_pch: unknown kind ${kind}")
    endif()
  endif()
  target_precompile_headers(${target} REUSE_FROM ${owner})
endfunction()
