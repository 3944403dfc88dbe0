# The MO reader on arbitrary bytes, seeded with the MO fixtures (valid and broken).
velvane_add_fuzzer(mo_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/mo_fuzz.cpp LIBS lexivor
  CORPUS ${PROJECT_SOURCE_DIR}/tests/data/mo)
