// The spectrum view's mask editor: circles, rings, rectangles and brush
// strokes that remove or keep parts of the kept spectrum, drawn on the
// centred display, listed as their script words (each editable, each
// deletable), with the symmetric option (on at first: each shape also covers
// the conjugate entries, so the inverse stays real) and the soft edge's
// Butterworth order. "应用" runs `frequency-mask` with the shapes, one step
// recorded as dipwb-batch writes it. The session reads and checks the shapes
// and says how much of each entry the mask keeps (the tint over the view);
// the editor only turns drags into shape words and draws the outlines.

import { tr, say, onLanguage } from "./i18n.js";
import { element, flowButton as button } from "./ui.js";

export const MaskTools = ["none", "circle", "ring", "rectangle", "brush"];

// A shape's words as the session writes them ("remove circle 12,-3 4"),
// read back into its parts for drawing.
export function shapeParts(text) {
  const words = text.trim().split(/\s+/);
  const point = (word) => {
    const [u, v] = word.split(",").map(Number);
    return { u, v };
  };
  const [action, kind, ...rest] = words;
  switch (kind) {
    case "circle":
      return { action, kind, points: [point(rest[0])], radius: Number(rest[1]) };
    case "ring":
      return { action, kind, points: [point(rest[0])], inner: Number(rest[1]), radius: Number(rest[2]) };
    case "rectangle":
      return { action, kind, points: [point(rest[0]), point(rest[1])] };
    case "brush":
      return { action, kind, radius: Number(rest[0]), points: rest.slice(1).map(point) };
  }
  return null;
}

// The words of a shape made by a drag from entry `from` to entry `to`
// (centred coordinates); a brush takes its stroke's points.
export function shapeWords(tool, action, from, to, { brushRadius = 2, stroke = [] } = {}) {
  const radius = Math.round(Math.hypot(to.u - from.u, to.v - from.v));
  const at = (p) => `${p.u},${p.v}`;
  switch (tool) {
    case "circle":
      return `${action} circle ${at(from)} ${radius}`;
    case "ring":
      return `${action} ring ${at(from)} ${Math.floor(radius / 2)} ${radius}`;
    case "rectangle":
      return `${action} rectangle ${at(from)} ${at(to)}`;
    case "brush":
      return `${action} brush ${brushRadius} ${(stroke.length ? stroke : [from]).map(at).join(" ")}`;
  }
  return "";
}

export class MaskEditor {
  constructor(view) {
    this.view = view;
    this.app = view.app;
    this.shapes = []; // the shapes' words, in order
    // Settles when the view has turned to the centred spectrum for a tool.
    this.turned = Promise.resolve();
    this.selected = -1;
    this.drag = null;
    this.checked = null;

    this.layer = element("canvas", "frequency-aids mask-layer", "MaskLayer");
    view.scroll.classList.add("with-aids");
    view.scroll.append(this.layer);

    this.panel = element("div", "column mask-panel", "MaskPanel");
    this.toolCaption = element("span");
    this.toolBox = element("select", "", "MaskToolBox");
    for (let i = 0; i < MaskTools.length; ++i) this.toolBox.append(document.createElement("option"));
    this.actionBox = element("select", "", "MaskActionBox");
    this.actionBox.append(document.createElement("option"), document.createElement("option"));
    const symmetric = element("label", "inline-check");
    this.symmetricBox = element("input", "", "SymmetricBox");
    this.symmetricBox.type = "checkbox";
    this.symmetricBox.checked = true;
    this.symmetricText = element("span");
    symmetric.append(this.symmetricBox, this.symmetricText);
    this.softCaption = element("span");
    this.softField = element("input", "grid-cell", "SoftField");
    this.softField.type = "number";
    this.softField.min = "0";
    this.softField.value = "0";
    this.softField.style.width = "48px";
    this.brushCaption = element("span");
    this.brushField = element("input", "grid-cell", "BrushField");
    this.brushField.type = "number";
    this.brushField.min = "0";
    this.brushField.value = "2";
    this.brushField.style.width = "48px";
    const tools = element("div", "row");
    tools.append(this.toolCaption, this.toolBox, this.actionBox, symmetric, this.softCaption, this.softField, this.brushCaption, this.brushField);
    this.list = element("ol", "mask-shapes", "ShapeList");
    this.lineLabel = element("div", "explanation-line", "MaskLineLabel");
    this.messageLabel = element("div", "note refusal", "MaskMessageLabel");
    this.applyButton = button("ApplyMaskButton");
    this.clearButton = button("ClearMaskButton");
    const buttons = element("div", "row");
    buttons.append(this.applyButton, this.clearButton);
    this.panel.append(tools, this.list, this.lineLabel, this.messageLabel, buttons);
    view.window.body.append(this.panel);

    this.toolBox.addEventListener("change", () => this.toolChosen());
    for (const control of [this.symmetricBox, this.softField]) control.addEventListener("change", () => this.changed());
    this.applyButton.addEventListener("click", () => this.app.serial(() => this.apply()));
    this.clearButton.addEventListener("click", () => this.setShapes([]));
    const canvas = view.canvas;
    canvas.addEventListener("pointerdown", (event) => this.press(event));
    canvas.addEventListener("pointermove", (event) => this.move(event));
    canvas.addEventListener("pointerup", (event) => this.release(event));
    canvas.addEventListener("pointercancel", () => (this.drag = null));
    // The layer follows every refresh of the view: its size and zoom.
    const refresh = view.refresh.bind(view);
    view.refresh = async (...args) => {
      await refresh(...args);
      await this.paint();
    };
    onLanguage(() => this.retranslate());
  }

  retranslate() {
    this.toolCaption.textContent = tr("WebPage", "掩模工具");
    [tr("WebPage", "无（读数）"), tr("WebPage", "圆"), tr("WebPage", "圆环"), tr("WebPage", "矩形"), tr("WebPage", "画笔")].forEach(
      (text, i) => (this.toolBox.options[i].textContent = text),
    );
    this.toolBox.title = tr("WebPage", "在居中显示的频谱上拖动：圆和圆环从中心拖到半径，矩形从一角拖到对角，画笔沿笔画拖动");
    this.actionBox.options[0].textContent = tr("WebPage", "去除");
    this.actionBox.options[1].textContent = tr("WebPage", "保留");
    this.symmetricText.textContent = tr("WebPage", "对称（共轭位置同样处理）");
    this.softCaption.textContent = tr("WebPage", "软边阶数 n（0 为硬边）");
    this.brushCaption.textContent = tr("WebPage", "画笔半径");
    this.applyButton.textContent = tr("WebPage", "应用");
    this.clearButton.textContent = tr("WebPage", "全部清除");
    this.renderList();
    if (this.checked) this.showChecked();
  }

  tool() {
    return MaskTools[this.toolBox.selectedIndex] ?? "none";
  }

  // A drawing tool draws on the centred FFT spectrum: the view turns to it.
  toolChosen() {
    const view = this.view;
    view.canvas.classList.toggle("drawing", this.tool() !== "none");
    if (this.tool() !== "none" && (view.sourceBox.selectedIndex !== 0 || !view.centredBox.checked)) {
      view.sourceBox.selectedIndex = 0;
      view.centredBox.checked = true;
      this.turned = view.refresh();
    }
  }

  // The centred entry (u, v) under a pointer, on the view or beyond it.
  entryAt(event) {
    const shown = this.view.view;
    if (!shown?.shown || shown.kind !== "spectrum" || !shown.centred) return null;
    const rect = this.view.canvas.getBoundingClientRect();
    const x = Math.floor((event.clientX - rect.left) / shown.scale);
    const y = Math.floor((event.clientY - rect.top) / shown.scale);
    return { u: x - Math.floor(shown.width / 2), v: y - Math.floor(shown.height / 2) };
  }

  action() {
    return this.actionBox.selectedIndex === 1 ? "keep" : "remove";
  }

  press(event) {
    if (event.button !== 0 || this.tool() === "none") return;
    const entry = this.entryAt(event);
    if (!entry) return;
    this.view.canvas.setPointerCapture(event.pointerId);
    this.drag = { tool: this.tool(), action: this.action(), from: entry, to: entry, stroke: [entry] };
    this.paintOutlines();
  }

  move(event) {
    if (!this.drag) return;
    const entry = this.entryAt(event);
    if (!entry) return;
    this.drag.to = entry;
    const last = this.drag.stroke.at(-1);
    if (this.drag.tool === "brush" && (last.u !== entry.u || last.v !== entry.v) && this.drag.stroke.length < 512) this.drag.stroke.push(entry);
    this.paintOutlines();
  }

  release(event) {
    if (!this.drag) return;
    this.move(event);
    const drag = this.drag;
    this.drag = null;
    const words = shapeWords(drag.tool, drag.action, drag.from, drag.to, { brushRadius: Number(this.brushField.value) || 0, stroke: drag.stroke });
    if (words) this.setShapes([...this.shapes, words], this.shapes.length);
  }

  setShapes(shapes, selected = -1) {
    this.shapes = shapes;
    this.selected = selected;
    this.renderList();
    return this.changed();
  }

  // One row a shape: its words to edit, and a button that deletes it.
  renderList() {
    this.list.replaceChildren(
      ...this.shapes.map((words, i) => {
        const row = element("li", i === this.selected ? "selected" : "");
        const field = element("input", "mask-shape-text", `Shape${i}`);
        field.type = "text";
        field.value = words;
        field.addEventListener("focus", () => {
          this.selected = i;
          this.paintOutlines();
        });
        field.addEventListener("change", () => {
          const shapes = [...this.shapes];
          shapes[i] = field.value;
          this.setShapes(shapes, i);
        });
        const remove = button(`DeleteShape${i}`);
        remove.textContent = tr("WebPage", "删除");
        remove.addEventListener("click", () => this.setShapes(this.shapes.filter((_, k) => k !== i)));
        row.append(field, remove);
        return row;
      }),
    );
    this.applyButton.disabled = !this.shapes.length;
    this.clearButton.disabled = !this.shapes.length;
  }

  // The `frequency-mask` line of the shapes as written (the session checks it).
  line() {
    const shapes = this.shapes.map((words) => words.replace(/[";]/g, "?")).join("; ");
    const soft = this.softField.value.trim() || "0";
    return `frequency-mask shapes="${shapes}" soft=${soft} symmetric=${this.symmetricBox.checked ? "yes" : "no"}`;
  }

  async changed() {
    if (!this.shapes.length) {
      this.checked = null;
      this.lineLabel.textContent = "";
      this.messageLabel.hidden = true;
      return this.paint();
    }
    const line = this.line();
    const checked = await this.app.engine.quiet("checkLine", line);
    if (line !== this.line()) return;
    this.checked = checked;
    // The session's words for each shape replace what was typed.
    if (checked.ok) {
      const canonical = await this.app.engine.quiet("maskShapes", checked.line);
      if (canonical.length === this.shapes.length) this.shapes = canonical;
      this.renderList();
    }
    this.showChecked();
    return this.paint();
  }

  showChecked() {
    const checked = this.checked;
    this.lineLabel.textContent = checked?.ok ? checked.line : "";
    this.messageLabel.textContent = checked && !checked.ok ? say(checked.message) : "";
    this.messageLabel.hidden = !checked || checked.ok;
    this.applyButton.disabled = !checked?.ok;
  }

  async apply() {
    if (!this.checked?.ok) return;
    const answer = await this.app.take(await this.app.engine.call("run", this.checked.line));
    return answer;
  }

  // The mask's tint (darker where less is kept), then every shape's outline.
  async paint() {
    const shown = this.view.view;
    const layer = this.layer;
    if (!this.view.window.visible || !shown?.shown || shown.kind !== "spectrum") {
      layer.hidden = true;
      return;
    }
    const width = Math.max(1, Math.ceil(shown.width * shown.scale));
    const height = Math.max(1, Math.ceil(shown.height * shown.scale));
    layer.hidden = false;
    layer.width = width;
    layer.height = height;
    Object.assign(layer.style, { left: `${this.view.canvas.offsetLeft}px`, top: `${this.view.canvas.offsetTop}px`, width: `${width}px`, height: `${height}px` });
    this.tint = null;
    if (this.checked?.ok) {
      const mask = await this.app.engine.quiet("maskMap", this.checked.line, shown.width, shown.height, shown.centred);
      if (mask.length === shown.width * shown.height) {
        const image = new ImageData(shown.width, shown.height);
        for (let i = 0; i < mask.length; ++i) image.data.set([255, 0, 96, Math.round((255 - mask[i]) * 0.55)], i * 4);
        this.tint = new OffscreenCanvas(shown.width, shown.height);
        this.tint.getContext("2d").putImageData(image, 0, 0);
        this.maskValues = mask;
      }
    }
    this.paintOutlines();
  }

  paintOutlines() {
    const shown = this.view.view;
    const layer = this.layer;
    if (layer.hidden || !shown?.shown) return;
    const context = layer.getContext("2d");
    context.clearRect(0, 0, layer.width, layer.height);
    if (this.tint) {
      context.imageSmoothingEnabled = false;
      context.drawImage(this.tint, 0, 0, layer.width, layer.height);
    }
    if (!shown.centred) return;
    const scale = shown.scale;
    const cx = Math.floor(shown.width / 2);
    const cy = Math.floor(shown.height / 2);
    // The middle of entry (u, v) on the layer.
    const at = (p) => [(p.u + cx + 0.5) * scale, (p.v + cy + 0.5) * scale];
    const outline = (parts, selected, partner) => {
      if (!parts) return;
      context.beginPath();
      const [x, y] = at(parts.points[0]);
      if (parts.kind === "circle" || parts.kind === "ring") {
        context.arc(x, y, Math.max(0.5, parts.radius * scale), 0, 2 * Math.PI);
        if (parts.kind === "ring") {
          context.moveTo(x + parts.inner * scale, y);
          context.arc(x, y, Math.max(0.5, parts.inner * scale), 0, 2 * Math.PI);
        }
      } else if (parts.kind === "rectangle") {
        const [a, b] = parts.points;
        const left = (Math.min(a.u, b.u) + cx) * scale;
        const top = (Math.min(a.v, b.v) + cy) * scale;
        context.rect(left, top, (Math.abs(a.u - b.u) + 1) * scale, (Math.abs(a.v - b.v) + 1) * scale);
      } else if (parts.kind === "brush") {
        parts.points.forEach((p, i) => (i === 0 ? context.moveTo(...at(p)) : context.lineTo(...at(p))));
        if (parts.points.length === 1) context.lineTo(x + 0.01, y);
      }
      const colour = parts.action === "keep" ? "rgb(80, 255, 120)" : "rgb(255, 230, 0)";
      for (const [stroke, width] of [
        ["rgba(0, 0, 0, 0.7)", selected ? 4 : 3],
        [colour, selected ? 2.5 : 1.5],
      ]) {
        context.strokeStyle = stroke;
        context.lineWidth = parts.kind === "brush" ? Math.max(width, (2 * parts.radius + 1) * scale) : width;
        context.globalAlpha = parts.kind === "brush" && stroke !== colour ? 0.35 : 1;
        context.setLineDash(partner ? [4, 3] : []);
        context.lineCap = "round";
        context.stroke();
      }
      context.globalAlpha = 1;
      context.setLineDash([]);
    };
    this.shapes.forEach((words, i) => outline(shapeParts(words), i === this.selected, false));
    if (this.drag) {
      const d = this.drag;
      outline(shapeParts(shapeWords(d.tool, d.action, d.from, d.to, { brushRadius: Number(this.brushField.value) || 0, stroke: d.stroke })), true, false);
    }
  }
}
