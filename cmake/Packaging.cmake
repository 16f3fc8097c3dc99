# The download: `cpack` in a build directory makes one archive holding the
# programs, the README, its documents in docs/ and the license. On Windows it is a ZIP of one flat
# folder, e.g. bftext-0.1.0-win32.zip, whose programs go next to the data file.
set(bftext_packaged_programs "")
foreach(program bftext bftext-reinsert)
  if(TARGET ${program})
    list(APPEND bftext_packaged_programs ${program})
  endif()
endforeach()

if(WIN32)
  install(TARGETS ${bftext_packaged_programs} RUNTIME DESTINATION .)
  install(FILES ${CMAKE_SOURCE_DIR}/docs/bftext-edit.png ${CMAKE_SOURCE_DIR}/docs/bftext-xlsx.png
          DESTINATION ./docs)
  # For Windows readers: names that open in a text editor, and CR LF line ends.
  file(GLOB bftext_documents RELATIVE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/docs/*.md)
  set(bftext_package_texts README.md:README.txt LICENSE:LICENSE.txt)
  foreach(document IN LISTS bftext_documents)
    list(APPEND bftext_package_texts ${document}:${document})
  endforeach()
  foreach(doc IN LISTS bftext_package_texts)
    string(REPLACE ":" ";" doc ${doc})
    list(GET doc 0 source)
    list(GET doc 1 target)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                 ${CMAKE_SOURCE_DIR}/${source})
    file(READ ${CMAKE_SOURCE_DIR}/${source} text)
    string(REPLACE "\r\n" "\n" text "${text}")
    string(REPLACE "\n" "\r\n" text "${text}")
    file(WRITE ${CMAKE_BINARY_DIR}/package/${target} "${text}")
    get_filename_component(folder ${target} DIRECTORY)
    install(FILES ${CMAKE_BINARY_DIR}/package/${target} DESTINATION ./${folder})
  endforeach()
  set(CPACK_GENERATOR ZIP)
else()
  include(GNUInstallDirs)
  install(TARGETS ${bftext_packaged_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES README.md LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install(DIRECTORY docs DESTINATION ${CMAKE_INSTALL_DOCDIR})
  set(CPACK_GENERATOR TGZ)
endif()

set(CPACK_PACKAGE_NAME bftext)
set(CPACK_PACKAGE_VENDOR bftext)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Copies the texts of two blocks of loc_UK_cmn.bf out to plain files and back")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
include(CPack)
