// The page's worker: it holds the engine's session and does every piece of
// computing, so the page never waits on a command, a decode or an encode.
//
// Messages from the page: {id, method, args}; {cancel: id} stops a script
// between two commands. Answers: {id, result} or {id, error}; a script's
// progress comes as {id, progress} before each command.
importScripts("picture-decoder.js");

let session = null;
let threaded = false;
const cancelled = new Set();

// The build with threads needs shared memory, which only a cross-origin
// isolated page has; the other build gives the same results on one thread.
async function loadEngine() {
  threaded = self.crossOriginIsolated === true && typeof SharedArrayBuffer === "function";
  const script = threaded ? "dipwb-engine.js" : "dipwb-engine-single.js";
  importScripts(script);
  const factory = self.createDipwbEngine;
  if (typeof factory !== "function") throw new Error(`${script} defines no createDipwbEngine`);
  const base = new URL(".", self.location.href).href;
  return factory({
    // The threads load the engine's own script, not this one.
    mainScriptUrlOrBlob: base + script,
    locateFile: (file) => base + file,
  });
}

// A JSON answer is parsed here, once; pictures and values go back without a copy.
function plain(value) {
  if (typeof value === "string" && (value.startsWith("{") || value.startsWith("["))) return JSON.parse(value);
  return value;
}

function transferablesOf(value) {
  if (ArrayBuffer.isView(value)) return [value.buffer];
  if (value instanceof ArrayBuffer) return [value];
  if (value && typeof value === "object" && ArrayBuffer.isView(value.pixels)) return [value.pixels.buffer];
  return [];
}

function isBmp(bytes) {
  return bytes.length >= 2 && bytes[0] === 0x42 && bytes[1] === 0x4d;
}

// A file the user gave, as the engine's codec reads it (BMP) or as the
// browser decodes it (every other kind); the reason when the browser cannot.
async function decoded(name, bytes) {
  if (isBmp(bytes)) return { bmp: true };
  const picture = await self.DecodePicture(name, bytes);
  return picture.ok ? { rgba: picture } : { failed: picture };
}

const handlers = {
  async boot() {
    const module = await loadEngine();
    session = new module.Session();
    if (threaded) session.warmUp();
    let version = "";
    try {
      version = module.ccall("dipwb_engine_version", "string", [], []);
    } catch {
      // A module without its version still runs; the About window names none.
    }
    return { threaded, version, declarations: plain(session.declarations()), state: plain(session.state()) };
  },

  // Opened by hand: the file picker, a drop, the recent list.
  async openFile(name, buffer, fit) {
    const bytes = new Uint8Array(buffer);
    const picture = await decoded(name, bytes);
    if (picture.failed) return { ok: false, outcome: "failed", fileReason: picture.failed.reason, state: plain(session.state()) };
    if (picture.bmp) return plain(session.openBmp(name, bytes, fit));
    const { width, height, pixels } = picture.rgba;
    return plain(session.openRgba(name, width, height, pixels, fit));
  },

  // Kept for a script's or a shared link's open, not opened now.
  async provideFile(name, buffer) {
    const bytes = new Uint8Array(buffer);
    const picture = await decoded(name, bytes);
    if (picture.failed) return { ok: false, fileReason: picture.failed.reason };
    if (picture.bmp) return plain(session.provideBmp(name, bytes));
    const { width, height, pixels } = picture.rgba;
    return plain(session.provideRgba(name, width, height, pixels));
  },

  // The whole script, a command at a time, so a cancel can come between two.
  // The files its commands wrote come with the last answer, to download.
  async runScript(id, text, name) {
    let answer = plain(session.beginScript(text, name));
    const files = [];
    while (!answer.done) {
      self.postMessage({ id, progress: { index: answer.index, count: answer.count } });
      // Lets a cancel message in before the next command.
      await new Promise((resolve) => setTimeout(resolve, 0));
      answer = plain(cancelled.has(id) ? session.cancelScript() : session.stepScript());
      for (const file of answer.answer?.files ?? []) if (!files.includes(file)) files.push(file);
    }
    cancelled.delete(id);
    return { ...answer, files };
  },

  // The lower picture as a PNG file's bytes: a 24-bit picture, alpha 255.
  async encodePng(box) {
    const state = plain(session.state());
    const size = box === "upper" ? state.source : state.result;
    const rgba = session.picture(box);
    return encodePngFrom(size.width, size.height, rgba);
  },

  async encodeRgbaPng(width, height, buffer) {
    return encodePngFrom(width, height, new Uint8Array(buffer));
  },
};

async function encodePngFrom(width, height, rgba) {
  const canvas = new OffscreenCanvas(Math.max(1, width), Math.max(1, height));
  const context = canvas.getContext("2d");
  context.putImageData(new ImageData(new Uint8ClampedArray(rgba.buffer, rgba.byteOffset, rgba.byteLength), width, height), 0, 0);
  const blob = await canvas.convertToBlob({ type: "image/png" });
  return await blob.arrayBuffer();
}

// One call at a time, in the order the page made them: a decode or a script
// that waits in between must not let a later call run first. A cancel goes
// past the queue.
let queue = Promise.resolve();
let waiting = 0;
self.onmessage = (event) => {
  const data = event.data;
  if (data.cancel !== undefined) {
    cancelled.add(data.cancel);
    return;
  }
  ++waiting;
  clearTimeout(idleTimer);
  queue = queue.then(() => handle(data)).finally(() => {
    // After the boot the page asks for its pictures before anything is due.
    if (--waiting === 0 && session && data.method !== "boot") idleTimer = setTimeout(idle, IdleAfterMs);
  });
};

// The undo snapshot that fell due after a command is taken once the worker
// has had nothing to do for a moment, so that the calls a page makes one
// after the other (both boxes' pictures, a view's refresh) are not kept
// waiting behind it. A command or an undo takes it first when it comes sooner.
const IdleAfterMs = 30;
let idleTimer = 0;
function idle() {
  if (waiting > 0) return;
  try {
    session.idle();
  } catch {
    // A snapshot that cannot be taken is the history's business; it says so in the state.
  }
}

async function handle({ id, method, args = [] }) {
  try {
    let result;
    if (method === "runScript") result = await handlers.runScript(id, ...args);
    else if (handlers[method]) result = await handlers[method](...args);
    else if (session && typeof session[method] === "function") result = plain(session[method](...args));
    else throw new Error(`no such call: ${method}`);
    // Pictures and values are copies out of the module's memory: they move
    // to the page without another.
    self.postMessage({ id, result }, transferablesOf(result));
  } catch (error) {
    self.postMessage({ id, error: String(error && error.stack ? error.stack : error) });
  }
}
