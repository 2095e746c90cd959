# Sources are globbed. When a new header with Q_OBJECT appears, a configure
# re-glob alone does not make an existing build's moc step look again, so the
# moc step is made to depend on a file listing the sources, rewritten only
# when the list changes.
function(snapkeel_track_sources target)
  string(JOIN "\n" listing ${ARGN})
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.txt)
  file(CONFIGURE OUTPUT ${list_file} CONTENT "${listing}\n")
  set_property(TARGET ${target} APPEND PROPERTY AUTOGEN_TARGET_DEPENDS ${list_file})
endfunction()
