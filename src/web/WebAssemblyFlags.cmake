# The compiler and linker flags every target of the web edition shares, set
# before the first target is made (included from the top CMakeLists.txt when
# CMake runs under emcmake).
#
# Results must equal the native build's to the bit. WebAssembly's doubles are
# IEEE binary64 with round-to-nearest, as SSE2's are, and it has no fused
# multiply-add to contract into; -ffp-contract=off says so for every file
# (the tests' reference sums too), as the native engine does.
# -msimd128: the vector kernels use WebAssembly's 128-bit vectors.
add_compile_options(-msimd128 -ffp-contract=off)
# The big arrays are zeroed with memory.fill (bulk memory, which the threaded
# build has everywhere): the C library's memset of the build without threads
# is a loop that zeroes a few hundred megabytes a second. Only there: with
# bulk memory, thread-local variables would need atomics as well.
set_property(SOURCE ${PROJECT_SOURCE_DIR}/src/engine/core/BigArray.cpp APPEND PROPERTY COMPILE_OPTIONS -mbulk-memory)

# Emscripten 3.1.6 links with a JavaScript optimiser that loads acorn from
# Debian's node modules.
set(ENV{NODE_PATH} /usr/share/nodejs)
set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "env NODE_PATH=/usr/share/nodejs")

# The test programs run under Node. The loader Emscripten generates reads the
# .wasm with fetch() where fetch exists, which Node 20 has but cannot use on
# a file path.
find_program(DIPWB_NODE NAMES node nodejs REQUIRED)
set(DIPWB_NODE_COMMAND ${DIPWB_NODE} --no-experimental-fetch)
set(CMAKE_CROSSCOMPILING_EMULATOR ${DIPWB_NODE_COMMAND})

# The two builds of every WebAssembly program: one with threads, which needs
# a cross-origin isolated page (SharedArrayBuffer), and one without, for any
# other page. Objects of the two cannot be mixed: every target is made for one
# of them, and a threaded program links only libraries built with -pthread.
#
# The engine reports a shortage of memory and bad input by C++ exceptions.
# WebAssembly's own exceptions are far cheaper than Emscripten's emulated ones,
# but Emscripten 3.1.6's C++ runtime built for threads (libc++abi-mt-except)
# matches no catch clause but catch (...) with them; the threaded build takes
# the emulated ones.
function(dipwb_web_threads target)
  target_compile_options(${target} PRIVATE -pthread -fexceptions)
  # Memory grows while threads run: the JavaScript side looks the memory up
  # again after a growth, which costs it a little (the engine runs in WebAssembly).
  target_link_options(${target} PRIVATE -pthread -fexceptions -Wno-pthreads-mem-growth)
endfunction()
function(dipwb_web_single target)
  target_compile_options(${target} PRIVATE -fwasm-exceptions)
  target_link_options(${target} PRIVATE -fwasm-exceptions)
endfunction()

# A program run by Node from the command line, on the real file system. The
# threaded one runs main() on a thread of the pool, so that Node's own thread
# stays free to start threads and to serve the file system, and it never
# waits for itself.
function(dipwb_node_program target threads)
  target_link_options(${target} PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1
                      -sMAXIMUM_MEMORY=4GB -sTOTAL_STACK=8MB
                      --js-library=${PROJECT_SOURCE_DIR}/src/web/NodeEnvironment.js)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/src/web/NodeEnvironment.js)
  if(NOT threads)
    dipwb_web_single(${target})
  else()
    dipwb_web_threads(${target})
    # The helpers of the operations (as many as the cores, at most 8), the
    # warm-up, the undo history's filler and main() itself.
    target_link_options(${target} PRIVATE -sPROXY_TO_PTHREAD=1
                        "-sPTHREAD_POOL_SIZE=Math.min(require('os').cpus().length,8)+3")
  endif()
endfunction()
