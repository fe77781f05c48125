# zv_add_ui_module(<name> NAMESPACE <ns> EXPORT_DEFINE <macro>
#                  INTERNAL <sources...> FACADE <sources...> [LIBS <libs...>])
#
# One UI module library: the internals are an object library (<name>_internal)
# that the module's tests link directly; the shared library <name> is the
# facade plus those objects. Everything is built with hidden visibility
# (inlines too) and static parts are linked with --exclude-libs, so only the
# facade class, marked with the export macro, leaves the library. Internal
# classes live in namespace <ns>, which keeps meta-object and type-info names
# apart from the other modules' same-named classes in one process.
# <macro> is defined while the library itself builds (the facade header turns
# it into Q_DECL_EXPORT, and into Q_DECL_IMPORT for users).
function(zv_add_ui_module name)
  cmake_parse_arguments(M "" "NAMESPACE;EXPORT_DEFINE" "INTERNAL;FACADE;LIBS" ${ARGN})
  find_package(Qt5 5.15 REQUIRED COMPONENTS Core Gui Widgets)
  set(internal ${name}_internal)
  add_library(${internal} OBJECT ${M_INTERNAL})
  set_target_properties(${internal} PROPERTIES
    AUTOMOC ON AUTOUIC ON AUTORCC ON
    POSITION_INDEPENDENT_CODE ON
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_include_directories(${internal} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_BINARY_DIR})
  target_compile_definitions(${internal} PUBLIC ZV_MODULE_NAMESPACE=${M_NAMESPACE} PRIVATE ${M_EXPORT_DEFINE})
  target_link_libraries(${internal} PUBLIC Qt5::Core Qt5::Gui Qt5::Widgets ${M_LIBS})
  # Qt-heavy sources: one precompiled header keeps small machines fast.
  zv_shared_pch(${internal} MODULE)

  add_library(${name} SHARED ${M_FACADE} $<TARGET_OBJECTS:${internal}>)
  set_target_properties(${name} PROPERTIES
    AUTOMOC ON AUTOUIC ON AUTORCC ON
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON
    VERSION ${PROJECT_VERSION} SOVERSION 2)
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE ${M_EXPORT_DEFINE})
  target_link_libraries(${name} PRIVATE ${internal} PUBLIC Qt5::Core Qt5::Gui Qt5::Widgets)
  target_link_options(${name} PRIVATE "LINKER:--exclude-libs,ALL")
  install(TARGETS ${name} LIBRARY DESTINATION lib)
endfunction()

# zv_add_module_export_test(<library> FACADE <class> MEMBERS <names...>)
#
# Checks the dynamic symbol table of a module library: every exported
# symbol belongs to the facade class (its members, meta-object, type
# information and virtual table), and each listed member is there.
function(zv_add_module_export_test lib)
  cmake_parse_arguments(E "" "FACADE" "MEMBERS" ${ARGN})
  set(test ${lib}_export_tests)
  add_executable(${test} ${PROJECT_SOURCE_DIR}/tests/modules/module_exports_test.cpp)
  string(REPLACE ";" "," members "${E_MEMBERS}")
  target_compile_definitions(${test} PRIVATE
    ZV_MODULE_FILE="$<TARGET_FILE:${lib}>" ZV_FACADE="${E_FACADE}" ZV_FACADE_MEMBERS="${members}")
  target_link_libraries(${test} PRIVATE Qt5::Core GTest::gtest GTest::gtest_main)
  add_dependencies(${test} ${lib})
  gtest_discover_tests(${test} PROPERTIES LABELS modules DISCOVERY_TIMEOUT 60)
endfunction()
