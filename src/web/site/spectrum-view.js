// The spectrum view: the kept FFT spectrum or the DCT / Walsh coefficients
// as a picture (quantity, centring, channel, zoom), each channel's range, and
// the numbers under the mouse. The session computes the picture; this window
// draws it scaled, nearest neighbour.

import { tr, arg, onLanguage } from "./i18n.js";
import { PageWindow, download } from "./ui.js";
import { formatG } from "./format.js";

const MaxZoom = 16;

function select(name, count) {
  const box = document.createElement("select");
  box.dataset.name = name;
  for (let i = 0; i < count; ++i) box.append(document.createElement("option"));
  return box;
}

export class SpectrumView {
  constructor(app) {
    this.app = app;
    this.window = new PageWindow({ name: "SpectrumView", width: 640, height: 560, className: "layout-window" });
    const body = this.window.body;
    body.classList.add("column");
    this.sourceBox = select("SourceBox", 2);
    this.quantityBox = select("QuantityBox", 5);
    const centred = document.createElement("label");
    centred.className = "inline-check";
    this.centredBox = document.createElement("input");
    this.centredBox.type = "checkbox";
    this.centredBox.checked = true;
    this.centredBox.dataset.name = "CentredBox";
    this.centredText = document.createElement("span");
    centred.append(this.centredBox, this.centredText);
    this.channelBox = select("ChannelBox", 4);
    this.channelBox.selectedIndex = 3;
    this.zoomBox = select("ZoomBox", MaxZoom + 1);
    for (let zoom = 1; zoom <= MaxZoom; ++zoom) this.zoomBox.options[zoom].textContent = `${zoom}:1`;
    this.saveButton = document.createElement("button");
    this.saveButton.type = "button";
    this.saveButton.className = "push flow-button";
    this.saveButton.dataset.name = "SaveButton";
    const controls = document.createElement("div");
    controls.className = "row";
    controls.append(this.sourceBox, this.quantityBox, centred, this.channelBox, this.zoomBox, this.saveButton);
    this.stateLabel = document.createElement("div");
    this.stateLabel.dataset.name = "StateLabel";
    this.scroll = document.createElement("div");
    this.scroll.className = "view-scroll";
    this.canvas = document.createElement("canvas");
    this.canvas.dataset.name = "Canvas";
    this.canvas.className = "pixelated";
    this.scroll.append(this.canvas);
    const bar = document.createElement("div");
    bar.className = "colour-bar";
    this.rangeLabel = document.createElement("div");
    this.rangeLabel.className = "range-label";
    this.rangeLabel.dataset.name = "RangeLabel";
    const picture = document.createElement("div");
    picture.className = "row grow";
    picture.append(this.scroll, bar, this.rangeLabel);
    this.readoutLabel = document.createElement("div");
    this.readoutLabel.className = "readout";
    this.readoutLabel.dataset.name = "ReadoutLabel";
    body.append(controls, this.stateLabel, picture, this.readoutLabel);

    for (const box of [this.sourceBox, this.quantityBox, this.channelBox, this.zoomBox]) box.addEventListener("change", () => this.refresh());
    this.centredBox.addEventListener("change", () => this.refresh());
    this.saveButton.addEventListener("click", () => this.save());
    this.canvas.addEventListener("mousemove", (event) => this.hover(event));
    this.scroll.addEventListener(
      "wheel",
      (event) => {
        event.preventDefault();
        this.zoomAbout(event, event.deltaY < 0 ? 1 : -1);
      },
      { passive: false },
    );
    new ResizeObserver(() => {
      if (this.window.visible && this.zoomBox.selectedIndex === 0) this.refresh();
    }).observe(this.scroll);
    onLanguage(() => this.retranslate());
  }

  retranslate() {
    const set = (box, texts) => texts.forEach((text, i) => (box.options[i].textContent = text));
    set(this.sourceBox, [tr("FrequencyViewWindow", "FFT 频谱"), tr("FrequencyViewWindow", "DCT / Walsh 系数")]);
    set(this.quantityBox, [
      tr("FrequencyViewWindow", "对数幅度 ln(1+|F|)"),
      tr("FrequencyViewWindow", "幅度 |F|"),
      tr("FrequencyViewWindow", "相位"),
      tr("FrequencyViewWindow", "实部"),
      tr("FrequencyViewWindow", "虚部"),
    ]);
    set(this.channelBox, [tr("FrequencyViewWindow", "红"), tr("FrequencyViewWindow", "绿"), tr("FrequencyViewWindow", "蓝"), tr("FrequencyViewWindow", "三通道")]);
    this.zoomBox.options[0].textContent = tr("FrequencyViewWindow", "适应窗口");
    this.centredText.textContent = tr("FrequencyViewWindow", "居中");
    this.saveButton.textContent = tr("FrequencyViewWindow", "保存视图…");
    if (this.window.visible) this.refresh();
    else this.window.setTitle(tr("FrequencyViewWindow", "频谱视图"));
  }

  // The words of `export view`'s parameters, as the declarations give them.
  options() {
    const words = (parameter) => this.app.choiceWords("export view", parameter);
    return {
      quantity: words("quantity")[this.quantityBox.selectedIndex],
      centre: this.centredBox.checked,
      channel: words("channel")[this.channelBox.selectedIndex],
      of: words("of")[this.sourceBox.selectedIndex],
      zoom: this.zoomBox.selectedIndex,
      fitWidth: Math.max(1, this.scroll.clientWidth - 2),
      fitHeight: Math.max(1, this.scroll.clientHeight - 2),
    };
  }

  show() {
    this.window.show();
    this.refresh();
  }

  async refresh() {
    if (!this.window.visible) return;
    const coefficients = this.sourceBox.selectedIndex === 1;
    this.centredBox.disabled = coefficients;
    const options = this.options();
    const text = JSON.stringify(options);
    const view = await this.app.engine.quiet("spectrumView", text);
    this.view = view;
    this.saveButton.disabled = !view.shown;
    if (!view.shown) {
      this.canvas.width = 0;
      this.canvas.height = 0;
      this.stateLabel.textContent = this.reasonText(view);
      this.window.setTitle(tr("FrequencyViewWindow", "频谱视图"));
      this.rangeLabel.textContent = "";
      this.readoutLabel.textContent = "";
      this.readoutPixel = null;
      return;
    }
    const rgba = await this.app.engine.quiet("spectrumViewPicture", text);
    this.picture = { width: view.width, height: view.height, rgba };
    const image = new ImageData(new Uint8ClampedArray(rgba.buffer, rgba.byteOffset, rgba.byteLength), view.width, view.height);
    this.canvas.width = view.width;
    this.canvas.height = view.height;
    this.canvas.getContext("2d").putImageData(image, 0, 0);
    this.canvas.style.width = `${Math.max(1, Math.ceil(view.width * view.scale))}px`;
    this.canvas.style.height = `${Math.max(1, Math.ceil(view.height * view.scale))}px`;
    const kind =
      view.kind === "dct" ? tr("FrequencyViewWindow", "DCT 系数") : view.kind === "walsh" ? tr("FrequencyViewWindow", "Walsh 系数") : tr("FrequencyViewWindow", "FFT 频谱");
    const order = view.centred ? tr("FrequencyViewWindow", "居中：(0, 0) 在中间") : tr("FrequencyViewWindow", "按存储顺序：(0, 0) 在左上角");
    this.stateLabel.textContent = kind + arg(tr("FrequencyViewWindow", "，%1 × %2，"), view.width, view.height) + order;
    this.window.setTitle(`${tr("FrequencyViewWindow", "频谱视图")} — ${view.centred ? tr("FrequencyViewWindow", "居中") : tr("FrequencyViewWindow", "按存储顺序")}`);
    const names = [tr("FrequencyViewWindow", "红"), tr("FrequencyViewWindow", "绿"), tr("FrequencyViewWindow", "蓝")];
    const single = this.channelBox.selectedIndex;
    this.rangeLabel.textContent = view.low
      .map((low, k) => arg(tr("FrequencyViewWindow", "%1\n上端 %2\n下端 %3"), view.channels === 3 ? names[k] : names[single], formatG(view.high[k]), formatG(low)))
      .join("\n\n");
    if (this.readoutPixel && !(this.readoutPixel.x < view.width && this.readoutPixel.y < view.height)) this.readoutPixel = null;
    this.readoutLabel.textContent = this.readoutPixel ? await this.readoutText(this.readoutPixel) : "";
  }

  reasonText(view) {
    if (view.reason === "noCoefficients") return tr("FrequencyViewWindow", "没有系数：请先进行 DCT 或 Walsh 变换（之后未执行其他操作）。");
    if (view.reason === "noSpectrum") return tr("FrequencyViewWindow", "没有频谱：请先进行 FFT。");
    return arg(
      tr("FrequencyViewWindow", "保存的频谱属于先前的图像（%1 × %2 块），当前图像的块是 %3 × %4：请重新进行 FFT。"),
      view.kept.w,
      view.kept.h,
      view.now.w,
      view.now.h,
    );
  }

  pixelAt(event) {
    if (!this.view?.shown) return null;
    const rect = this.canvas.getBoundingClientRect();
    const x = Math.floor((event.clientX - rect.left) / this.view.scale);
    const y = Math.floor((event.clientY - rect.top) / this.view.scale);
    if (x < 0 || y < 0 || x >= this.view.width || y >= this.view.height) return null;
    return { x, y };
  }

  async hover(event) {
    const pixel = this.pixelAt(event);
    if (!pixel) return;
    this.readoutPixel = pixel;
    this.readoutLabel.textContent = await this.readoutText(pixel);
  }

  async readoutText({ x, y }) {
    const r = await this.app.engine.quiet("spectrumReadout", JSON.stringify(this.options()), x, y);
    const names = [tr("FrequencyViewWindow", "红"), tr("FrequencyViewWindow", "绿"), tr("FrequencyViewWindow", "蓝")];
    const lines = [];
    const spectrum = this.sourceBox.selectedIndex === 0;
    lines.push(
      spectrum
        ? arg(tr("FrequencyViewWindow", "u = %1, v = %2, D 自角点 = %3, D 自中心 = %4"), r.u, r.v, formatG(r.cornerDistance), formatG(r.centredDistance))
        : arg(tr("FrequencyViewWindow", "u = %1, v = %2, D = %3"), r.u, r.v, formatG(r.cornerDistance)),
    );
    for (const c of r.channels ?? []) {
      const index = typeof c.channel === "number" ? c.channel : ["red", "green", "blue"].indexOf(c.channel);
      lines.push(
        arg(tr("FrequencyViewWindow", "%1：实部 %2，虚部 %3，|F| %4，相位 %5°"), names[index], formatG(c.re), formatG(c.im), formatG(c.magnitude), formatG(c.phaseDegrees)),
      );
    }
    return lines.join("\n");
  }

  // The entry under the mouse stays under it.
  zoomAbout(event, steps) {
    if (!this.view?.shown) return;
    const before = this.view.scale;
    const rect = this.canvas.getBoundingClientRect();
    const entry = { x: (event.clientX - rect.left) / before, y: (event.clientY - rect.top) / before };
    const onScreen = { x: event.clientX - this.scroll.getBoundingClientRect().left, y: event.clientY - this.scroll.getBoundingClientRect().top };
    let zoom = this.zoomBox.selectedIndex === 0 ? Math.max(1, Math.floor(before)) : this.zoomBox.selectedIndex;
    zoom = Math.min(MaxZoom, Math.max(1, zoom + steps));
    this.zoomBox.selectedIndex = zoom;
    this.refresh().then(() => {
      this.scroll.scrollLeft = entry.x * zoom - onScreen.x;
      this.scroll.scrollTop = entry.y * zoom - onScreen.y;
    });
  }

  async save() {
    if (!this.picture) return;
    const { width, height, rgba } = this.picture;
    const png = await this.app.engine.call("encodeRgbaPng", width, height, rgba.slice().buffer);
    download("spectrum-view.png", png, "image/png");
  }
}
