# kv_add_test(<name> SOURCES <files...> LIBS <targets...> [LABELS <labels...>] [NO_LEAK_CHECK]
#             [ENV <NAME=value...>])
# One GoogleTest executable; its cases are registered with CTest one by one.
# Every test runs with a private data folder, the offscreen Qt platform and no real hardware
# (OpenAL Soft's silent null output instead of a sound card). ENV adds or overrides variables.
function(kv_add_test name)
  cmake_parse_arguments(ARG "NO_LEAK_CHECK" "" "SOURCES;LIBS;LABELS;ENV" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} kv_test_support GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE KORVELL_TESTS_DIR="${PROJECT_SOURCE_DIR}/tests")
  # NO_LEAK_CHECK: the embedded Firebird engine's threads make the leak checker's stop-the-world
  # tracer crash at exit; address checking stays on for those tests.
  set(leak_check "")
  if(ARG_NO_LEAK_CHECK)
    set(leak_check "ASAN_OPTIONS=detect_leaks=0;")
  endif()
  # The environment travels as an `env` launcher: gtest_discover_tests keeps only the first item
  # of a list-valued ENVIRONMENT property.
  set(launcher
    "/usr/bin/env;${leak_check}LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0;QT_QPA_PLATFORM=offscreen;KORVELL_DATA_DIR=${CMAKE_CURRENT_BINARY_DIR}/data-${name};FIREBIRD_LOCK=${CMAKE_CURRENT_BINARY_DIR}/fblock-${name};ALSOFT_DRIVERS=null")
  list(APPEND launcher ${ARG_ENV}) # later assignments win
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${launcher}")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES
      LABELS "${ARG_LABELS}"
      TIMEOUT 300)
endfunction()
