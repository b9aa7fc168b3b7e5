/*
 * Plans three 2-D FFTW transforms of one kind, one per colour channel, each on its own input and
 * output buffers. The constructor does all planning and filling, so Run, the part that is timed,
 * only executes the plans. The object owns the plans and buffers and releases them when destroyed.
 */
#pragma once

// FFTW 3 as the reference of the transform and filter benchmarks: the same
// three 2-D transforms, planned with FFTW_MEASURE before timing, with the
// same number of threads as our transforms.
#include "BenchSupport.h"
#include "engine/transforms/StripPasses.h"

#include <fftw3.h>

#include <algorithm>
#include <vector>

namespace bench {

enum class Reference { ComplexForward, ComplexBackward, Redft10, Redft01, None };

// Three 2-D FFTW transforms of side x side values, planned once.
class FftwReference {
public:
    FftwReference(int side, Reference kind) : kind_(kind)
    {
        // fftw_init_threads must run before any threaded plan; the function-local static makes it
        // run once per process, however many references are built.
        static bool threadsReady = [] { return fftw_init_threads() != 0; }();
        (void)threadsReady;
        // The thread count applies only to plans made after this call, so it must come before the
        // planning below.
        fftw_plan_with_nthreads(TransformWorkers());
        const std::size_t count = static_cast<std::size_t>(side) * side;
        for (int c = 0; c < 3; ++c) {
            if (kind == Reference::ComplexForward || kind == Reference::ComplexBackward) {
                auto* in = fftw_alloc_complex(count);
                auto* out = fftw_alloc_complex(count);
                plans_[c] = fftw_plan_dft_2d(side, side, in, out,
                                             kind == Reference::ComplexForward ? FFTW_FORWARD : FFTW_BACKWARD,
                                             FFTW_MEASURE);
                // Planned first, filled after: FFTW_MEASURE overwrites the arrays while it tries
                // algorithms, so values written earlier would be lost.
                for (std::size_t i = 0; i < count; ++i) {
                    in[i][0] = static_cast<double>((i * 7) % 256);
                    in[i][1] = 0.0;
                }
                buffers_.push_back(in);
                buffers_.push_back(out);
            } else {
                auto* in = fftw_alloc_real(count);
                auto* out = fftw_alloc_real(count);
                // The same kind is used along both axes, so the transform is separable in rows and
                // columns.
                const fftw_r2r_kind type = kind == Reference::Redft10 ? FFTW_REDFT10 : FFTW_REDFT01;
                plans_[c] = fftw_plan_r2r_2d(side, side, in, out, type, type, FFTW_MEASURE);
                for (std::size_t i = 0; i < count; ++i)
                    in[i] = static_cast<double>((i * 7) % 256);
                buffers_.push_back(in);
                buffers_.push_back(out);
            }
        }
    }
    ~FftwReference()
    {
        for (fftw_plan plan : plans_)
            fftw_destroy_plan(plan);
        for (void* buffer : buffers_)
            fftw_free(buffer);
    }
    void Run()
    {
        for (fftw_plan plan : plans_)
            fftw_execute(plan);
    }

private:
    Reference kind_;
    // Value-initialized to null plans.
    fftw_plan plans_[3]{};
    std::vector<void*> buffers_;
};

} // namespace bench
