// The engine module's own entry points, beside the bindings: what the site's
// first page and its smoke test ask of a freshly loaded module. They are
// plain C functions, called with the module's ccall.
#include "engine/commands/Commands.h"
#include "engine/commands/Script.h"
#include "engine/core/Parallel.h"

#include <emscripten.h>

#include <chrono>
#include <memory>
#include <string_view>

#ifndef DIPWB_VERSION
#define DIPWB_VERSION "unknown"
#endif

namespace {

PictureStore& ModuleStore()
{
    static const std::unique_ptr<PictureStore> store = [] {
        auto made = std::make_unique<PictureStore>();
        StartWarmUp(*made);
        return made;
    }();
    return *store;
}

} // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* dipwb_engine_version() { return DIPWB_VERSION; }

// The workers the operations split their work between: 1 without threads.
EMSCRIPTEN_KEEPALIVE int dipwb_engine_workers() { return TransformWorkers(); }

// Runs a script of commands that read and write no files on the module's own
// store: the milliseconds it took, or minus the line of the first command
// that did not run.
EMSCRIPTEN_KEEPALIVE double dipwb_engine_run_script(const char* text)
{
    const ScriptParseResult script = ParseScript(std::string_view(text));
    if (!script.ok)
        return -script.errorLine;
    const auto start = std::chrono::steady_clock::now();
    for (const ScriptCommand& command : script.commands)
        if (!Execute(ModuleStore(), command.invocation, CommandContext{}).IsOk())
            return -command.line;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}
}
