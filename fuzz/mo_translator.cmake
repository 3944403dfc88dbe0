# The MO translator on arbitrary bytes: it must answer as the reader's records say.
velvane_add_fuzzer(mo_translator_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/mo_translator_fuzz.cpp
  LIBS lexivor CORPUS ${PROJECT_SOURCE_DIR}/tests/data/mo)
