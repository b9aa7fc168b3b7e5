# Makes the static site folder (the `site` target of src/web/CMakeLists.txt):
#
#   cmake -DSITE=<folder> -DSTATIC=<src/web/site> -DMODULE_DIR=<folder>
#         -DMODULE_FILES=<names> -DEXTRA_FILES=<paths> -DSERVICE_WORKER=<template> -P MakeSite.cmake
#
# The folder is made afresh, so a file removed from the sources leaves it too.
file(REMOVE_RECURSE ${SITE})
file(MAKE_DIRECTORY ${SITE})
file(COPY ${STATIC}/ DESTINATION ${SITE})
foreach(name IN LISTS MODULE_FILES)
  file(COPY ${MODULE_DIR}/${name} DESTINATION ${SITE})
endforeach()
# Files made by the build beside the module (the page's English texts).
foreach(path IN LISTS EXTRA_FILES)
  file(COPY ${path} DESTINATION ${SITE})
endforeach()

# Every file but the service worker, and one hash of all their contents: a
# changed file gives the cache a new name, and the old one is dropped.
file(GLOB_RECURSE files RELATIVE ${SITE} ${SITE}/*)
list(SORT files)
set(contents "")
set(DIPWB_SITE_FILES "")
foreach(name IN LISTS files)
  file(SHA256 ${SITE}/${name} hash)
  string(APPEND contents "${name} ${hash}\n")
  string(APPEND DIPWB_SITE_FILES "  './${name}',\n")
endforeach()
string(SHA256 version "${contents}")
string(SUBSTRING ${version} 0 16 DIPWB_SITE_VERSION)
configure_file(${SERVICE_WORKER} ${SITE}/service-worker.js @ONLY)
list(LENGTH files count)
message(STATUS "site: ${count} files and the service worker (cache dipwb-${DIPWB_SITE_VERSION})")
