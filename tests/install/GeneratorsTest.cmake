# Configures the sources with each generator CMake offers on Debian and builds
# what the build makes besides compiling (the translations and the manual
# pages): a generator that does not make the folders its rules write into fails
# here in seconds, not in a user's first build.
#
#   cmake -DSOURCE_DIR=<sources> -DWORK_DIR=<scratch> -P GeneratorsTest.cmake
#
# The extra generators (CodeBlocks, CodeLite, Eclipse, Kate, Sublime Text) write
# project files beside the build files of Ninja or Unix Makefiles and build
# with them; Watcom WMake and Green Hills MULTI need their vendors' compilers,
# which Debian does not have.

cmake_minimum_required(VERSION 3.25)

foreach(variable SOURCE_DIR WORK_DIR)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "${variable} is not set")
  endif()
endforeach()

execute_process(COMMAND ${CMAKE_COMMAND} -E capabilities OUTPUT_VARIABLE capabilities RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake -E capabilities failed")
endif()
string(JSON count LENGTH "${capabilities}" generators)
math(EXPR last "${count} - 1")
set(offered)
foreach(index RANGE ${last})
  string(JSON name GET "${capabilities}" generators ${index} name)
  list(APPEND offered "${name}")
endforeach()

file(REMOVE_RECURSE "${WORK_DIR}")
set(failures 0)
foreach(generator "Unix Makefiles" "Ninja" "Ninja Multi-Config")
  if(NOT generator IN_LIST offered)
    message(SEND_ERROR "CMake does not offer the generator ${generator}: ${offered}")
    math(EXPR failures "${failures} + 1")
    continue()
  endif()
  string(REPLACE " " "-" folder "${generator}")
  set(tree "${WORK_DIR}/${folder}")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S "${SOURCE_DIR}" -B "${tree}" -G "${generator}" -DDIPWB_BUILD_TESTS=OFF
            -DDIPWB_BUILD_BENCH=OFF
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(status EQUAL 0)
    execute_process(
      COMMAND ${CMAKE_COMMAND} --build "${tree}" --config Release --target dipwb_translations man-pages
      RESULT_VARIABLE status OUTPUT_VARIABLE build_output ERROR_VARIABLE build_output)
    string(APPEND output "${build_output}")
  endif()
  set(missing)
  foreach(made translations/dipwb_en.qm man/gz/dipwb.1.gz man/gz/dipwb-batch.1.gz)
    if(NOT EXISTS "${tree}/${made}")
      list(APPEND missing "${made}")
    endif()
  endforeach()
  if(NOT status EQUAL 0 OR missing)
    message(SEND_ERROR "${generator}: the build fails (${status}) or leaves out ${missing}:\n${output}")
    math(EXPR failures "${failures} + 1")
  else()
    message(STATUS "${generator}: configured, translations and manual pages built")
  endif()
endforeach()

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} generator(s) cannot build the project")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
