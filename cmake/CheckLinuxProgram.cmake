# Checks that a Linux program carries its C++ runtime: it needs no shared
# libstdc++ or libgcc_s (linked statically, it needs no shared library at all).
#   cmake -DOBJDUMP=... -DEXE=... -P CheckLinuxProgram.cmake
cmake_minimum_required(VERSION 3.25)
foreach(var OBJDUMP EXE)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "CheckLinuxProgram.cmake needs -D${var}=...")
  endif()
endforeach()

execute_process(COMMAND ${OBJDUMP} -p ${EXE} OUTPUT_VARIABLE headers
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${EXE}: objdump cannot read it")
endif()
string(REGEX MATCHALL "NEEDED +[^\n]+" needed "${headers}")
string(REGEX REPLACE "NEEDED +" "" needed "${needed}")
foreach(library IN LISTS needed)
  if(library MATCHES "^(libstdc\\+\\+|libgcc_s)\\.")
    message(FATAL_ERROR "${EXE}: loads the shared ${library}")
  endif()
endforeach()
if(needed)
  message(STATUS "${EXE}: loads ${needed}")
else()
  message(STATUS "${EXE}: loads no shared library")
endif()
