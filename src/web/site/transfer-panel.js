// The transfer-function panel of the two frequency dialogs: the factor H
// against the distance D as a chart, beside it the factor over the block as
// a centred picture, and for the pseudo-colour the zones' limits. It opens
// to the right of the dialog where the page has room, else below it.

import { tr, arg } from "./i18n.js";
import { drawLineChart } from "./chart.js";
import { formatG } from "./format.js";

const PictureSide = 176;
const Margin = 8;
const Black = [0, 0, 0];

export class TransferPanel {
  constructor(window, command, layout, app) {
    this.window = window;
    this.command = command;
    this.app = app;
    this.described = layout.size;
    this.preferred = layout.transfer.preferred;
    this.hasNote = layout.transfer.note;
    this.shown = false;
    this.element = document.createElement("div");
    this.element.className = "transfer-panel";
    this.element.dataset.name = "TransferPanel";
    this.element.hidden = true;
    this.chart = document.createElement("canvas");
    this.chart.dataset.name = "TransferChart";
    this.picture = document.createElement("canvas");
    this.picture.dataset.name = "TransferPicture";
    this.picture.className = "transfer-picture";
    this.note = document.createElement("div");
    this.note.className = "transfer-note";
    this.note.dataset.name = "TransferNote";
    this.element.append(this.chart, this.picture, this.note);
    window.body.append(this.element);
    this.latest = null;
    this.drawing = false;
  }

  setShown(on) {
    this.shown = on;
    this.element.hidden = !on;
    const [width, height] = this.described;
    if (!on) {
      this.window.setBodySize(width, height);
      return;
    }
    // Beside the dialog where the page has room, else under it.
    const room = document.documentElement.clientWidth - this.window.element.getBoundingClientRect().left - 16;
    const beside = width + this.preferred[0] <= room;
    const place = beside
      ? { left: width, top: 0, width: this.preferred[0], height }
      : { left: 0, top: height, width: Math.max(width, Math.min(this.preferred[0], room)), height: this.preferred[1] };
    Object.assign(this.element.style, {
      left: `${place.left}px`,
      top: `${place.top}px`,
      width: `${place.width}px`,
      height: `${place.height}px`,
    });
    this.place = place;
    this.window.setBodySize(Math.max(width, place.left + place.width), Math.max(height, place.top + place.height));
  }

  retranslate() {
    if (this.shown && this.lastView) this.draw(this.lastView);
  }

  // Drawn for the latest values only: changes that come while it is drawn
  // are taken together.
  async refresh(params) {
    if (!params) return;
    this.latest = params;
    if (this.drawing) return;
    this.drawing = true;
    try {
      while (this.latest) {
        const now = this.latest;
        this.latest = null;
        const text = JSON.stringify(now);
        const view = await this.app.engine.quiet("transferView", this.command, text);
        const rgba = await this.app.engine.quiet("transferPicture", this.command, text);
        this.lastView = { view, rgba, block: { w: view.w, h: view.h }, params: now };
        if (this.shown) this.draw(this.lastView);
      }
    } finally {
      this.drawing = false;
    }
  }

  draw({ view, rgba, block }) {
    const { width, height } = this.place;
    const noteHeight = this.hasNote ? 64 : 0;
    const side = Math.max(16, Math.min(PictureSide, height - 2 * Margin - (noteHeight ? noteHeight + Margin : 0)));
    const column = noteHeight ? Math.max(side, PictureSide) : side;
    const left = width - column - Margin;
    Object.assign(this.picture.style, { left: `${left + (column - side) / 2}px`, top: `${Margin}px` });
    Object.assign(this.note.style, { left: `${left}px`, top: `${2 * Margin + side}px`, width: `${column}px` });
    Object.assign(this.chart.style, { left: `${Margin}px`, top: `${Margin}px` });
    this.drawPicture(rgba, block, side);
    this.drawChart(view, Math.max(0, left - 2 * Margin), height - 2 * Margin);
    this.note.textContent = this.hasNote ? this.noteText(view) : "";
  }

  drawPicture(rgba, block, side) {
    this.picture.width = side;
    this.picture.height = side;
    const context = this.picture.getContext("2d");
    context.clearRect(0, 0, side, side);
    if (!rgba || !block?.w || !block?.h || rgba.length !== block.w * block.h * 4) return;
    const picture = new OffscreenCanvas(block.w, block.h);
    picture.getContext("2d").putImageData(new ImageData(new Uint8ClampedArray(rgba.buffer, rgba.byteOffset, rgba.byteLength), block.w, block.h), 0, 0);
    // Fitted, keeping its shape, nearest neighbour.
    const scale = Math.min(side / block.w, side / block.h);
    const w = block.w * scale;
    const h = block.h * scale;
    context.imageSmoothingEnabled = false;
    context.drawImage(picture, (side - w) / 2, (side - h) / 2, w, h);
  }

  drawChart(view, width, height) {
    const curves = view.curves ?? [];
    let low = 0;
    let high = 1;
    for (const curve of curves)
      for (const [, h] of curve) {
        low = Math.min(low, h);
        high = Math.max(high, h);
      }
    const largest = view.largest > 0 ? view.largest : 1;
    const filter = this.command === "frequency-filter";
    const styles = filter
      ? [{ name: "H(D)", colour: Black }]
      : [
          { name: "red", colour: [255, 0, 0] },
          { name: "green", colour: [0, 160, 0] },
          { name: "blue", colour: [0, 0, 255] },
        ];
    const markerNames = filter ? ["D0", "D1"] : ["M/4", "3M/4"];
    const markerColours = [
      [128, 0, 128],
      [0, 128, 128],
    ];
    const series = curves.map((points, i) => ({ ...styles[i], width: 2, points }));
    (view.markers ?? []).forEach((d, i) => {
      if (typeof d !== "number" || !(d >= 0 && d <= largest)) return;
      // The filter names its markers' values; the zones' limits are in the note.
      const name = filter ? `${markerNames[i]} = ${formatG(d, 4)}` : markerNames[i];
      series.push({ name, colour: markerColours[i], width: 1, dash: [5, 3], points: [[d, low], [d, high]] });
    });
    drawLineChart(this.chart, width, height, {
      title: tr("TransferPanel", "传递函数 H(D)"),
      series,
      xRange: [0, largest],
      yRange: [low, high],
      yInterval: 0.25,
      xFormat: (v) => v.toFixed(0),
      yFormat: (v) => v.toFixed(2),
      xTitle: "D",
      yTitle: "H",
      legendAtBottom: true,
    });
  }

  noteText(view) {
    const zones = view.zones ?? {};
    const near = zones.nearLimit;
    const far = zones.farLimit;
    const distance = this.lastView?.params?.distance;
    const centred = distance === 1 || distance === "centred";
    const text = centred
      ? tr("FrequencyPseudoColourDialog", "D 自中心量起\nM = √(w² + h²) / 2\nM/4 = %1\n3M/4 = %2")
      : tr("FrequencyPseudoColourDialog", "D 自角点量起\nM = √(w² + h²)\nM/4 = %1\n3M/4 = %2");
    return arg(text, formatG(near ?? NaN, 6), formatG(far ?? NaN, 6));
  }
}
