// The magnifier: the cells around the pixel under the mouse, in both boxes
// side by side, with their values written in from 16:1 on.

import { tr, arg, onLanguage } from "./i18n.js";
import { PageWindow } from "./ui.js";

const Zooms = [4, 8, 16, 32];
const ValuesFromZoom = 16;
const PaneSide = 240;
const Family = "'Noto Sans CJK SC', 'Noto Sans', sans-serif";

function odd(count) {
  return Math.max(1, count % 2 === 0 ? count - 1 : count);
}

export class Magnifier {
  constructor(app) {
    this.app = app;
    this.window = new PageWindow({ name: "Magnifier", width: 2 * PaneSide + 24, className: "layout-window" });
    const body = this.window.body;
    body.classList.add("column");
    const top = document.createElement("div");
    top.className = "row";
    this.zoomCaption = document.createElement("span");
    this.zoomBox = document.createElement("select");
    this.zoomBox.dataset.name = "ZoomBox";
    for (const zoom of Zooms) {
      const option = document.createElement("option");
      option.textContent = `${zoom}:1`;
      this.zoomBox.append(option);
    }
    this.zoomBox.selectedIndex = 1;
    this.valuesCaption = document.createElement("span");
    this.valuesBox = document.createElement("select");
    this.valuesBox.dataset.name = "ValuesBox";
    for (let i = 0; i < 4; ++i) this.valuesBox.append(document.createElement("option"));
    this.placeLabel = document.createElement("span");
    this.placeLabel.dataset.name = "PlaceLabel";
    top.append(this.zoomCaption, this.zoomBox, this.valuesCaption, this.valuesBox, this.placeLabel);
    const panes = document.createElement("div");
    panes.className = "panes";
    this.panes = {};
    for (const [box, name] of [
      ["upper", "UpperPane"],
      ["lower", "LowerPane"],
    ]) {
      const column = document.createElement("div");
      const caption = document.createElement("div");
      const canvas = document.createElement("canvas");
      canvas.dataset.name = name;
      canvas.width = PaneSide;
      canvas.height = PaneSide;
      column.append(caption, canvas);
      panes.append(column);
      this.panes[box] = { caption, canvas };
    }
    this.note = document.createElement("div");
    this.note.dataset.name = "ValuesNote";
    this.note.className = "note";
    body.append(top, panes, this.note);
    this.box = "upper";
    this.pixel = { x: 0, y: 0 };
    this.zoomBox.addEventListener("change", () => this.refresh());
    this.valuesBox.addEventListener("change", () => this.refresh());
    onLanguage(() => this.retranslate());
  }

  retranslate() {
    this.window.setTitle(tr("MagnifierWindow", "放大镜"));
    this.zoomCaption.textContent = tr("MagnifierWindow", "放大倍数");
    this.valuesCaption.textContent = tr("MagnifierWindow", "数值");
    ["三通道", "红", "绿", "蓝"].forEach((text, i) => (this.valuesBox.options[i].textContent = tr("MagnifierWindow", text)));
    this.panes.upper.caption.textContent = tr("MagnifierWindow", "原图（上方图框）");
    this.panes.lower.caption.textContent = tr("MagnifierWindow", "结果（下方图框）");
    if (this.window.visible) this.refresh();
  }

  show() {
    this.window.show();
    this.refresh();
  }

  showAround(box, pixel) {
    this.box = box;
    this.pixel = pixel;
    this.refresh();
  }

  async refresh() {
    if (!this.window.visible) return;
    this.placeLabel.textContent = arg(
      tr("MagnifierWindow", "%1 的像素 (%2, %3)"),
      this.box === "upper" ? tr("MagnifierWindow", "上方图框") : tr("MagnifierWindow", "下方图框"),
      this.pixel.x,
      this.pixel.y,
    );
    if (this.refreshing) {
      this.again = true;
      return;
    }
    this.refreshing = true;
    try {
      do {
        this.again = false;
        const zoom = Zooms[this.zoomBox.selectedIndex];
        const cells = odd(Math.floor(PaneSide / zoom));
        const answer = await this.app.engine.quiet("magnifier", this.box, this.pixel.x, this.pixel.y, cells, cells);
        let everyShown = true;
        for (const box of ["upper", "lower"]) everyShown = this.paint(box, answer[box] ?? [], zoom, cells) && everyShown;
        this.note.textContent = everyShown ? "" : tr("MagnifierWindow", "有的格子在此倍数下写不下它的数值：请在“数值”中选一个通道，或选更大的倍数。");
      } while (this.again);
    } finally {
      this.refreshing = false;
    }
  }

  cellText(cell) {
    const choice = this.valuesBox.selectedIndex;
    if (choice > 0) return String(cell.values[choice - 1]);
    const [r, g, b] = cell.values;
    return r === g && g === b ? String(r) : `${r}\n${g}\n${b}`;
  }

  // Draws one pane; false when some value did not fit its cell.
  paint(box, rows, zoom, cells) {
    const { canvas } = this.panes[box];
    const context = canvas.getContext("2d");
    context.fillStyle = getComputedStyle(this.window.body).backgroundColor || "rgb(240,240,240)";
    context.fillRect(0, 0, PaneSide, PaneSide);
    const origin = Math.floor((PaneSide - cells * zoom) / 2);
    rows.forEach((row, j) =>
      row.forEach((cell, i) => {
        if (!cell) return;
        const [r, g, b] = cell.rgb;
        context.fillStyle = `rgb(${r}, ${g}, ${b})`;
        context.fillRect(origin + i * zoom, origin + j * zoom, zoom, zoom);
      }),
    );
    context.strokeStyle = "rgb(128, 128, 128)";
    context.lineWidth = 1;
    context.beginPath();
    for (let k = 0; k <= cells; ++k) {
      context.moveTo(origin + k * zoom + 0.5, origin);
      context.lineTo(origin + k * zoom + 0.5, origin + cells * zoom);
      context.moveTo(origin, origin + k * zoom + 0.5);
      context.lineTo(origin + cells * zoom, origin + k * zoom + 0.5);
    }
    context.stroke();
    let everyShown = true;
    if (zoom >= ValuesFromZoom) {
      const texts = [];
      rows.forEach((row, j) => row.forEach((cell, i) => cell && texts.push([i, j, this.cellText(cell), cell.rgb])));
      const lines = Math.max(1, ...texts.map(([, , text]) => text.split("\n").length));
      // The largest size at which every value fits, down to the smallest that reads.
      let size = 12;
      const fits = (pixels) => {
        context.font = `${pixels}px ${Family}`;
        return lines * pixels * 1.15 <= zoom - 1 && texts.every(([, , text]) => text.split("\n").every((line) => context.measureText(line).width <= zoom - 1));
      };
      while (size > 7 && !fits(size)) --size;
      everyShown = fits(size);
      context.font = `${size}px ${Family}`;
      context.textAlign = "center";
      context.textBaseline = "middle";
      for (const [i, j, text, [r, g, b]] of texts) {
        const parts = text.split("\n");
        if (!everyShown && parts.some((line) => context.measureText(line).width > zoom - 1 || parts.length * size * 1.15 > zoom - 1)) continue;
        const gray = Math.floor((r * 30 + g * 59 + b * 11) / 100);
        context.fillStyle = gray < 128 ? "white" : "black";
        parts.forEach((line, k) => {
          context.fillText(line, origin + i * zoom + zoom / 2, origin + j * zoom + zoom / 2 + (k - (parts.length - 1) / 2) * size * 1.15);
        });
      }
      context.textAlign = "left";
    }
    const half = Math.floor(cells / 2);
    context.strokeStyle = box === this.box ? "red" : "blue";
    context.lineWidth = 2;
    context.strokeRect(origin + half * zoom, origin + half * zoom, zoom, zoom);
    return everyShown;
  }
}
