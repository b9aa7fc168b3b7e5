# Installs the build into a scratch DESTDIR with the prefix /usr, as a Debian
# package lays it out, and checks what a user gets there: the two programs and
# nothing of the tests or tools, a valid desktop entry whose icon and program
# are installed, manual pages that groff formats without a warning, the README
# and a copyright file in Debian's format that states the terms of LICENSE,
# and an installed dipwb-batch that writes the same files as the built one.
#
#   cmake -DSOURCE_DIR=<sources> -DBUILD_DIR=<build> -DWORK_DIR=<scratch>
#         -DBATCH=<built dipwb-batch> -DPICTURE=<a .bmp> -P InstalledTreeTest.cmake

cmake_minimum_required(VERSION 3.25)

foreach(variable SOURCE_DIR BUILD_DIR WORK_DIR BATCH PICTURE)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "${variable} is not set")
  endif()
endforeach()

set(failures 0)
function(fail text)
  message(SEND_ERROR "${ARGV0}")
  math(EXPR count "${failures} + 1")
  set(failures ${count} PARENT_SCOPE)
endfunction()

macro(require_tool variable program package)
  find_program(${variable} ${program})
  if(NOT ${variable})
    message(FATAL_ERROR "${program} not found: install the Debian package ${package} (scripts/install-deps.sh does)")
  endif()
endmacro()
require_tool(DESKTOP_FILE_VALIDATE desktop-file-validate desktop-file-utils)
require_tool(GROFF groff groff-base)
require_tool(GZIP gzip gzip)

file(REMOVE_RECURSE "${WORK_DIR}")
set(root "${WORK_DIR}/root")
file(MAKE_DIRECTORY "${root}")

execute_process(
  COMMAND ${CMAKE_COMMAND} -E env "DESTDIR=${root}" ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix /usr
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${status}):\n${output}")
endif()

# ------------------------------------------------------------- the installed files
set(app_id org.dipwb.Workbench)
set(desktop_entry usr/share/applications/${app_id}.desktop)
set(expected
  usr/bin/dipwb
  usr/bin/dipwb-batch
  ${desktop_entry}
  usr/share/icons/hicolor/scalable/apps/${app_id}.svg
  usr/share/man/man1/dipwb.1.gz
  usr/share/man/man1/dipwb-batch.1.gz
  usr/share/doc/dipwb/README.md
  usr/share/doc/dipwb/copyright)
file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE "${root}" "${root}/*")
foreach(path IN LISTS expected)
  if(NOT path IN_LIST installed)
    fail("not installed: /${path}")
  endif()
endforeach()
# Only the programs' own files; the translations come beside them.
foreach(path IN LISTS installed)
  if(NOT path IN_LIST expected AND NOT path MATCHES "^usr/share/dipwb/translations/[^/]+\\.qm$")
    fail("installed but not part of the programs: /${path}")
  endif()
endforeach()
foreach(program dipwb dipwb-batch)
  execute_process(COMMAND test -x "${root}/usr/bin/${program}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    fail("/usr/bin/${program} is not executable")
  endif()
endforeach()

# ------------------------------------------------------------- the desktop entry
execute_process(COMMAND ${DESKTOP_FILE_VALIDATE} "${root}/${desktop_entry}"
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
# A hint (two main categories: it is listed under Graphics and Education) is
# advice; a warning or an error is a fault.
string(REGEX MATCHALL "[^\n]*(warning|error):[^\n]*" complaints "${output}")
if(NOT status EQUAL 0 OR complaints)
  fail("desktop-file-validate rejects the desktop entry (${status}):\n${output}")
endif()
if(EXISTS "${root}/${desktop_entry}")
  file(STRINGS "${root}/${desktop_entry}" entry ENCODING UTF-8)
  set(icon "")
  set(exec "")
  set(mime "")
  set(chinese_name "")
  foreach(line IN LISTS entry)
    if(line MATCHES "^Icon=(.*)$")
      set(icon "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^Exec=([^ ]*)")
      set(exec "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^MimeType=(.*)$")
      set(mime "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^Name\\[zh_CN\\]=(.+)$")
      set(chinese_name "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  if(NOT EXISTS "${root}/usr/share/icons/hicolor/scalable/apps/${icon}.svg")
    fail("the desktop entry's Icon=${icon} names no installed icon")
  endif()
  if(NOT exec STREQUAL "dipwb" OR NOT EXISTS "${root}/usr/bin/${exec}")
    fail("the desktop entry's Exec starts \"${exec}\", not the installed dipwb")
  endif()
  foreach(type image/bmp image/png image/jpeg)
    if(NOT "${mime}" MATCHES "(^|;)${type};")
      fail("the desktop entry's MimeType lacks ${type}")
    endif()
  endforeach()
  if(NOT chinese_name)
    fail("the desktop entry has no Name[zh_CN]")
  endif()
endif()

# ------------------------------------------------------------- the manual pages
foreach(page dipwb dipwb-batch)
  set(gzipped "${root}/usr/share/man/man1/${page}.1.gz")
  if(NOT EXISTS "${gzipped}")
    continue()
  endif()
  execute_process(COMMAND ${GZIP} -d -c "${gzipped}" OUTPUT_FILE "${WORK_DIR}/${page}.1" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    fail("${page}.1.gz is not a gzip file")
    continue()
  endif()
  execute_process(COMMAND ${GROFF} -man -Tutf8 -ww -z "${WORK_DIR}/${page}.1"
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE warnings)
  if(NOT status EQUAL 0 OR warnings)
    fail("groff -man -ww warns about ${page}(1):\n${warnings}")
  endif()
  file(STRINGS "${WORK_DIR}/${page}.1" header REGEX "^\\.TH ")
  string(REPLACE "\\-" "-" header "${header}")
  string(TOUPPER "${page}" upper)
  if(NOT header MATCHES "^\\.TH ${upper} 1 ")
    fail("${page}(1) has the header \"${header}\"")
  endif()
endforeach()

# ------------------------------------------------------------- the documentation
set(doc "${root}/usr/share/doc/dipwb")
if(EXISTS "${doc}/README.md")
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${SOURCE_DIR}/README.md" "${doc}/README.md"
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    fail("the installed README.md is not the README of the sources")
  endif()
endif()
# Debian's machine-readable format: the format line first, every file under
# one licence, and that licence's text (continuation lines indented by one
# space, "." for an empty line) the same as the permission text of LICENSE.
file(READ "${SOURCE_DIR}/LICENSE" licence)
if(NOT licence MATCHES "^MIT License\n\nCopyright \\(c\\) 2026 DIP Workbench maintainers\n\nPermission is hereby")
  fail("LICENSE does not start with the MIT licence's title, the copyright line and its permission text")
endif()
string(FIND "${licence}" "Permission is hereby granted" start)
string(SUBSTRING "${licence}" ${start} -1 licence)
string(STRIP "${licence}" licence)
if(EXISTS "${doc}/copyright")
  file(READ "${doc}/copyright" copyright)
  if(NOT copyright MATCHES "^Format: https://www\\.debian\\.org/doc/packaging-manuals/copyright-format/1\\.0/\n")
    fail("the copyright file does not start with the Format line of Debian's copyright format 1.0")
  endif()
  if(NOT copyright MATCHES "\nFiles: \\*\nCopyright: 2026 DIP Workbench maintainers\nLicense: Expat\n")
    fail("the copyright file does not put every file under the Expat (MIT) licence of 2026 DIP Workbench maintainers")
  endif()
  string(FIND "${copyright}" "\n\nLicense: Expat\n" at)
  if(at LESS 0)
    fail("the copyright file has no stand-alone License: Expat paragraph with the licence's text")
  else()
    math(EXPR at "${at} + 17")
    string(SUBSTRING "${copyright}" ${at} -1 terms)
    string(REGEX REPLACE "\n \\.\n" "\n\n" terms "\n${terms}")
    string(REGEX REPLACE "\n " "\n" terms "${terms}")
    string(STRIP "${terms}" terms)
    if(NOT terms STREQUAL licence)
      fail("the licence text of the copyright file differs from LICENSE:\n${terms}\n---\n${licence}")
    endif()
  endif()
endif()

# ------------------------------------------------------------- the installed runner
# The same script run by the built and by the installed dipwb-batch: a picture
# from a file, a neighbourhood operation saved as BMP, and a spectrum written
# through Qt's PNG writer.
function(quoted path out)
  string(REPLACE "\\" "\\\\" path "${path}")
  string(REPLACE "\"" "\\\"" path "${path}")
  set(${out} "\"${path}\"" PARENT_SCOPE)
endfunction()
quoted("${PICTURE}" picture)
foreach(run built installed)
  set(folder "${WORK_DIR}/${run}")
  file(MAKE_DIRECTORY "${folder}")
  quoted("${folder}/smooth.bmp" smoothed)
  quoted("${folder}/spectrum.png" spectrum)
  file(WRITE "${folder}/script.dipwb"
    "open ${picture}\nsmooth\nsave ${smoothed}\nfft\nexport view ${spectrum} quantity=logmag centre=yes\n")
endforeach()
set(program_built "${BATCH}")
set(program_installed "${root}/usr/bin/dipwb-batch")
foreach(run built installed)
  execute_process(COMMAND "${program_${run}}" "${WORK_DIR}/${run}/script.dipwb"
                  WORKING_DIRECTORY "${WORK_DIR}/${run}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    fail("the ${run} dipwb-batch failed (${status}):\n${output}")
  endif()
endforeach()
foreach(name smooth.bmp spectrum.png)
  if(NOT EXISTS "${WORK_DIR}/installed/${name}")
    fail("the installed dipwb-batch wrote no ${name}")
  elseif(NOT EXISTS "${WORK_DIR}/built/${name}")
    fail("the built dipwb-batch wrote no ${name}")
  else()
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${WORK_DIR}/built/${name}" "${WORK_DIR}/installed/${name}"
                    RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      fail("${name} differs between the built and the installed dipwb-batch")
    endif()
  endif()
endforeach()

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} check(s) of the installed tree failed")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
