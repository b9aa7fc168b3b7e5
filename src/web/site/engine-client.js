// The page's side of the worker: every call is a promise, answered in the
// order it was made. A call that takes longer than ProgressDelayMs shows the
// busy indicator until it is answered, so a long command never looks frozen.

export const ProgressDelayMs = 200;

export class EngineClient {
  constructor(workerUrl = "engine-worker.js") {
    this.worker = new Worker(workerUrl);
    this.nextId = 1;
    this.pending = new Map();
    this.busyCount = 0;
    this.busyTimer = null;
    // Told true when a call has been running ProgressDelayMs, false when none runs.
    this.onBusy = () => {};
    // Told when the worker cannot go on (the module failed to load, or died).
    this.onBroken = () => {};
    this.worker.onmessage = (event) => this.receive(event.data);
    this.worker.onerror = (event) => {
      event.preventDefault?.();
      const message = event.message || "the engine's worker stopped";
      for (const [, call] of this.pending) call.reject(new Error(message));
      this.pending.clear();
      this.onBroken(message);
    };
  }

  receive(data) {
    const call = this.pending.get(data.id);
    if (!call) return;
    if (data.progress !== undefined) {
      call.onProgress?.(data.progress);
      return;
    }
    this.pending.delete(data.id);
    if (!call.quiet) this.endBusy();
    if (data.error !== undefined) call.reject(new Error(data.error));
    else call.resolve(data.result);
  }

  startBusy() {
    if (this.busyCount++ === 0) this.busyTimer = setTimeout(() => this.onBusy(true), ProgressDelayMs);
  }

  endBusy() {
    if (--this.busyCount === 0) {
      clearTimeout(this.busyTimer);
      this.onBusy(false);
    }
  }

  // options: quiet (no busy indicator: the readouts under the mouse),
  // onProgress (a script's steps), transfer (buffers to hand over).
  request(method, args, options = {}) {
    const id = this.nextId++;
    return {
      id,
      promise: new Promise((resolve, reject) => {
        this.pending.set(id, { resolve, reject, quiet: options.quiet, onProgress: options.onProgress });
        if (!options.quiet) this.startBusy();
        this.worker.postMessage({ id, method, args }, options.transfer ?? []);
      }),
    };
  }

  call(method, ...args) {
    return this.request(method, args).promise;
  }

  quiet(method, ...args) {
    return this.request(method, args, { quiet: true }).promise;
  }

  cancel(id) {
    this.worker.postMessage({ cancel: id });
  }
}
