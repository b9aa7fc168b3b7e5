// A stand-in for the engine module while the page is built ahead of it: the
// session's calls and answers in the shapes of src/web/API.md, with pixels
// that only show that something ran. Never what the tests compare with the
// native runner: those load the real module.
"use strict";

(function (scope) {
  const choice = (name, choices, def = 0) => ({ name, kind: "choice", min: 0, max: choices.length - 1, default: def, defaultWord: choices[def], choices });
  const number = (name, min, max, def = 0) => ({ name, kind: "number", min, max, default: def });
  const filter = [
    choice("filter", ["ideal", "butterworth", "exponential", "trapezoid"]),
    choice("operation", ["smooth", "sharpen"]),
    number("d0", -2147483648, 2147483647),
    number("d1", -2147483648, 2147483647),
    number("n", -2147483648, 2147483647),
    choice("distance", ["corner", "centred"]),
  ];
  const commands = [
    { name: "open", takesPath: true, parameters: [choice("fit", ["no", "shrink"])] },
    { name: "save", takesPath: true, parameters: [number("quality", 1, 100, 95)], undoStep: false },
    { name: "export view", takesPath: true, undoStep: false, parameters: [choice("quantity", ["logmag", "magnitude", "phase", "real", "imaginary"]), choice("centre", ["yes", "no"]), choice("channel", ["red", "green", "blue", "rgb"], 3), choice("of", ["spectrum", "coefficients"])] },
    ...["fft", "ifft", "dct", "idct", "walsh", "iwalsh", "desaturate", "gray-pseudo-colour", "equalize", "smooth", "sharpen", "emboss", "diffuse", "use-result"].map((name) => ({ name, parameters: [] })),
    { name: "frequency-filter", gate: "fft", parameters: filter },
    { name: "frequency-pseudo-colour", gate: "fft", parameters: [choice("red", ["low", "band", "high"]), choice("green", ["low", "band", "high"], 2), choice("blue", ["low", "band", "high"], 1), choice("distance", ["corner", "centred"])] },
    { name: "linear", parameters: ["a", "b", "c", "d"].map((n) => number(n, 0, 255)) },
    { name: "nonlinear", parameters: [choice("curve", ["log", "exp"]), number("a", 0, 255), number("b", 1, 255, 1), number("c", 1, 255, 1), number("d", -2147483648, 2147483647)] },
    { name: "gradient", parameters: [choice("operator", ["hv", "roberts"]), number("method", 1, 5, 1), number("t", 0, 255), number("lg", 0, 255), number("lb", 0, 255)] },
    { name: "laplacian", parameters: [choice("result", ["v2f", "f-v2f"], 1)] },
    { name: "resize", parameters: [number("width", 0, 1024), number("height", 0, 1024)] },
  ].map((c) => ({ description: `${c.name} (fake)`, descriptionZh: `${c.name}（假）`, undoStep: true, ...c }));

  const buttons = [
    ["Bopenbmp", 216, 0, 0, "打开bmp图像", "open"], ["Bsavebmp", 216, 24, 2, "保存", "save"], ["Bfft", 216, 56, 6, "FFT", "fft"],
    ["Bifft", 216, 88, 7, "IFFT", "ifft"], ["Bdct", 216, 120, 8, "DCT", "dct"], ["Bidct", 216, 152, 9, "IDCT", "idct"],
    ["Bwalh", 216, 184, 10, "WALh", "walsh"], ["Biwalh", 216, 216, 11, "IWALh", "iwalsh"], ["Bquse", 216, 248, 18, "去色", "desaturate"],
    ["Bweisecai", 216, 280, 19, "灰度级彩色变换", "gray-pseudo-colour"], ["Bpinyuweise", 216, 312, 22, "频域伪色彩", "frequency-pseudo-colour"],
    ["Bkuosan", 216, 344, 4, "扩散", "diffuse"], ["Bchicun", 216, 376, 15, "尺寸变换", "resize"],
    ["Button2", 304, 0, 25, "频域数据", "", "列出当前块保留的频谱数值"], ["Button1", 304, 24, 24, "空间域数据", "", "列出上方和下方图像的像素数值"],
    ["Bhuiduxianxin", 304, 56, 13, "灰度线性变换", "linear"], ["Bhuidufeixian", 304, 88, 14, "灰度非线性", "nonlinear"],
    ["Bzftjunyun", 304, 120, 12, "直方图均匀化", "equalize"], ["Byuanshizft", 304, 152, 20, "原始直方图", "", "显示打开图像的直方图"],
    ["Bchulizft", 304, 184, 21, "处理后直方图", "", "显示上一次结果的直方图"], ["Brouhua", 304, 216, 5, "平滑", "smooth"],
    ["Bruihua", 304, 248, 1, "锐化处理", "sharpen"], ["Bruihua2", 304, 280, 16, "锐化2", "gradient"], ["Blapu", 304, 312, 17, "拉普拉斯预算", "laplacian"],
    ["Bfudiao", 304, 344, 3, "浮雕", "emboss"], ["Bpinlvrouhua", 304, 376, 23, "频率法平滑锐化", "frequency-filter"],
  ].map(([name, left, top, tabIndex, caption, command, tip = ""]) => ({ name, left, top, width: 75, height: top === 0 ? 24 : 25, tabIndex, caption, command, tip }));

  // The dialogs' controls: name, parameter, kind.
  const dialogs = {
    linear: [["a", "a", "spin"], ["b", "b", "spin"], ["c", "c", "spin"], ["d", "d", "spin"]],
    nonlinear: [["a", "a", "spin"], ["b", "b", "spin"], ["c", "c", "spin"], ["d", "d", "spin"], ["feibian", "curve", "radio"]],
    gradient: [["RadioGroup1", "method", "radio"], ["RadioGroup2", "operator", "radio"], ["T", "t", "spin"], ["Lg", "lg", "spin"], ["Lb", "lb", "spin"]],
    laplacian: [["RadioGroup1", "result", "radio"]],
    resize: [["a", "width", "spin"], ["b", "height", "spin"]],
    "frequency-pseudo-colour": [["RadioGroup1", "red", "radio"], ["RadioGroup2", "green", "radio"], ["RadioGroup3", "blue", "radio"], ["distance", "distance", "radio"]],
    "frequency-filter": [["dd0", "d0", "spin"], ["dd1", "d1", "spin"], ["n", "n", "spin"], ["filter", "filter", "radio"], ["caozuo", "operation", "radio"], ["distance", "distance", "radio"]],
  };

  function gradient(width, height, seed) {
    const rgba = new Uint8Array(width * height * 4);
    for (let y = 0; y < height; ++y)
      for (let x = 0; x < width; ++x) {
        const i = 4 * (y * width + x);
        rgba[i] = (x * 255) / width;
        rgba[i + 1] = (y * 255) / height;
        rgba[i + 2] = (seed + x * y) & 255;
        rgba[i + 3] = 255;
      }
    return rgba;
  }

  class Session {
    constructor() {
      this.reset();
    }
    reset() {
      this.upper = { width: 256, height: 256, rgba: gradient(256, 256, 0), name: "" };
      this.lower = { width: 256, height: 256, rgba: gradient(256, 256, 90) };
      this.flags = { fft: false, dct: false, walsh: false, equalised: false };
      this.lines = [];
      this.redoLines = [];
      this.snapshots = [];
      this.files = new Map();
      this.controls = {};
      this.fills = { original: [], processed: [] };
      this.fillSize = null;
      return this.state();
    }
    declarations() {
      return JSON.stringify({ commands, buttons, version: "0.1.0-fake" });
    }
    warmUp() {}
    idle() {}
    state() {
      const block = (n) => (n ? 2 ** Math.floor(Math.log2(n)) : 0);
      const names = ["Bopenbmp", "Bsavebmp", "Bfft", "Bifft", "Bdct", "Bidct", "Bwalh", "Biwalh", "Bquse", "Bweisecai", "Bpinyuweise", "Bkuosan", "Bchicun", "Button2", "Button1", "Bhuiduxianxin", "Bhuidufeixian", "Bzftjunyun", "Byuanshizft", "Bchulizft", "Brouhua", "Bruihua", "Bruihua2", "Blapu", "Bfudiao", "Bpinlvrouhua"];
      const title = this.upper.name ? `Form1 - ${this.upper.name}` : "Form1";
      return JSON.stringify({
        source: { width: this.upper.width, height: this.upper.height, name: this.upper.name },
        result: { width: this.lower.width, height: this.lower.height, empty: this.lower.width === 0 || this.lower.height === 0, isSpectrum: false },
        work: { width: this.upper.width, height: this.upper.height },
        block: { w: block(this.upper.width), h: block(this.upper.height) },
        flags: { ...this.flags, coefficients: "none", spectrumBlock: { w: 0, h: 0 }, spectrumStale: false },
        buttons: Object.fromEntries(names.map((n) => [n, n !== "Bchulizft" || this.flags.equalised])),
        menu: { UNDO: this.snapshots.length > 0, REDO: this.redoLines.length > 0, COPYRESULT: this.lower.width > 0, USERESULT: true },
        gates: { ifft: this.flags.fft, idct: this.flags.dct, iwalsh: this.flags.walsh, "frequency-filter": this.flags.fft, "frequency-pseudo-colour": this.flags.fft, "export view": this.flags.fft },
        warning: { zh: "请先进行频域变换！", en: "Run the transform first!" },
        title: { zh: title, en: title.replace("Form1", "DIP Workbench") },
        history: {
          undoLevels: this.snapshots.length,
          redoLevels: this.redoLines.length,
          canUndo: this.snapshots.length > 0,
          canRedo: this.redoLines.length > 0,
          lines: this.lines,
          current: this.lines,
          redo: this.redoLines,
        },
        script: this.lines.map((l) => l.text + "\n").join(""),
      });
    }
    snapshot() {
      return { upper: { ...this.upper, rgba: this.upper.rgba.slice() }, lower: { ...this.lower, rgba: this.lower.rgba.slice() }, flags: { ...this.flags } };
    }
    answer(command, line, extra = {}) {
      return JSON.stringify({ ok: true, outcome: "ok", command, line, changed: { source: true, values: true, spectrum: false, result: true, history: true }, files: [], ...extra, state: JSON.parse(this.state()) });
    }
    record(command, line, change) {
      const gates = { ifft: "fft", idct: "dct", iwalsh: "walsh", "frequency-filter": "fft", "frequency-pseudo-colour": "fft" };
      if (gates[command] && !this.flags[gates[command]])
        return JSON.stringify({ ok: false, outcome: "gateClosed", command, warning: true, state: JSON.parse(this.state()) });
      this.snapshots.push(this.snapshot());
      this.redoLines = [];
      change();
      this.lines = [...this.lines, { text: line, ms: 1.5 }];
      return this.answer(command, line);
    }
    runCommand(name, params, path) {
      const values = JSON.parse(params || "{}");
      const words = Object.entries(values).map(([k, v]) => `${k}=${v}`).join(" ");
      const line = [name, path, words].filter(Boolean).join(" ");
      return this.record(name, line, () => {
        if (name === "fft") this.flags.fft = true;
        if (name === "dct") this.flags.dct = true;
        if (name === "walsh") this.flags.walsh = true;
        if (name === "equalize") this.flags.equalised = true;
        if (name === "use-result") this.upper = { ...this.lower, rgba: this.lower.rgba.slice(), name: "" };
        const { width, height } = this.upper;
        const rgba = this.upper.rgba.slice();
        for (let i = 0; i < rgba.length; i += 4) {
          rgba[i] = 255 - rgba[i];
          rgba[i + 1] = (rgba[i + 1] + name.length * 20) & 255;
        }
        this.lower = { width, height, rgba };
      });
    }
    run(line) {
      const [name, ...rest] = line.trim().split(/\s+/);
      return this.runCommand(name, "{}", rest.filter((w) => !w.includes("=")).join(" "));
    }
    undo() {
      if (!this.snapshots.length) return this.answer("undo", "undo");
      const back = this.snapshots.pop();
      this.redoLines = [this.lines[this.lines.length - 1], ...this.redoLines];
      this.lines = this.lines.slice(0, -1);
      this.redoStates = [this.snapshot(), ...(this.redoStates ?? [])];
      Object.assign(this, back);
      return this.answer("undo", "undo");
    }
    redo() {
      if (!this.redoLines.length) return this.answer("redo", "redo");
      this.snapshots.push(this.snapshot());
      Object.assign(this, this.redoStates.shift());
      this.lines = [...this.lines, this.redoLines[0]];
      this.redoLines = this.redoLines.slice(1);
      return this.answer("redo", "redo");
    }
    jumpTo(position) {
      let answer = this.answer("undo", "undo");
      while (this.snapshots.length > position && this.snapshots.length) answer = this.undo();
      while (this.snapshots.length < position && this.redoLines.length) answer = this.redo();
      return answer;
    }
    keep(name, width, height, rgba) {
      const path = name.startsWith("/") ? name : `/${name}`;
      this.files.set(path, { width, height, rgba: new Uint8Array(rgba) });
      return path;
    }
    openBmp(name, bytes, fit) {
      const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
      if (bytes.length < 54) return JSON.stringify({ ok: false, outcome: "failed", message: { kind: "ShortHeader", zh: `无法打开“${name}”：文件太短，容不下位图文件头`, en: `Cannot open "${name}": the file is too short for a bitmap header` }, state: JSON.parse(this.state()) });
      const width = view.getInt32(18, true);
      const height = Math.abs(view.getInt32(22, true));
      return this.openRgba(name, width, height, gradient(width, height, 40), fit);
    }
    openRgba(name, width, height, rgba, fit) {
      const path = this.keep(name, width, height, rgba);
      return this.open(path, fit);
    }
    provideBmp(name, bytes) {
      return JSON.stringify({ ok: true, path: this.keep(name, 4, 4, gradient(4, 4, 1)) });
    }
    provideRgba(name, width, height, rgba) {
      return JSON.stringify({ ok: true, path: this.keep(name, width, height, rgba) });
    }
    open(name, fit) {
      const path = name.startsWith("/") ? name : `/${name}`;
      const file = this.files.get(path);
      if (!file) return JSON.stringify({ ok: false, outcome: "failed", message: { zh: `无法打开“${path}”：文件或文件夹不存在`, en: `Cannot open "${path}": no such file or folder` }, state: JSON.parse(this.state()) });
      if ((file.width > 1024 || file.height > 1024) && fit !== "shrink") {
        const scale = 1024 / Math.max(file.width, file.height);
        const fitted = { width: Math.round(file.width * scale), height: Math.round(file.height * scale) };
        return JSON.stringify({ ok: false, outcome: "failed", tooLarge: { width: file.width, height: file.height, canReduce: true, fitted, question: { zh: `“${name}”有 ${file.width} x ${file.height} 像素，超过 1024 x 1024。\n是否保持宽高比，按面积平均缩小为 ${fitted.width} x ${fitted.height} 像素后打开？`, en: `"${name}" has ${file.width} x ${file.height} pixels, more than 1024 x 1024.\nReduce it to ${fitted.width} x ${fitted.height} pixels, keeping its shape, and open it?` } }, message: { zh: "图像太大", en: "picture too large" }, state: JSON.parse(this.state()) });
      }
      return this.record("open", `open ${path}${fit === "shrink" ? " fit=shrink" : ""}`, () => {
        this.upper = { width: Math.min(file.width, 1024), height: Math.min(file.height, 1024), rgba: file.rgba, name: path.slice(1) };
        if (file.width > 1024 || file.height > 1024) this.upper.rgba = gradient(this.upper.width, this.upper.height, 7);
      });
    }
    forgetFile(name) {
      this.files.delete(name);
    }
    save(name) {
      const path = name.startsWith("/") ? name : `/${name}`;
      const bytes = new Uint8Array(54 + this.lower.width * this.lower.height * 3);
      bytes[0] = 0x42;
      bytes[1] = 0x4d;
      this.files.set(path, { bytes });
      return this.answer("save", `save ${path}`, { files: [path] });
    }
    readFile(path) {
      return this.files.get(path)?.bytes ?? null;
    }
    picture(box) {
      return (box === "upper" ? this.upper : this.lower).rgba.slice();
    }
    channelValues(box) {
      const p = box === "upper" ? this.upper : this.lower;
      const values = new Int32Array(p.width * p.height * 3);
      for (let i = 0, j = 0; i < p.rgba.length; i += 4) for (let k = 0; k < 3; ++k) values[j++] = p.rgba[i + k];
      return values;
    }
    pixelReadout(box, x, y) {
      const p = box === "upper" ? this.upper : this.lower;
      if (x < 0 || y < 0 || x >= p.width || y >= p.height) return "{}";
      const i = 4 * (y * p.width + x);
      return JSON.stringify({ x, y, values: [p.rgba[i], p.rgba[i + 1], p.rgba[i + 2]] });
    }
    magnifier(box, x, y, columns, rows) {
      const cells = (p) =>
        Array.from({ length: rows }, (_, j) =>
          Array.from({ length: columns }, (_, i) => {
            const px = x - (columns >> 1) + i;
            const py = y - (rows >> 1) + j;
            if (px < 0 || py < 0 || px >= p.width || py >= p.height) return null;
            const k = 4 * (py * p.width + px);
            const rgb = [p.rgba[k], p.rgba[k + 1], p.rgba[k + 2]];
            return { rgb, values: rgb };
          }),
        );
      return JSON.stringify({ upper: cells(this.upper), lower: cells(this.lower) });
    }
    spectrumView(options) {
      if (!this.flags.fft) return JSON.stringify({ shown: false, reason: "noSpectrum", kept: { w: 0, h: 0 }, now: { w: 256, h: 256 } });
      const o = JSON.parse(options);
      const scale = o.zoom > 0 ? o.zoom : Math.max(1 / 64, Math.min(o.fitWidth / 256, o.fitHeight / 256));
      return JSON.stringify({ shown: true, width: 256, height: 256, channels: o.channel === "rgb" ? 3 : 1, low: [0, 0, 0], high: [9.5, 9.1, 8.7], centred: o.centre, scale, kind: "spectrum" });
    }
    spectrumViewPicture() {
      return gradient(256, 256, 200);
    }
    spectrumReadout(options, x, y) {
      return JSON.stringify({ u: x, v: y, cornerDistance: Math.hypot(x, y), centredDistance: Math.hypot(128 - x, 128 - y), channels: [0, 1, 2].map((c) => ({ channel: c, re: 1.5 * x, im: -y, magnitude: 3, phaseDegrees: -45 })) });
    }
    transferView(command, params) {
      const p = JSON.parse(params);
      const largest = 362.03867196751236;
      const curve = Array.from({ length: 129 }, (_, i) => [(largest * i) / 128, (largest * i) / 128 < (p.d0 ?? 30) ? 1 : 0]);
      const curves = command === "frequency-filter" ? [curve] : [curve, curve.map(([d, h]) => [d, 1 - h]), curve];
      return JSON.stringify({ largest, curves, markers: [p.d0 ?? 90, p.d1 ?? 270], zones: { nearLimit: 90.5, farLimit: 271.5 } });
    }
    transferPicture() {
      return gradient(256, 256, 100);
    }
    histogram(which) {
      const fill = () => Object.fromEntries(["red", "green", "blue"].map((c, k) => [c, Array.from({ length: 256 }, (_, v) => Math.abs(Math.sin((v + k * 30) / 40)) / 256)]));
      this.fills.original.push(fill());
      if (which === "processed") this.fills.processed.push(fill());
      return this.histograms();
    }
    histograms() {
      return JSON.stringify(this.fills);
    }
    fillGrids(kind) {
      this.fillSize = kind === "spatial" ? { columns: 1025, rows: 1025 } : { columns: 257, rows: 257 };
      return JSON.stringify({ upper: this.fillSize, lower: this.fillSize });
    }
    gridCells(page, channel, r0, r1, c0, c1) {
      const rows = [];
      for (let r = r0; r <= r1; ++r) {
        const row = [];
        for (let c = c0; c <= c1; ++c) row.push(r === 0 || c === 0 ? String(r + c) : String((r * 7 + c * 3 + channel) & 255));
        rows.push(row);
      }
      return JSON.stringify(rows);
    }
    dialog(command) {
      if (!this.controls[command]) {
        const declaration = commands.find((c) => c.name === command);
        const values = Object.fromEntries(declaration.parameters.map((p) => [p.name, p.default]));
        this.controls[command] = values;
      }
      return this.dialogAnswer(command);
    }
    dialogAnswer(command) {
      const values = this.controls[command];
      const declaration = commands.find((c) => c.name === command);
      const controls = dialogs[command].map(([name, parameter, kind]) => {
        const p = declaration.parameters.find((q) => q.name === parameter);
        if (kind === "spin") return { name, parameter, kind, text: String(values[parameter]), value: values[parameter], min: p.min, max: p.max };
        const index = parameter === "method" ? values[parameter] - 1 : values[parameter];
        return { name, parameter, kind, index, items: parameter === "method" ? 5 : p.choices.length };
      });
      const params = Object.fromEntries(declaration.parameters.map((p) => [p.name, p.kind === "choice" ? p.choices[values[p.name]] : values[p.name]]));
      return JSON.stringify({ command, controls, params });
    }
    control(command, name) {
      return dialogs[command].find(([n]) => n === name);
    }
    dialogType(command, name, text) {
      const [, parameter] = this.control(command, name);
      const value = Number.parseInt(text, 10);
      this.controls[command][parameter] = Number.isNaN(value) ? 0 : value;
      if (command === "linear" && parameter === "a" && this.controls.linear.b < value) this.controls.linear.b = value;
      return this.dialogAnswer(command);
    }
    dialogStep(command, name, steps) {
      const [, parameter] = this.control(command, name);
      this.controls[command][parameter] += steps;
      return this.dialogAnswer(command);
    }
    dialogChoose(command, name, index) {
      const [, parameter] = this.control(command, name);
      this.controls[command][parameter] = parameter === "method" ? index + 1 : index;
      return this.dialogAnswer(command);
    }
    dialogConfirm(command) {
      const params = JSON.parse(this.dialogAnswer(command)).params;
      return this.runCommand(command, JSON.stringify(params), "");
    }
    beginScript(text, name) {
      this.script = { lines: text.split("\n").map((l) => l.replace(/#.*/, "").trim()).filter(Boolean), index: 0, name };
      return this.scriptAnswer(null);
    }
    scriptAnswer(answer) {
      const s = this.script;
      const done = s.index >= s.lines.length || (answer && !answer.ok);
      return JSON.stringify({ ok: !answer || answer.ok, done, index: s.index, count: s.lines.length, line: s.lines[s.index] ?? "", command: (s.lines[s.index] ?? "").split(" ")[0], notes: [], answer, state: JSON.parse(this.state()) });
    }
    stepScript() {
      const line = this.script.lines[this.script.index++];
      const words = line.split(/\s+/);
      const answer = JSON.parse(words[0] === "open" ? this.open(words[1], "no") : this.run(line));
      return this.scriptAnswer(answer);
    }
    cancelScript() {
      const s = this.script;
      const message = { zh: `脚本“${s.name}”已停止。`, en: `The script "${s.name}" stopped.` };
      s.index = s.lines.length;
      return JSON.stringify({ ok: true, done: true, index: s.index, count: s.lines.length, message, notes: [], state: JSON.parse(this.state()) });
    }
    delete() {}
  }

  scope.createDipwbEngine = async () => ({ Session });
})(globalThis);
