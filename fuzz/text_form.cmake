# The PO writer on every text the PO reader accepts: writing what was read and reading it again
# must give the same bytes, seeded with the PO fixtures.
velvane_add_fuzzer(text_form_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/text_form_fuzz.cpp LIBS lexivor
  CORPUS ${PROJECT_SOURCE_DIR}/tests/data/po)
