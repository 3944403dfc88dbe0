# The controller file reader on arbitrary bytes, with the writer's round trip checked on every
# record it accepts.
velvane_add_fuzzer(controller_config_fuzz
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/controller_config_fuzz.cpp
  LIBS velvane_common
  CORPUS ${PROJECT_SOURCE_DIR}/tests/data/controller_config)
