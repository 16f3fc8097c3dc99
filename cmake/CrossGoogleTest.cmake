# GoogleTest for a cross build. The host's GoogleTest libraries are of the wrong
# platform, so the sources that Debian's googletest package ships are built
# along with the tests.
set(BFTEXT_GOOGLETEST_SOURCE_DIR /usr/src/googletest
    CACHE PATH "GoogleTest sources, built for cross builds")
if(NOT EXISTS ${BFTEXT_GOOGLETEST_SOURCE_DIR}/CMakeLists.txt)
  message(FATAL_ERROR "No GoogleTest sources in ${BFTEXT_GOOGLETEST_SOURCE_DIR} "
                      "(Debian: apt-get install googletest)")
endif()
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
add_subdirectory(${BFTEXT_GOOGLETEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest
                 EXCLUDE_FROM_ALL)  # it defines GTest::gtest and GTest::gtest_main

include(GoogleTest)
# Test programs are listed when ctest runs them under the emulator, so that a
# build needs no emulator.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  # Nothing here runs the programs of this build: tests are built, not registered.
  function(gtest_discover_tests)
  endfunction()
endif()
