// A JavaScript library for the programs Node runs: the variables of Node's
// process reach getenv() in every thread, as a native run's do (Emscripten
// gives a program only a few variables of its own).
mergeInto(LibraryManager.library, {
  $ENV__postset: 'if (ENVIRONMENT_IS_NODE) Object.assign(ENV, process.env);',
});
