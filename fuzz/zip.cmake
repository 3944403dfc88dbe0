# The zip catalogue source on arbitrary bytes: listing locales and reading catalogue entries.
velvane_add_fuzzer(zip_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/zip_fuzz.cpp LIBS lexivor
  CORPUS ${PROJECT_SOURCE_DIR}/tests/data/zip)
