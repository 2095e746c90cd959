# One static library per folder of Sources/, named snapkeel_<name>, made of the
# folder's own .cpp and .h files (not its subfolders). DEPENDS names the
# subsystems it builds on, which must already be declared: folders are added
# from the bottom up, so a folder can only ever build on the ones below it.
# LIBRARIES are outside libraries that only this folder's sources use.
#
#   snapkeel_add_subsystem(quickcut DEPENDS library export reframe)
#
# Includes are written from Sources/ ("library/ClipLibrary.h"); one that reaches
# a folder not below it fails the build (see CheckLayers.cmake).
function(snapkeel_add_subsystem name)
  cmake_parse_arguments(ARG "" "" "DEPENDS;LIBRARIES" ${ARGN})
  set(target snapkeel_${name})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${target} STATIC ${sources})
  snapkeel_track_sources(${target} ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/Sources)
  target_link_libraries(${target} PUBLIC snapkeel_core)
  # Everything a subsystem may include: itself and, through them, all below.
  set(reach ${name})
  foreach(dependency ${ARG_DEPENDS})
    if(NOT TARGET snapkeel_${dependency})
      message(FATAL_ERROR "${name} depends on ${dependency}, which is not declared below it")
    endif()
    target_link_libraries(${target} PUBLIC snapkeel_${dependency})
    get_property(below GLOBAL PROPERTY SNAPKEEL_REACH_${dependency})
    list(APPEND reach ${below})
  endforeach()
  list(REMOVE_DUPLICATES reach)
  if(ARG_LIBRARIES)
    target_link_libraries(${target} PRIVATE ${ARG_LIBRARIES})
  endif()
  target_compile_options(${target} PRIVATE ${SNAPKEEL_WARNINGS})
  # The first subsystem (the kit) compiles the shared headers; the others,
  # built with the same flags, reuse its result. A folder whose outside
  # libraries bring compile options (mpv's -D_REENTRANT) would not match it,
  # so it compiles its own.
  get_property(pch_owner GLOBAL PROPERTY SNAPKEEL_APP_PCH_OWNER)
  set(own_flags FALSE)
  foreach(library ${ARG_LIBRARIES})
    if(TARGET ${library})
      get_target_property(options ${library} INTERFACE_COMPILE_OPTIONS)
      if(options)
        set(own_flags TRUE)
      endif()
    endif()
  endforeach()
  if(own_flags)
    target_precompile_headers(${target} PRIVATE ${SNAPKEEL_APP_PCH})
  elseif(pch_owner)
    target_precompile_headers(${target} REUSE_FROM ${pch_owner})
  else()
    target_precompile_headers(${target} PRIVATE ${SNAPKEEL_APP_PCH})
    set_property(GLOBAL PROPERTY SNAPKEEL_APP_PCH_OWNER ${target})
  endif()
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/Sources ${CMAKE_CURRENT_SOURCE_DIR})
  set_property(GLOBAL APPEND PROPERTY SNAPKEEL_SUBSYSTEMS ${name})
  set_property(GLOBAL PROPERTY SNAPKEEL_FOLDER_${name} ${folder})
  set_property(GLOBAL PROPERTY SNAPKEEL_REACH_${name} ${reach})
  snapkeel_check_folder(${CMAKE_CURRENT_SOURCE_DIR} ${name} core ${reach})
endfunction()

# Marks a folder's .cpp and .h files for the include check: they may include
# headers of the layers listed after the layer's own name.
function(snapkeel_check_folder folder layer)
  set_property(GLOBAL APPEND PROPERTY SNAPKEEL_CHECKED "${folder}=${layer}")
  set_property(GLOBAL PROPERTY SNAPKEEL_CHECK_REACH_${layer} ${ARGN})
endfunction()

# Writes what the include check needs and runs it with every build, and as a
# test. Called once, after every folder is declared.
function(snapkeel_add_layer_check)
  get_property(subsystems GLOBAL PROPERTY SNAPKEEL_SUBSYSTEMS)
  get_property(checked GLOBAL PROPERTY SNAPKEEL_CHECKED)
  set(layers_seen "")
  set(folders "")
  foreach(name ${subsystems})
    get_property(folder GLOBAL PROPERTY SNAPKEEL_FOLDER_${name})
    list(APPEND folders "${folder}=${name}")
  endforeach()
  set(content "set(SOURCES_DIR \"${PROJECT_SOURCE_DIR}/Sources\")\nset(CORE_DIR \"${PROJECT_SOURCE_DIR}/core\")\n")
  string(APPEND content "set(SNAPKEEL_LAYER_FOLDERS \"${folders}\")\nset(SNAPKEEL_CHECKED \"${checked}\")\n")
  foreach(entry ${checked})
    string(REGEX REPLACE "^.*=" "" layer "${entry}")
    if(layer IN_LIST layers_seen)
      continue()
    endif()
    list(APPEND layers_seen ${layer})
    get_property(reach GLOBAL PROPERTY SNAPKEEL_CHECK_REACH_${layer})
    string(APPEND content "set_property(GLOBAL PROPERTY CHECK_REACH_${layer} ${layer} ${reach})\n")
  endforeach()
  set(layers ${PROJECT_BINARY_DIR}/layers.cmake)
  file(WRITE ${layers} "${content}")
  set(command ${CMAKE_COMMAND} -DLAYERS=${layers} -P ${PROJECT_SOURCE_DIR}/cmake/CheckLayers.cmake)
  add_custom_target(snapkeel_check_layers ALL COMMAND ${command} COMMENT "Checking that includes only reach down" VERBATIM)
  if(SNAPKEEL_BUILD_TESTS)
    add_test(NAME LayerIncludes COMMAND ${command})
  endif()
endfunction()

# The subsystem whose code a test folder (relative to tests/) tests: core/*
# tests the core, kit the kit, <name>/... the subsystem <name> when it is
# declared; empty for a folder that tests only the core and the kit.
function(snapkeel_subsystem_of_tests rel out)
  set(result "")
  if(rel MATCHES "^core(/|$)")
    set(result core)
  elseif(rel MATCHES "^kit(/|$)")
    set(result kit)
  else()
    string(REGEX REPLACE "/.*" "" first "${rel}")
    if(TARGET snapkeel_${first})
      set(result ${first})
    endif()
  endif()
  set(${out} ${result} PARENT_SCOPE)
endfunction()
