# Test registration helpers. Every test is a CTest test with one label:
#   unit    - plain library tests, no display; run again under ASan/UBSan
#   process - child-process tests; run again under ThreadSanitizer
#   widget  - Qt widget tests on the offscreen platform
#   e2e     - installed programs in a real X session (needs DISPLAY and a tray)
find_package(GTest REQUIRED)

# velvane_add_gtest(name LABEL label SOURCES ... [LIBS ...] [ENV ...])
function(velvane_add_gtest name)
  cmake_parse_arguments(T "" "LABEL;TIMEOUT" "SOURCES;LIBS;ENV" ${ARGN})
  if(NOT T_LABEL)
    set(T_LABEL unit)
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  target_compile_definitions(${name} PRIVATE
    VELVANE_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data"
    VELVANE_TEST_BIN="${CMAKE_CURRENT_BINARY_DIR}")
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES LABELS ${T_LABEL} TIMEOUT ${T_TIMEOUT})
  if(T_ENV)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${T_ENV}")
  endif()
endfunction()

# velvane_add_qtest(name SOURCES ... [LIBS ...] [ENV ...]): a Qt Test program on the offscreen platform.
function(velvane_add_qtest name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;ENV" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  find_package(Qt5 REQUIRED COMPONENTS Test)
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} Qt5::Test Qt5::Widgets Threads::Threads)
  target_compile_definitions(${name} PRIVATE
    VELVANE_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data"
    VELVANE_TEST_BIN="${CMAKE_CURRENT_BINARY_DIR}")
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES LABELS widget TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${T_ENV}")
endfunction()

# velvane_add_script_test(name LABEL label COMMAND ...): a shell-driven test (e2e, tool checks).
function(velvane_add_script_test name)
  cmake_parse_arguments(T "" "LABEL;TIMEOUT" "COMMAND;ENV" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  add_test(NAME ${name} COMMAND ${T_COMMAND})
  set_tests_properties(${name} PROPERTIES LABELS ${T_LABEL} TIMEOUT ${T_TIMEOUT})
  if(T_ENV)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${T_ENV}")
  endif()
endfunction()
