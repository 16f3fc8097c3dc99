# Checks that a Windows program is a console program for its processor that
# needs no DLL beside it: it imports from system DLLs only.
#   cmake -DOBJDUMP=... -DEXE=... -DFORMAT=pei-i386|pei-x86-64 -P CheckWindowsExe.cmake
cmake_minimum_required(VERSION 3.25)
foreach(var OBJDUMP EXE FORMAT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "CheckWindowsExe.cmake needs -D${var}=...")
  endif()
endforeach()

execute_process(COMMAND ${OBJDUMP} -p ${EXE} OUTPUT_VARIABLE headers
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${EXE}: objdump cannot read it")
endif()
if(NOT headers MATCHES "file format ${FORMAT}\n")
  string(REGEX MATCH "file format [^\n]*" found "${headers}")
  message(FATAL_ERROR "${EXE}: wanted file format ${FORMAT}, found '${found}'")
endif()
if(NOT headers MATCHES "\nSubsystem[ \t]+00000003[ \t]+\\(Windows CUI\\)")
  message(FATAL_ERROR "${EXE}: not a console program")
endif()

# DLLs that every Windows has; the C and C++ runtimes of the compiler are
# linked in statically and must not appear.
set(system_dlls advapi32.dll bcrypt.dll kernel32.dll msvcrt.dll mswsock.dll ole32.dll
    shell32.dll user32.dll ws2_32.dll)
string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${headers}")
if(NOT imports)
  message(FATAL_ERROR "${EXE}: imports no DLL at all, which cannot be right")
endif()
foreach(import IN LISTS imports)
  string(REPLACE "DLL Name: " "" dll "${import}")
  string(TOLOWER "${dll}" dll)
  if(NOT dll IN_LIST system_dlls AND NOT dll MATCHES "^api-ms-win-")
    message(FATAL_ERROR "${EXE}: needs ${dll}, which is not part of Windows")
  endif()
endforeach()
string(REPLACE "DLL Name: " "" imports "${imports}")
message(STATUS "${EXE}: ${FORMAT} console program; imports ${imports}")
