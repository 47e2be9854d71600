# What `cmake --install` puts where (GNUInstallDirs): the program, the generated data set,
# the desktop entry, the icons, the AppStream metainfo and the manual page.
set(quellor_app_id com.tarnwell.Quellor)

install(TARGETS quellor RUNTIME DESTINATION ${QUELLOR_INSTALL_BINDIR})

if(QUELLOR_DATA)
  install(FILES ${CMAKE_BINARY_DIR}/run/Vexa.res ${CMAKE_BINARY_DIR}/run/scene3d.ini
          DESTINATION ${QUELLOR_INSTALL_DATA_DIR})
  install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
else()
  message(STATUS "QUELLOR_DATA is off: the install holds no data set and no icons")
endif()

install(FILES ${PROJECT_SOURCE_DIR}/dist/${quellor_app_id}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/dist/${quellor_app_id}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/dist/quellor.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
