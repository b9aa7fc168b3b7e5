# The web edition's tests (included from tests/CMakeLists.txt under
# emcmake): the engine's suite runs as WebAssembly under Node through
# dipwb_test; here the golden outputs of both builds of dipwb-batch.

add_executable(golden-outputs-tool web/GoldenOutputsTool.cpp batch/GoldenCases.cpp TestSupport.cpp)
target_link_libraries(golden-outputs-tool PRIVATE dipengine_single)
target_include_directories(golden-outputs-tool PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
dipwb_warnings(golden-outputs-tool)
dipwb_node_program(golden-outputs-tool OFF)

foreach(batch dipwb-batch dipwb-batch_single)
  add_test(NAME web_golden_outputs_${batch}
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/web/golden-outputs.sh $<TARGET_FILE:golden-outputs-tool>
                   $<TARGET_FILE:${batch}> ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/golden-outputs.txt
                   ${CMAKE_CURRENT_BINARY_DIR}/golden-${batch})
endforeach()

foreach(batch dipwb-batch dipwb-batch_single)
  add_test(NAME web_batch_program_${batch}
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/web/batch-program.sh $<TARGET_FILE:${batch}>
                   ${CMAKE_CURRENT_BINARY_DIR}/batch-program-${batch})
endforeach()

# The site in Debian's Chromium, headless: the threaded engine where the page
# is cross-origin isolated, the single-thread one where it is not, each
# running commands, and the service worker keeping every file.
find_program(DIPWB_PYTHON NAMES python3 REQUIRED)
foreach(isolation isolated not-isolated)
  add_test(NAME web_site_in_chromium_${isolation}
           COMMAND ${DIPWB_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/web/site-smoke.py ${PROJECT_BINARY_DIR}/site
                   ${CMAKE_CURRENT_SOURCE_DIR}/web/engine-smoke.html ${PROJECT_SOURCE_DIR} --${isolation})
endforeach()
