# The perftests: Google Benchmark programs beside the code they measure
# (*_perftest.cc), and the timing of whole programs (bench/programs.sh).
# Neither is part of the test workflow; `cmake --workflow --preset bench` runs both.
find_package(benchmark REQUIRED)

add_executable(bftext_perftests
  src/testing/perftest_main.cc
  src/testing/temp_dir.cc
  src/io/text_mode_buf_perftest.cc
  src/text/format_perftest.cc
)
target_link_libraries(bftext_perftests PRIVATE bftext_mem_env bftext_sample
                                               benchmark::benchmark)

# Repeated and interleaved, so that a busy moment of the machine is not
# charged to one benchmark alone; the medians are compared with the goals.
add_test(NAME perftests
         COMMAND bftext_perftests --benchmark_repetitions=5
                 --benchmark_enable_random_interleaving=true
                 --benchmark_display_aggregates_only=true)
add_test(NAME bench_programs
         COMMAND bash ${CMAKE_SOURCE_DIR}/bench/programs.sh
                 $<TARGET_FILE_DIR:bftext> ${CMAKE_BINARY_DIR}/bench-programs)
set_tests_properties(perftests bench_programs PROPERTIES LABELS bench RUN_SERIAL ON
                                                               TIMEOUT 1200)

# The translator's page in headless Chromium: load, keystroke, save, memory.
if(BFTEXT_HAVE_EDITOR)
  add_test(NAME bench_editor
           COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/bench/editor.py
                   $<TARGET_FILE_DIR:bftext>)
  set_tests_properties(bench_editor PROPERTIES LABELS bench RUN_SERIAL ON
                                               SKIP_RETURN_CODE 77 TIMEOUT 300)
endif()
