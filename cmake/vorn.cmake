# vorn_module(<name> [AUTOMOC] [EXCLUDE <subfolders>...] [DEPS <targets>...])
# Makes the library target of one source folder from every .cpp below it,
# except those below the EXCLUDE subfolders (targets of their own). AUTOMOC
# marks a target that holds window classes: only those with ASCII names may
# use Q_OBJECT, as moc reads no other identifiers.
# A folder without sources gets no target yet.
function(vorn_module name)
  cmake_parse_arguments(ARG "AUTOMOC" "" "EXCLUDE;DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(sub ${ARG_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${sub}/")
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_library(${name} STATIC ${sources})
  set_property(GLOBAL APPEND PROPERTY VORN_LINKED_TARGETS ${name})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  # Text from bytes says its encoding (QLatin1String, QString::fromUtf8).
  target_compile_definitions(${name} PRIVATE QT_NO_CAST_FROM_ASCII)
  set_target_properties(${name} PROPERTIES AUTOMOC ${ARG_AUTOMOC})
  target_precompile_headers(${name} PRIVATE <QtCore/QString> <QtCore/QByteArray>
                            <QtCore/QStringList> <vector> <string>)
endfunction()

# vorn_tests(<folder> APP <core|widgets> [DEPS <targets>...])
# One GoogleTest executable per folder, <folder>_tests, from tests/<folder>/*.cpp,
# registered with CTest so that `ctest -R '^<folder>'` runs them. APP is the
# application its main makes: core (a QGuiApplication, no widgets) for tests
# of the core targets, widgets (a QApplication) for tests of windows.
option(VORN_UNITY_TESTS "Compile the test files of a folder a few to a unit" ON)
function(vorn_tests folder)
  cmake_parse_arguments(ARG "" "APP" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  foreach(dep ${ARG_DEPS})
    if(NOT TARGET ${dep})
      return()
    endif()
  endforeach()
  set(exe ${folder}_tests)
  add_executable(${exe} ${sources})
  target_link_libraries(${exe} PRIVATE test_main_${ARG_APP} test_support ${ARG_DEPS} GTest::gtest
                                             GTest::gmock)
  # Small sample files under tests/fixtures/, found by tests through this path.
  target_compile_definitions(${exe} PRIVATE VORN_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures/")
  target_precompile_headers(${exe} PRIVATE <gtest/gtest.h> <QtCore/QString>
                            <QtCore/QByteArray>)
  # The test files, heavy with the framework's macros, are optimised lightly:
  # at -O1 they compile several times faster than at -O3, and the code
  # they test keeps the build's optimisation in its own libraries.
  target_compile_options(${exe} PRIVATE $<$<CONFIG:Release>:-O1>)
  # Test files are compiled eight to a unit: they share their headers and the
  # test framework's templates, and compiled one by one they took about half
  # of the build. Two files of a folder therefore cannot both define a
  # helper of the same name; a shared one goes to tests/support/.
  set_target_properties(${exe} PROPERTIES UNITY_BUILD ${VORN_UNITY_TESTS}
                                          UNITY_BUILD_BATCH_SIZE 8)
  # Compiled together, the files' fixtures in unnamed namespaces look to GCC
  # like types of an included header, though each stays within its unit.
  if(VORN_UNITY_TESTS AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${exe} PRIVATE -Wno-subobject-linkage)
  endif()
  gtest_discover_tests(${exe} TEST_PREFIX "${folder}." DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# vorn_program(<target>)
# Counts a program or a loadable library made outside vorn_module among the
# targets whose links the link-graph check reads.
function(vorn_program name)
  set_property(GLOBAL APPEND PROPERTY VORN_LINKED_TARGETS ${name})
endfunction()

# vorn_write_link_graph(<file>)
# Writes one line "<target> <linked>" for every direct link of the targets
# made by vorn_module and vorn_program; the test layout.link_graph compares
# them with the allowed links of tests/link_graph.txt. A link given by a
# file path is named by its file name.
function(vorn_write_link_graph file)
  get_property(targets GLOBAL PROPERTY VORN_LINKED_TARGETS)
  set(lines "")
  foreach(target ${targets})
    get_target_property(links ${target} LINK_LIBRARIES)
    if(NOT links)
      set(links "")
    endif()
    foreach(link ${links})
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
      if(link MATCHES "^/")
        get_filename_component(link "${link}" NAME)
      endif()
      string(APPEND lines "${target} ${link}\n")
    endforeach()
  endforeach()
  file(WRITE ${file} "${lines}")
endfunction()
