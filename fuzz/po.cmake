# The PO reader on arbitrary bytes.
velvane_add_fuzzer(po_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/po_fuzz.cpp LIBS lexivor
  CORPUS ${PROJECT_SOURCE_DIR}/tests/data/po)
