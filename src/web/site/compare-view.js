// The compare view: the source and the result side by side (one above the
// other in a tall window), optionally a third pane with the difference or the
// spectrum, zoom and pan linked across the panes, a crosshair at the same
// pixel in each, the readout of every pane under the cursor, the captions the
// session's record gives and both pictures' histograms. Every number comes
// from the session; this window only lays out and paints what it answers.

import { tr, arg, onLanguage } from "./i18n.js";
import { PageWindow, element } from "./ui.js";
import { formatG } from "./format.js";
import { Tools, measuredPicture, paintSelection, selectionIn } from "./selection-tools.js";

const PresentationKey = "dipwb.compare.presentation";
const Thirds = ["none", "difference", "spectrum"];
// A press that moves less than this is a click (the explanation), not a drag.
const ClickSlop = 4;

function zoomName(zoom) {
  return zoom < 1 ? `1:${Math.round(1 / zoom)}` : `${Math.round(zoom)}:1`;
}

// The next of the steps above (steps > 0) or below a zoom that may lie
// between two (a fitted one), within the steps' range.
export function steppedZoom(zoomSteps, zoom, steps) {
  const near = (a, b) => Math.abs(a - b) <= 1e-9 * b;
  let index;
  if (steps > 0) {
    index = zoomSteps.findIndex((step) => step > zoom && !near(step, zoom));
    if (index < 0) return zoomSteps[zoomSteps.length - 1];
    index += steps - 1;
  } else {
    index = zoomSteps.findLastIndex((step) => step < zoom && !near(step, zoom));
    if (index < 0) return zoomSteps[0];
    index += steps + 1;
  }
  return zoomSteps[Math.max(0, Math.min(zoomSteps.length - 1, index))];
}

// One pane: its caption, a canvas the size of the pane, the picture as a
// bitmap the canvas draws from, and where it draws it.
class ComparePane {
  constructor(name, onEvent) {
    this.column = element("div", "compare-column", `${name}Column`);
    this.caption = element("div", "compare-caption", `${name}Caption`);
    this.holder = element("div", "compare-pane");
    this.canvas = element("canvas", "", `${name}Pane`);
    this.holder.append(this.canvas);
    this.column.append(this.caption, this.holder);
    this.picture = null; // {width, height, bitmap}
    this.scale = { x: 1, y: 1 }; // a pane point is a source point times these
    this.frame = { originX: 0, originY: 0, zoom: 1 };
    this.crosshair = null;
    this.selection = null; // the shape in this pane's pixels
    onEvent(this);
  }

  get width() {
    return this.holder.clientWidth;
  }

  get height() {
    return this.holder.clientHeight;
  }

  setCaption(text) {
    this.caption.textContent = text;
    this.caption.title = text;
  }

  async setPicture(width, height, rgba) {
    this.picture?.bitmap.close?.();
    if (!width || !height || !rgba) {
      this.picture = null;
      return;
    }
    const image = new ImageData(new Uint8ClampedArray(rgba.buffer, rgba.byteOffset, rgba.byteLength), width, height);
    this.picture = { width, height, bitmap: await createImageBitmap(image) };
  }

  pixelAt(offsetX, offsetY) {
    const point = this.pointAt(offsetX, offsetY);
    if (!point || point.x < 0 || point.y < 0 || point.x >= this.picture.width || point.y >= this.picture.height) return null;
    return point;
  }

  // The pixel under a pane point, on the picture or beyond its edge (a
  // shape dragged past the edge is clipped by the engine, which says so).
  pointAt(offsetX, offsetY) {
    if (!this.picture) return null;
    return { x: Math.floor((offsetX - this.frame.originX) / this.frame.zoom), y: Math.floor((offsetY - this.frame.originY) / this.frame.zoom) };
  }

  // Only the picture's pixels that show in the pane are drawn, each a block
  // of zoom x zoom screen pixels, never smoothed.
  paint(background) {
    const ratio = window.devicePixelRatio || 1;
    const width = this.width;
    const height = this.height;
    const deviceWidth = Math.max(1, Math.round(width * ratio));
    const deviceHeight = Math.max(1, Math.round(height * ratio));
    if (this.canvas.width !== deviceWidth || this.canvas.height !== deviceHeight) {
      this.canvas.width = deviceWidth;
      this.canvas.height = deviceHeight;
      this.canvas.style.width = `${width}px`;
      this.canvas.style.height = `${height}px`;
    }
    const context = this.canvas.getContext("2d");
    context.setTransform(ratio, 0, 0, ratio, 0, 0);
    context.fillStyle = background;
    context.fillRect(0, 0, width, height);
    if (!this.picture) return;
    const { originX, originY, zoom } = this.frame;
    const { width: w, height: h } = this.picture;
    const left = Math.max(0, Math.floor(-originX / zoom));
    const top = Math.max(0, Math.floor(-originY / zoom));
    const right = Math.min(w, Math.ceil((width - originX) / zoom));
    const bottom = Math.min(h, Math.ceil((height - originY) / zoom));
    if (right <= left || bottom <= top) return;
    context.imageSmoothingEnabled = false;
    context.drawImage(this.picture.bitmap, left, top, right - left, bottom - top, originX + left * zoom, originY + top * zoom, (right - left) * zoom, (bottom - top) * zoom);
    if (this.crosshair) {
      const x = originX + (this.crosshair.x + 0.5) * zoom;
      const y = originY + (this.crosshair.y + 0.5) * zoom;
      context.lineWidth = 1;
      // Dark under light, so the lines show on any picture.
      for (const [colour, offset] of [
        ["rgba(0, 0, 0, 0.8)", 1],
        ["rgba(255, 255, 0, 0.95)", 0],
      ]) {
        context.strokeStyle = colour;
        context.beginPath();
        context.moveTo(0, y + offset);
        context.lineTo(width, y + offset);
        context.moveTo(x + offset, 0);
        context.lineTo(x + offset, height);
        context.stroke();
        if (zoom >= 4) context.strokeRect(originX + this.crosshair.x * zoom + offset, originY + this.crosshair.y * zoom + offset, zoom, zoom);
      }
    }
    if (this.selection) paintSelection(context, this.selection, this.frame);
  }
}

export class CompareView {
  constructor(app, { onExplain, onSelection = () => {}, onCrop = () => {} }) {
    this.app = app;
    this.onCrop = onCrop;
    this.onExplain = onExplain;
    this.onSelection = onSelection;
    this.window = new PageWindow({ name: "CompareView", width: 960, height: 680, className: "layout-window compare-window" });
    const body = this.window.body;
    body.classList.add("column");

    this.thirdCaption = element("span");
    this.thirdBox = element("select", "", "ThirdBox");
    for (let i = 0; i < Thirds.length; ++i) this.thirdBox.append(document.createElement("option"));
    const centred = element("label", "inline-check");
    this.centredBox = element("input", "", "CentredBox");
    this.centredBox.type = "checkbox";
    this.centredBox.checked = true;
    this.centredText = element("span");
    centred.append(this.centredBox, this.centredText);
    this.centredLabel = centred;
    this.zoomCaption = element("span");
    this.zoomBox = element("select", "", "ZoomBox");
    this.oneToOne = element("button", "push flow-button", "OneToOneButton");
    this.oneToOne.type = "button";
    this.oneToOne.textContent = "1:1";
    const presentation = element("label", "inline-check");
    this.presentationBox = element("input", "", "PresentationBox");
    this.presentationBox.type = "checkbox";
    this.presentationText = element("span");
    presentation.append(this.presentationBox, this.presentationText);
    this.maximiseButton = element("button", "push flow-button", "MaximiseButton");
    this.maximiseButton.type = "button";
    this.fullScreenButton = element("button", "push flow-button", "FullScreenButton");
    this.fullScreenButton.type = "button";
    const controls = element("div", "row");
    controls.append(this.thirdCaption, this.thirdBox, centred, this.zoomCaption, this.zoomBox, this.oneToOne, presentation, this.maximiseButton, this.fullScreenButton);
    this.toolCaption = element("span");
    this.toolBox = element("select", "", "ToolBox");
    for (let i = 0; i < Tools.length; ++i) this.toolBox.append(document.createElement("option"));
    this.clearButton = element("button", "push flow-button", "ClearSelectionButton");
    this.clearButton.type = "button";
    this.cropButton = element("button", "push flow-button", "CropButton");
    this.cropButton.type = "button";
    this.cropButton.disabled = true;
    this.selectionLabel = element("span", "compare-selection", "SelectionLabel");
    const tools = element("div", "row");
    tools.append(this.toolCaption, this.toolBox, this.clearButton, this.cropButton, this.selectionLabel);

    this.panesBox = element("div", "compare-panes");
    this.panes = {};
    for (const name of ["Source", "Result", "Third"]) {
      const pane = new ComparePane(name, (p) => this.listen(p));
      pane.key = name.toLowerCase();
      this.panes[pane.key] = pane;
      this.panesBox.append(pane.column);
    }
    this.linkNote = element("div", "note", "LinkNote");
    this.readoutLabel = element("div", "readout compare-readout", "ReadoutLabel");
    // MSE, PSNR and SSIM of the result against the source, as the engine measures them.
    this.distanceTable = element("table", "compare-distance", "DistanceTable");
    const histograms = element("div", "compare-histograms");
    this.histogramCaptions = [element("div", "", "SourceHistogramCaption"), element("div", "", "ResultHistogramCaption")];
    this.histogramCanvases = [element("canvas", "histogram-bars", "SourceHistogram"), element("canvas", "histogram-bars", "ResultHistogram")];
    for (let k = 0; k < 2; ++k) {
      const column = element("div", "column");
      column.append(this.histogramCaptions[k], this.histogramCanvases[k]);
      histograms.append(column);
    }
    body.append(controls, tools, this.panesBox, this.linkNote, this.readoutLabel, this.distanceTable, histograms);

    this.view = null;
    this.zoom = 1;
    this.fitted = true;
    this.centre = { x: 0, y: 0 };
    this.hovered = null; // {pane, x, y}
    this.readout = null;
    this.difference = null;
    this.spectrum = null;
    // {tool, of: "source"|"result", from, to}: pixels of the picture `of`.
    this.selection = null;

    this.toolBox.addEventListener("change", () => this.window.element.focus({ preventScroll: true }));
    this.clearButton.addEventListener("click", () => this.setSelection(null));
    this.cropButton.addEventListener("click", () => this.selection?.tool === "rectangle" && this.onCrop(this.selectionOf("source")));
    this.thirdBox.addEventListener("change", () => this.refreshThird().then(() => this.layout()));
    this.centredBox.addEventListener("change", () => this.refreshThird().then(() => this.layout()));
    this.zoomBox.addEventListener("change", () => (this.zoomBox.selectedIndex === 0 ? this.fit() : this.setZoom(this.view.zoomSteps[this.zoomBox.selectedIndex - 1])));
    this.oneToOne.addEventListener("click", () => this.setZoom(1));
    this.presentationBox.addEventListener("change", () => this.setPresentation(this.presentationBox.checked));
    this.maximiseButton.addEventListener("click", () => this.toggleMaximised());
    this.fullScreenButton.addEventListener("click", () => this.toggleFullScreen());
    // Focusable, so that the keys work after a click in a pane.
    this.window.element.tabIndex = -1;
    this.window.element.addEventListener("keydown", (event) => this.key(event));
    document.addEventListener("fullscreenchange", () => this.layout());
    new ResizeObserver(() => this.window.visible && this.layout()).observe(body);
    let presentationOn = false;
    try {
      presentationOn = localStorage.getItem(PresentationKey) === "true";
    } catch {
      // Without storage the setting starts off each time.
    }
    this.presentationBox.checked = presentationOn;
    this.applyPresentation(presentationOn);
    onLanguage(() => this.retranslate());
  }

  get visible() {
    return this.window.visible;
  }

  retranslate() {
    this.window.setTitle(tr("CompareWindow", "对比视图"));
    this.thirdCaption.textContent = tr("CompareWindow", "第三窗格");
    [tr("CompareWindow", "无"), tr("CompareWindow", "差值"), tr("CompareWindow", "频谱")].forEach((text, i) => (this.thirdBox.options[i].textContent = text));
    this.centredText.textContent = tr("CompareWindow", "居中");
    this.zoomCaption.textContent = tr("CompareWindow", "缩放");
    this.zoomBox.title = tr("CompareWindow", "Ctrl + 滚轮、+ 和 − 缩放；拖动平移");
    if (this.zoomBox.options.length) this.zoomBox.options[0].textContent = tr("CompareWindow", "适应窗口");
    this.presentationText.textContent = tr("CompareWindow", "演示模式（大字、深色背景）");
    this.fullScreenButton.textContent = tr("CompareWindow", "全屏");
    this.maximiseButton.textContent = this.window.element.classList.contains("maximised") ? tr("WebPage", "还原") : tr("WebPage", "最大化");
    this.linkNote.textContent = tr("CompareWindow", "结果由缩放得到：各窗格按相对位置对应，十字线标在结果像素取自的原图像素上；各图仍以相同倍数、正方形像素显示。");
    this.histogramCaptions[0].textContent = tr("CompareWindow", "原图直方图");
    this.histogramCaptions[1].textContent = tr("CompareWindow", "结果直方图");
    this.toolCaption.textContent = tr("WebPage", "工具");
    [tr("WebPage", "平移 / 读数"), tr("WebPage", "直线"), tr("WebPage", "矩形"), tr("WebPage", "椭圆")].forEach((text, i) => (this.toolBox.options[i].textContent = text));
    this.toolBox.title = tr("WebPage", "在任一窗格中拖动，画出直线、矩形或椭圆；各窗格在相同的图像位置显示它");
    this.clearButton.textContent = tr("WebPage", "清除选区");
    this.cropButton.textContent = tr("WebPage", "裁剪为原图");
    this.cropButton.title = tr("WebPage", "矩形选区在原图中的部分成为新的原图（可撤销）");
    this.writeSelection();
    if (this.view) {
      this.writeCaptions();
      this.writeReadout();
      this.writeDistance();
    }
  }

  show() {
    this.window.show();
    return this.refresh();
  }

  third() {
    return Thirds[this.thirdBox.selectedIndex] ?? "none";
  }

  tool() {
    return Tools[this.toolBox.selectedIndex] ?? "pan";
  }

  setTool(tool) {
    this.toolBox.selectedIndex = Math.max(0, Tools.indexOf(tool));
  }

  // The shape in the pixels of one picture ("source" or "result").
  selectionOf(picture) {
    if (!this.selection) return null;
    const scale = (key) => this.panes[key].scale;
    return { ...selectionIn(this.selection, scale(this.selection.of), scale(picture)), of: picture };
  }

  // A new shape (or none): drawn in every pane, then told to whoever measures it.
  setSelection(selection, final = true) {
    this.selection = selection;
    this.placeSelection();
    this.repaint();
    this.writeSelection();
    if (final) this.onSelection(selection);
  }

  // Each pane gets the shape at its own picture's pixels; the spectrum has none.
  placeSelection() {
    for (const pane of Object.values(this.panes)) {
      const shows = this.selection && (pane.key !== "third" || this.third() === "difference");
      pane.selection = shows ? selectionIn(this.selection, this.panes[this.selection.of].scale, pane.scale) : null;
    }
    this.clearButton.disabled = !this.selection;
    this.cropButton.disabled = this.selection?.tool !== "rectangle";
  }

  writeSelection() {
    const s = this.selection;
    let text = "";
    if (s?.tool === "line") text = arg(tr("WebPage", "直线 (%1, %2) – (%3, %4)"), s.from.x, s.from.y, s.to.x, s.to.y);
    else if (s) {
      const x = Math.min(s.from.x, s.to.x);
      const y = Math.min(s.from.y, s.to.y);
      const w = Math.abs(s.to.x - s.from.x) + 1;
      const h = Math.abs(s.to.y - s.from.y) + 1;
      text = arg(s.tool === "rectangle" ? tr("WebPage", "矩形 (%1, %2) %3 × %4") : tr("WebPage", "椭圆 (%1, %2) %3 × %4"), x, y, w, h);
    }
    this.selectionLabel.textContent = text;
  }

  // After every command, undo, redo and script: the pictures, captions and
  // histograms again, the zoom and the place kept.
  async refresh() {
    if (!this.visible) return;
    const engine = this.app.engine;
    const view = await engine.quiet("compareView");
    const state = this.app.state;
    const empty = state.result.empty || !view.result.width || !view.result.height;
    const upper = view.source.width && view.source.height ? await engine.quiet("picture", "upper") : null;
    const lower = empty ? null : await engine.quiet("picture", "lower");
    if (this.zoomBox.options.length !== view.zoomSteps.length + 1) {
      this.zoomBox.replaceChildren(document.createElement("option"), ...view.zoomSteps.map((zoom) => Object.assign(document.createElement("option"), { textContent: zoomName(zoom) })));
      this.zoomBox.options[0].textContent = tr("CompareWindow", "适应窗口");
    }
    this.view = view;
    this.resultEmpty = empty;
    await this.panes.source.setPicture(view.source.width, view.source.height, upper);
    await this.panes.result.setPicture(view.result.width, view.result.height, lower);
    this.panes.result.scale = { x: view.link.scaleX, y: view.link.scaleY };
    this.distance = await engine.quiet("pictureDistance");
    this.writeDistance();
    await this.refreshThird(false);
    this.drawHistograms();
    this.writeCaptions();
    this.placeSelection();
    this.layout();
    await this.updateReadout();
  }

  async refreshThird(paint = true) {
    const third = this.third();
    const pane = this.panes.third;
    pane.column.hidden = third === "none";
    this.centredLabel.hidden = third !== "spectrum";
    this.difference = null;
    this.spectrum = null;
    if (third === "difference" && !this.resultEmpty) {
      const difference = await this.app.engine.quiet("compareDifference");
      this.difference = difference;
      await pane.setPicture(difference.width, difference.height, difference.pixels);
      pane.scale = { ...this.panes.result.scale };
    } else if (third === "spectrum") {
      // The coefficients while the result holds them, else the kept spectrum.
      for (const of of [1, 0]) {
        const options = this.spectrumOptions(of);
        const view = await this.app.engine.quiet("spectrumView", JSON.stringify(options));
        this.spectrum = { options, view };
        if (view.shown) break;
      }
      const { options, view } = this.spectrum;
      await pane.setPicture(view.width, view.height, view.shown ? await this.app.engine.quiet("spectrumViewPicture", JSON.stringify(options)) : null);
      pane.scale = { x: 1, y: 1 };
    } else {
      await pane.setPicture(0, 0, null);
    }
    this.placeSelection();
    if (paint) {
      this.writeCaptions();
      await this.updateReadout();
    }
  }

  spectrumOptions(of) {
    const words = (parameter) => this.app.choiceWords("export view", parameter);
    return { quantity: words("quantity")[0], centre: this.centredBox.checked, channel: words("channel")[3], of: words("of")[of], zoom: 1 };
  }

  writeCaptions() {
    const view = this.view;
    const { width: sw, height: sh } = view.source;
    const { width: rw, height: rh } = view.result;
    const origins = view.origins;
    let source;
    if (origins.source === "opened") source = arg(tr("CompareWindow", "原图：%1，%2 × %3"), origins.openedName, sw, sh);
    else if (origins.source === "takenOver")
      source = origins.takenOverLine
        ? arg(tr("CompareWindow", "原图：接收的结果（%1），%2 × %3"), origins.takenOverLine, sw, sh)
        : arg(tr("CompareWindow", "原图：接收的内置起始结果图像，%1 × %2"), sw, sh);
    else source = arg(tr("CompareWindow", "原图：内置起始图像，%1 × %2"), sw, sh);
    this.panes.source.setCaption(source);
    let result;
    if (origins.preview) result = arg(tr("CompareWindow", "预览：%1"), origins.resultLine);
    else if (!origins.resultLine) result = arg(tr("CompareWindow", "结果：内置起始图像，%1 × %2"), rw, rh);
    else if (this.resultEmpty) result = arg(tr("CompareWindow", "结果来自：%1（空图像）"), origins.resultLine);
    else if (origins.resultFromEarlierSource) result = arg(tr("CompareWindow", "结果来自：%1（之前的原图）"), origins.resultLine);
    else result = arg(tr("CompareWindow", "结果来自：%1"), origins.resultLine);
    this.panes.result.setCaption(result);
    let third = "";
    if (this.third() === "difference") {
      if (!this.difference) third = tr("CompareWindow", "差值：没有结果图像");
      else if (this.difference.largest === 0) third = tr("CompareWindow", "差值 |结果 − 原图|：两图处处相同");
      else third = arg(tr("CompareWindow", "差值 |结果 − 原图| × 255/%1（最大差值 %1）"), this.difference.largest);
    } else if (this.third() === "spectrum" && this.spectrum) {
      const v = this.spectrum.view;
      if (!v.shown) third = v.reason === "noSpectrum" || v.reason === "noCoefficients" ? tr("CompareWindow", "没有频谱：请先进行 FFT。") : tr("CompareWindow", "保存的频谱属于先前的图像：请重新进行 FFT。");
      else if (v.kind === "dct") third = arg(tr("CompareWindow", "DCT 系数 ln(1+|c|)，%1 × %2"), v.width, v.height);
      else if (v.kind === "walsh") third = arg(tr("CompareWindow", "Walsh 系数 ln(1+|c|)，%1 × %2"), v.width, v.height);
      else third = arg(v.centred ? tr("CompareWindow", "FFT 频谱 ln(1+|F|)，居中，%1 × %2") : tr("CompareWindow", "FFT 频谱 ln(1+|F|)，按存储顺序，%1 × %2"), v.width, v.height);
    }
    this.panes.third.setCaption(third);
    this.linkNote.hidden = view.link.rule !== "relative";
  }

  // Each channel's bars over 0..255, one strip a channel, replaced at every refresh.
  drawHistograms() {
    const sets = [this.view.histograms.source, this.view.histograms.result];
    const colours = ["#d23c3c", "#2f9e44", "#3b6fd8"];
    sets.forEach((counts, k) => {
      const canvas = this.histogramCanvases[k];
      const ratio = window.devicePixelRatio || 1;
      const width = canvas.clientWidth || 256;
      const height = canvas.clientHeight || 90;
      canvas.width = Math.round(width * ratio);
      canvas.height = Math.round(height * ratio);
      const context = canvas.getContext("2d");
      context.setTransform(ratio, 0, 0, ratio, 0, 0);
      context.clearRect(0, 0, width, height);
      canvas.dataset.total = counts ? String(counts.flat().reduce((a, b) => a + b, 0)) : "0";
      if (!counts) return;
      const strip = height / 3;
      counts.forEach((channel, c) => {
        const largest = Math.max(1, ...channel);
        context.fillStyle = colours[c];
        for (let v = 0; v < 256; ++v) {
          const bar = ((strip - 2) * channel[v]) / largest;
          context.fillRect((v * width) / 256, strip * (c + 1) - bar, Math.max(1, width / 256), bar);
        }
      });
    });
  }

  shownPanes() {
    return Object.values(this.panes).filter((pane) => !pane.column.hidden);
  }

  // The panes side by side, or one above the other in a window taller than
  // wide; then every pane's frame from the one zoom and centre.
  layout() {
    if (!this.visible || !this.view) return;
    const body = this.window.body;
    this.panesBox.classList.toggle("stacked", body.clientHeight > body.clientWidth);
    const panes = this.shownPanes();
    if (this.fitted) {
      let zoom = Infinity;
      for (const pane of panes)
        if (pane.picture) zoom = Math.min(zoom, pane.width / pane.picture.width, pane.height / pane.picture.height);
      const steps = this.view.zoomSteps;
      this.zoom = Number.isFinite(zoom) ? Math.max(steps[0], Math.min(steps[steps.length - 1], zoom)) : 1;
    }
    const ratio = window.devicePixelRatio || 1;
    for (const pane of panes) {
      const cx = this.fitted ? (pane.picture?.width ?? 0) / 2 : this.centre.x * pane.scale.x;
      const cy = this.fitted ? (pane.picture?.height ?? 0) / 2 : this.centre.y * pane.scale.y;
      // The origin on a whole device pixel, so every block has the same size.
      pane.frame = {
        originX: Math.round((pane.width / 2 - cx * this.zoom) * ratio) / ratio,
        originY: Math.round((pane.height / 2 - cy * this.zoom) * ratio) / ratio,
        zoom: this.zoom,
      };
    }
    const index = this.fitted ? 0 : this.view.zoomSteps.indexOf(this.zoom) + 1;
    this.zoomBox.selectedIndex = Math.max(0, index);
    this.repaint();
  }

  // What a zoom or pan costs: each pane draws its visible part again.
  repaint() {
    const started = performance.now();
    const background = this.presentationBox.checked ? "#1e1e1e" : "#d8d8d8";
    for (const pane of this.shownPanes()) pane.paint(background);
    this.lastRepaintMs = performance.now() - started;
  }

  // Leaving the fit, what the pane shows in its middle stays there.
  leaveFit(pane) {
    if (!this.fitted) return;
    this.fitted = false;
    const picture = pane.picture ?? { width: 0, height: 0 };
    this.centre = { x: picture.width / 2 / pane.scale.x, y: picture.height / 2 / pane.scale.y };
  }

  fit() {
    this.fitted = true;
    this.layout();
  }

  setZoom(zoom) {
    if (!this.view) return;
    this.leaveFit(this.panes.source);
    this.zoom = zoom;
    this.layout();
  }

  // The picture point under the cursor stays under it.
  zoomAbout(pane, offsetX, offsetY, steps) {
    if (!this.view) return;
    const x = (offsetX - pane.frame.originX) / pane.frame.zoom;
    const y = (offsetY - pane.frame.originY) / pane.frame.zoom;
    this.leaveFit(pane);
    this.zoom = steppedZoom(this.view.zoomSteps, this.zoom, steps);
    this.centre = { x: (x + (pane.width / 2 - offsetX) / this.zoom) / pane.scale.x, y: (y + (pane.height / 2 - offsetY) / this.zoom) / pane.scale.y };
    this.keepCentreOnPictures();
    this.layout();
  }

  panBy(pane, dx, dy) {
    if (!this.view) return;
    this.leaveFit(pane);
    this.centre = { x: this.centre.x - dx / this.zoom / pane.scale.x, y: this.centre.y - dy / this.zoom / pane.scale.y };
    this.keepCentreOnPictures();
    this.layout();
  }

  keepCentreOnPictures() {
    let right = this.view.source.width;
    let bottom = this.view.source.height;
    for (const pane of this.shownPanes())
      if (pane.picture) {
        right = Math.max(right, pane.picture.width / pane.scale.x);
        bottom = Math.max(bottom, pane.picture.height / pane.scale.y);
      }
    this.centre = { x: Math.min(Math.max(this.centre.x, 0), right), y: Math.min(Math.max(this.centre.y, 0), bottom) };
  }

  listen(pane) {
    const canvas = pane.canvas;
    let press = null;
    canvas.addEventListener("pointerdown", (event) => {
      if (event.button !== 0) return;
      canvas.setPointerCapture(event.pointerId);
      this.window.element.focus({ preventScroll: true });
      // A drawing tool draws on a picture of the pane's own (not the spectrum).
      const draws = this.tool() !== "pan" && pane.picture && (pane.key !== "third" || this.third() === "difference");
      const start = draws ? pane.pointAt(event.offsetX, event.offsetY) : null;
      press = { x: event.clientX, y: event.clientY, lastX: event.clientX, lastY: event.clientY, dragged: false, start, tool: this.tool() };
    });
    canvas.addEventListener("pointermove", (event) => {
      if (press) {
        if (Math.hypot(event.clientX - press.x, event.clientY - press.y) > ClickSlop) press.dragged = true;
        if (press.dragged && press.start) this.setSelection(this.dragged(pane, press, event), false);
        else if (press.dragged) this.panBy(pane, event.clientX - press.lastX, event.clientY - press.lastY);
        press.lastX = event.clientX;
        press.lastY = event.clientY;
      }
      this.hover(pane, event.offsetX, event.offsetY);
    });
    canvas.addEventListener("pointerup", (event) => {
      const clicked = press && !press.dragged;
      if (press?.dragged && press.start) this.setSelection(this.dragged(pane, press, event));
      press = null;
      if (!clicked || pane.key !== "result") return;
      const pixel = pane.pixelAt(event.offsetX, event.offsetY);
      if (pixel) this.onExplain(pixel);
    });
    canvas.addEventListener("pointercancel", () => (press = null));
    canvas.addEventListener(
      "wheel",
      (event) => {
        event.preventDefault();
        if (event.ctrlKey || event.metaKey) this.zoomAbout(pane, event.offsetX, event.offsetY, event.deltaY < 0 ? 1 : -1);
        else this.panBy(pane, -event.deltaX, -event.deltaY);
      },
      { passive: false },
    );
  }

  // The shape from the press to the pointer, in the pixels of the pane's picture.
  dragged(pane, press, event) {
    const to = pane.pointAt(event.offsetX, event.offsetY) ?? press.start;
    return { tool: press.tool, of: measuredPicture(pane.key), from: press.start, to };
  }

  key(event) {
    if (event.target instanceof HTMLSelectElement) return;
    const ctrl = event.ctrlKey || event.metaKey;
    let done = true;
    if (event.key === "+" || event.key === "=") this.zoomAbout(this.panes.source, this.panes.source.width / 2, this.panes.source.height / 2, 1);
    else if (event.key === "-") this.zoomAbout(this.panes.source, this.panes.source.width / 2, this.panes.source.height / 2, -1);
    else if (ctrl && event.key === "0") this.fit();
    else if (ctrl && event.key === "1") this.setZoom(1);
    else if (event.key === "F11") this.toggleFullScreen();
    else if (event.key === "Escape" && document.fullscreenElement === this.window.element) document.exitFullscreen();
    else if (event.key === "Delete" && this.selection) this.setSelection(null);
    else done = false;
    if (done) {
      event.preventDefault();
      event.stopPropagation();
    }
  }

  // The pixel under the cursor, in every pane: the session names it.
  hover(pane, offsetX, offsetY) {
    const pixel = pane.pixelAt(offsetX, offsetY);
    this.hovered = pixel ? { pane: pane.key, ...pixel } : null;
    this.updateReadout();
  }

  async updateReadout() {
    if (this.readingOut) {
      this.readoutDue = true;
      return;
    }
    this.readingOut = true;
    try {
      do {
        this.readoutDue = false;
        const hovered = this.hovered;
        if (!hovered || !this.view) {
          this.readout = null;
        } else {
          const third = this.third();
          const thirdPicture = this.panes.third.picture;
          const thirdWidth = third === "difference" ? -1 : third === "spectrum" && thirdPicture ? thirdPicture.width : 0;
          const thirdHeight = third === "spectrum" && thirdPicture ? thirdPicture.height : 0;
          const readout = await this.app.engine.quiet("compareReadout", hovered.pane, hovered.x, hovered.y, thirdWidth, thirdHeight);
          if (third === "spectrum" && readout.third && this.spectrum?.view.shown)
            readout.spectrum = await this.app.engine.quiet("spectrumReadout", JSON.stringify(this.spectrum.options), readout.third.x, readout.third.y);
          this.readout = readout;
        }
        for (const pane of Object.values(this.panes)) pane.crosshair = this.readout?.[pane.key] ?? null;
        this.repaint();
        this.writeReadout();
      } while (this.readoutDue);
    } finally {
      this.readingOut = false;
    }
  }

  writeReadout() {
    const r = this.readout;
    const line = (format, pixel, values) => arg(format, pixel.x, pixel.y, ...values);
    const lines = [
      r?.sourceRgb ? line(tr("CompareWindow", "原图 (%1, %2)  红 %3  绿 %4  蓝 %5"), r.source, r.sourceRgb) : tr("CompareWindow", "原图 —"),
      r?.resultRgb ? line(tr("CompareWindow", "结果 (%1, %2)  红 %3  绿 %4  蓝 %5"), r.result, r.resultRgb) : tr("CompareWindow", "结果 —"),
    ];
    const third = this.third();
    if (third === "difference") lines.push(r?.difference ? line(tr("CompareWindow", "差值 (%1, %2)  红 %3  绿 %4  蓝 %5"), r.third, r.difference) : tr("CompareWindow", "差值 —"));
    else if (third === "spectrum") {
      const s = r?.spectrum;
      lines.push(
        s?.channels
          ? arg(tr("CompareWindow", "频谱 (%1, %2)  u = %3, v = %4  |F| 红 %5  绿 %6  蓝 %7"), r.third.x, r.third.y, s.u, s.v, ...s.channels.map((c) => formatG(c.magnitude)))
          : tr("CompareWindow", "频谱 —"),
      );
    } else lines.push("");
    this.readoutLabel.textContent = lines.join("\n");
  }

  // One row per measure, one column per channel and the overall figure:
  // "∞" where the pictures agree, "-" where the measure is not defined.
  writeDistance() {
    const d = this.distance;
    const value = (text) => (text === null || text === undefined ? "-" : text === "inf" ? "∞" : text);
    const head = element("tr");
    for (const text of ["", tr("FrequencyViewWindow", "红"), tr("FrequencyViewWindow", "绿"), tr("FrequencyViewWindow", "蓝"), tr("WebPage", "总体")]) head.append(Object.assign(element("th"), { textContent: text }));
    const rows = [head];
    for (const [name, key] of [
      ["MSE", "mse"],
      ["PSNR (dB)", "psnr"],
      ["SSIM", "ssim"],
    ]) {
      const row = element("tr");
      row.dataset.name = key;
      row.append(Object.assign(element("th"), { textContent: name }));
      for (const figures of d ? [...d.channels, d.overall] : [{}, {}, {}, {}]) row.append(Object.assign(element("td"), { textContent: value(figures[`${key}Text`]) }));
      rows.push(row);
    }
    this.distanceTable.replaceChildren(...rows);
    this.distanceTable.title = tr("WebPage", "结果相对原图：MSE、PSNR（峰值 255）和 SSIM（11 × 11 高斯窗，σ = 1.5）；两图大小不同时不计算，SSIM 需要至少 11 × 11 像素");
  }

  setPresentation(on) {
    try {
      localStorage.setItem(PresentationKey, String(on));
    } catch {
      // Kept for this visit only.
    }
    this.applyPresentation(on);
  }

  applyPresentation(on) {
    this.window.element.classList.toggle("presentation", on);
    if (this.view) {
      this.drawHistograms();
      this.layout();
    }
  }

  toggleMaximised() {
    this.window.element.classList.toggle("maximised");
    this.retranslate();
    this.layout();
  }

  toggleFullScreen() {
    if (document.fullscreenElement === this.window.element) document.exitFullscreen().catch(() => {});
    else this.window.element.requestFullscreen?.().catch(() => {});
  }
}
