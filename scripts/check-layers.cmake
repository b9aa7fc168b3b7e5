# Fails when a source file includes a layer above its own, when the engine
# includes Qt, or when a file chooses its vector builds outside
# engine/core/VectorClones.h.
#
# The engine (src/engine/) computes everything and includes no Qt and no
# shell. Its layers, from the bottom: core; the operations (transforms,
# frequency, point, histogram, neighbourhood), the views' data and the
# measurements (profiles, region statistics, picture distance); io (BMP
# files and listings); explain (how a value of an operation came about);
# help (the operation guide's pages); commands. The shells stand on it: qtio (the picture
# kinds Qt reads and writes, for the shells), batch (dipwb-batch) and the
# desktop workbench, whose own layers are platform (our thin controls) and
# messages; dialogs; windows; app (the main window and main). The web
# edition (web: the session the page's worker calls, its bindings and the
# module's entry points) stands on the engine alone. A dialog or a window
# never includes the app, and no shell includes another. The engine includes
# no Emscripten header either: it builds for WebAssembly as it is, with a few
# guarded lines.
#
#   cmake -DSOURCE_DIR=<src> -P check-layers.cmake
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

set(engine engine/core engine/transforms engine/frequency engine/point engine/histogram engine/neighbourhood
           engine/views engine/measure engine/io engine/explain engine/help engine/commands)
set(allowed_engine/core engine/core)
set(allowed_engine/transforms engine/core engine/transforms)
set(allowed_engine/frequency engine/core engine/transforms engine/frequency)
set(allowed_engine/point engine/core engine/point)
set(allowed_engine/histogram engine/core engine/point engine/histogram)
set(allowed_engine/neighbourhood engine/core engine/neighbourhood)
set(allowed_engine/views engine/core engine/views)
set(allowed_engine/measure engine/core engine/measure)
set(allowed_engine/io engine/core engine/histogram engine/io)
set(allowed_engine/explain engine/core engine/transforms engine/frequency engine/point engine/histogram
                           engine/neighbourhood engine/explain)
set(allowed_engine/help engine/core engine/help)
set(allowed_engine/commands ${engine})
set(allowed_qtio engine/core engine/io qtio)
set(allowed_batch ${engine} qtio batch)
set(allowed_web ${engine} web)
set(allowed_desktop/platform ${engine} desktop/platform)
set(allowed_desktop/messages ${engine} desktop/messages)
set(allowed_desktop/dialogs ${engine} qtio desktop/platform desktop/messages desktop/dialogs)
set(allowed_desktop/windows ${engine} qtio desktop/platform desktop/messages desktop/dialogs desktop/windows)
set(allowed_desktop/app ${engine} qtio desktop/platform desktop/messages desktop/dialogs desktop/windows desktop/app)

# The layer of a path under src/: its first folder, and for the engine and
# the desktop the folder below it too.
function(layer_of path out)
  if(path MATCHES "^(engine|desktop)/([^/]+)/")
    set(${out} "${CMAKE_MATCH_1}/${CMAKE_MATCH_2}" PARENT_SCOPE)
  elseif(path MATCHES "^([^/]+)/")
    set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cpp)
set(failures 0)
foreach(source IN LISTS sources)
  layer_of("${source}" layer)
  file(READ ${SOURCE_DIR}/${source} text)
  if(NOT DEFINED allowed_${layer})
    message(SEND_ERROR "${source}: folder '${layer}' has no place among the layers")
    math(EXPR failures "${failures} + 1")
    continue()
  endif()
  if((layer MATCHES "^engine/" OR layer STREQUAL "web") AND text MATCHES "#include <Q")
    message(SEND_ERROR "${source} includes Qt: the engine and the web session build without it")
    math(EXPR failures "${failures} + 1")
  endif()
  if(layer MATCHES "^engine/" AND text MATCHES "#include <emscripten")
    message(SEND_ERROR "${source} includes Emscripten: the engine builds for WebAssembly without it")
    math(EXPR failures "${failures} + 1")
  endif()
  # The vector builds are chosen in one header, which the sanitizer builds
  # switch off; an attribute spelled out elsewhere would escape that.
  if(text MATCHES "target_clones" AND NOT source STREQUAL "engine/core/VectorClones.h")
    message(SEND_ERROR "${source} spells out target_clones: use DIPWB_VECTOR_CLONES from engine/core/VectorClones.h")
    math(EXPR failures "${failures} + 1")
  endif()
  string(REGEX MATCHALL "#include \"[^\"]+\"" includes "${text}")
  foreach(include IN LISTS includes)
    string(REGEX REPLACE "#include \"([^\"]+)\"" "\\1" target "${include}")
    if(NOT target MATCHES "/")
      continue() # a file beside it, found by the compiler in the same folder
    endif()
    if(target MATCHES "^generated/")
      continue()
    endif()
    layer_of("${target}" target_layer)
    list(FIND allowed_${layer} "${target_layer}" found)
    if(found EQUAL -1)
      message(SEND_ERROR "${source} (${layer}) includes ${target}: a layer it may not depend on")
      math(EXPR failures "${failures} + 1")
    endif()
  endforeach()
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} include(s) against the layers")
endif()
list(LENGTH sources count)
message(STATUS "layers: ${count} files checked, every include points down")
