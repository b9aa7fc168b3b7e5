#pragma once

// The vector loops are built for AVX-512 and AVX2 as well as the baseline, and
// the processor picks the version it can run. ThreadSanitizer cannot run the
// resolvers that pick them (they run before it is set up), so its builds keep
// the baseline version only. WebAssembly has one instruction set, so there is
// nothing to pick between.
#if defined(__SANITIZE_THREAD__) || defined(__EMSCRIPTEN__)
#define DIPWB_VECTOR_CLONES
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define DIPWB_VECTOR_CLONES
#endif
#endif
#ifndef DIPWB_VECTOR_CLONES
#define DIPWB_VECTOR_CLONES [[gnu::target_clones("avx512f", "avx2", "default")]]
#endif
