# libFuzzer targets, each beside the code it exercises (*_fuzzer.cc), with a
# small seed corpus in fuzz/corpus/<target>/. ctest runs each for
# BFTEXT_FUZZ_SECONDS from its corpus; the fuzz preset builds into build-fuzz/.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "The fuzz targets need clang's libFuzzer: use the fuzz preset")
endif()
if(NOT BFTEXT_SANITIZE)
  message(FATAL_ERROR "The fuzz targets run under the sanitizers: set BFTEXT_SANITIZE=ON")
endif()
set(BFTEXT_FUZZ_SECONDS 30 CACHE STRING "Seconds that ctest runs each fuzz target")

# Coverage feedback from the code under test.
foreach(library bftext_core bftext_mem_env)
  target_compile_options(${library} PRIVATE -fsanitize=fuzzer-no-link)
endforeach()

function(bftext_add_fuzzer name source)
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE bftext_mem_env ${ARGN})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  add_test(NAME ${name}
           COMMAND bash ${CMAKE_SOURCE_DIR}/fuzz/run.sh $<TARGET_FILE:${name}>
                   ${CMAKE_SOURCE_DIR}/fuzz/corpus/${name}
                   ${CMAKE_BINARY_DIR}/fuzz/${name} ${BFTEXT_FUZZ_SECONDS})
  math(EXPR timeout "${BFTEXT_FUZZ_SECONDS} + 300")
  set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT ${timeout})
endfunction()

bftext_add_fuzzer(text_mode_buf_fuzzer src/io/text_mode_buf_fuzzer.cc)
bftext_add_fuzzer(reinsert_fuzzer src/transfer/reinsert_fuzzer.cc)
bftext_add_fuzzer(format_fuzzer src/text/format_fuzzer.cc)
bftext_add_fuzzer(unformat_fuzzer src/text/unformat_fuzzer.cc)
bftext_add_fuzzer(po_reader_fuzzer src/translation_files/po_reader_fuzzer.cc)
bftext_add_fuzzer(import_fuzzer src/translation_files/import_fuzzer.cc)
bftext_add_fuzzer(workbook_fuzzer src/translation_files/workbook_fuzzer.cc)
