// The engine in a Web Worker, off the page's thread. Where the page is
// cross-origin isolated (SharedArrayBuffer is there) it loads the module
// built with threads, anywhere else the one built without; the results are
// the same to the bit. The page talks to it with messages:
//
//   {kind: 'run-script', id, script}  ->  {kind: 'script-run', id, result}
//
// and hears {kind: 'ready', version, threads, workers} once the module is
// loaded, or {kind: 'failed', message}.
'use strict';

const threads = self.crossOriginIsolated === true;
const moduleScript = new URL(threads ? 'dipwb-engine.js' : 'dipwb-engine-single.js', self.location.href).href;
importScripts(moduleScript);

const engineReady = createDipwbEngine({
  // The module's threads load the module's script, not this one, and its
  // files lie beside that script.
  mainScriptUrlOrBlob: moduleScript,
  locateFile: (name) => new URL(name, moduleScript).href,
});

engineReady.then(
  (engine) => {
    postMessage({
      kind: 'ready',
      version: engine.ccall('dipwb_engine_version', 'string', [], []),
      threads,
      workers: engine.ccall('dipwb_engine_workers', 'number', [], []),
    });
  },
  (error) => postMessage({kind: 'failed', message: String(error)}));

self.onmessage = (event) => {
  const message = event.data;
  if (message.kind === 'run-script') {
    engineReady.then((engine) => {
      const result = engine.ccall('dipwb_engine_run_script', 'number', ['string'], [message.script]);
      postMessage({kind: 'script-run', id: message.id, result});
    });
  }
};
