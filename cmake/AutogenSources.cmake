# Sources are globbed. When a new header with Q_OBJECT appears, the re-glob
# reconfigures, but an existing build's moc step does not look again until
# its stamp is gone; so the stamp is removed whenever the source list changes.
function(snapkeel_track_sources target)
  string(JOIN "\n" listing ${ARGN})
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.txt)
  set(previous "")
  if(EXISTS ${list_file})
    file(READ ${list_file} previous)
  endif()
  if(NOT previous STREQUAL "${listing}\n")
    file(WRITE ${list_file} "${listing}\n")
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
  endif()
endfunction()

# moc runs for a target only when one of its files declares a QObject class:
# few test files and no core file do, and every target that runs moc costs a
# scan and one more compile.
function(snapkeel_moc_when_needed target)
  set(needed OFF)
  foreach(source ${ARGN})
    file(STRINGS ${source} found REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE" LIMIT_COUNT 1)
    if(found)
      set(needed ON)
      break()
    endif()
  endforeach()
  set_target_properties(${target} PROPERTIES AUTOMOC ${needed})
endfunction()
