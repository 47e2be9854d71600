# The layering of the sources, checked by a test (cmake -DSOURCE_DIR=<top> -P this file):
#  - nothing under engine/ includes a game/ header: the engine knows nothing of the game;
#  - only engine/platform/ includes the system libraries (SDL, OpenGL, EGL, OpenAL,
#    FreeType, fontconfig, Ogg Vorbis).
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "check_layers: SOURCE_DIR is not set")
endif()

set(system_headers "(SDL|GL/|EGL/|AL/|epoxy/|ft2build|freetype|fontconfig/|vorbis/|ogg/)")
set(faults "")

# Adds a line to faults for every include in the files under folder that matches pattern.
function(find_includes folder pattern exempt what)
  file(GLOB_RECURSE sources ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
  foreach(source IN LISTS sources)
    file(RELATIVE_PATH relative ${SOURCE_DIR} ${source})
    if(exempt AND relative MATCHES "^${exempt}")
      continue()
    endif()
    file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]${pattern}")
    foreach(line IN LISTS lines)
      string(STRIP "${line}" line)
      list(APPEND faults "${relative}: ${line} (${what})")
    endforeach()
  endforeach()
  set(faults ${faults} PARENT_SCOPE)
endfunction()

find_includes(engine "game/" "" "the engine includes no game header")
find_includes(engine "${system_headers}" "engine/platform/" "only engine/platform includes system libraries")
find_includes(game "${system_headers}" "" "only engine/platform includes system libraries")

if(faults)
  list(JOIN faults "\n  " listed)
  message(FATAL_ERROR "Layering faults:\n  ${listed}")
endif()
message(STATUS "Layering: engine includes no game header; system libraries only in engine/platform")
