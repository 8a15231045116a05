# The packages (scripts/package.sh makes both): on Linux a Debian package with the programs in
# /usr/bin (on cron's PATH), their manual pages, and the README, docs and examples in
# /usr/share/doc/rankgen; from the Windows cross build a zip with the two .exe files, tuk3.bat,
# the examples and docs with CR LF line ends, and a short README.txt.
set(CPACK_PACKAGE_NAME rankgen)
set(CPACK_PACKAGE_VENDOR "The rankgen developers")
set(CPACK_PACKAGE_CONTACT "rankgen developers <rankgen@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "static ranking site of a players' community")
set(CPACK_STRIP_FILES ON)
set(doc_sources README.md docs)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME rankgen-${PROJECT_VERSION}-windows-x86_64)
  set(crlf ${PROJECT_BINARY_DIR}/crlf)
  add_custom_target(crlf_texts ALL
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${crlf}
    COMMAND ${CMAKE_COMMAND} -DFROM=${PROJECT_SOURCE_DIR}/examples -DTO=${crlf}/examples
            -P ${PROJECT_SOURCE_DIR}/cmake/crlf_copy.cmake
    COMMAND ${CMAKE_COMMAND} -DFROM=${PROJECT_SOURCE_DIR}/docs -DTO=${crlf}/docs
            -P ${PROJECT_SOURCE_DIR}/cmake/crlf_copy.cmake
    COMMAND ${CMAKE_COMMAND} -DFROM=${PROJECT_SOURCE_DIR}/packaging/windows -DTO=${crlf}
            -P ${PROJECT_SOURCE_DIR}/cmake/crlf_copy.cmake
    VERBATIM)
  install(DIRECTORY ${crlf}/examples ${crlf}/docs DESTINATION .)
  install(FILES ${crlf}/README.txt ${crlf}/examples/tuk3.bat DESTINATION .)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION misc)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS lynx)
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "fetchgen writes the scripts that fetch the players' hand-written times\n pages with lynx; rankgen ranks every player on twenty stages and three\n difficulties and writes a complete static site: stage pages with points,\n standings by points and by time, records, leaders, player pages, an Atom\n feed of changes and the standings as JSON and CSV.")
  set(doc share/doc/rankgen)
  set(man ${PROJECT_BINARY_DIR}/man)
  foreach(page rankgen fetchgen)
    add_custom_command(OUTPUT ${man}/${page}.1.gz
      COMMAND ${CMAKE_COMMAND} -E make_directory ${man}
      COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/docs/man/${page}.1 > ${man}/${page}.1.gz
      DEPENDS ${PROJECT_SOURCE_DIR}/docs/man/${page}.1)
    list(APPEND man_pages ${man}/${page}.1.gz)
  endforeach()
  add_custom_command(OUTPUT ${man}/changelog.gz
    COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/packaging/debian/changelog > ${man}/changelog.gz
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/debian/changelog)
  add_custom_target(man_pages ALL DEPENDS ${man_pages} ${man}/changelog.gz)
  install(FILES ${man_pages} DESTINATION share/man/man1)
  install(FILES README.md packaging/debian/copyright ${man}/changelog.gz DESTINATION ${doc})
  install(DIRECTORY docs examples DESTINATION ${doc} PATTERN ".*" EXCLUDE PATTERN man EXCLUDE)
endif()
include(CPack)
