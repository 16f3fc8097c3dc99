# One test per program of a Windows build: it is a console program for the
# target processor and needs no DLL beside it (CheckWindowsExe.cmake). The tests
# run on the build host, so they check a build whose programs cannot run here.
# Include this after every program is defined.

# Appends to `out_var` the executables defined in `dir` and its subdirectories
# of this project.
function(bftext_collect_executables dir out_var)
  set(found ${${out_var}})
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      list(APPEND found ${target})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    cmake_path(IS_PREFIX CMAKE_SOURCE_DIR ${subdir} NORMALIZE ours)
    if(ours)
      bftext_collect_executables(${subdir} found)
    endif()
  endforeach()
  set(${out_var} ${found} PARENT_SCOPE)
endfunction()

if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(bftext_pe_format pei-x86-64)
else()
  set(bftext_pe_format pei-i386)
endif()
set(bftext_programs "")
bftext_collect_executables(${CMAKE_SOURCE_DIR} bftext_programs)
foreach(program IN LISTS bftext_programs)
  add_test(NAME exe-format.${program}
           COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${CMAKE_OBJDUMP}
                   -DEXE=$<TARGET_FILE:${program}> -DFORMAT=${bftext_pe_format}
                   -P ${CMAKE_CURRENT_LIST_DIR}/CheckWindowsExe.cmake)
  set_tests_properties(exe-format.${program} PROPERTIES LABELS exe-format TIMEOUT 60)
endforeach()
