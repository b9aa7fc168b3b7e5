// The histogram window (Form8): the opened picture's and the result's
// distributions, each fill appended after the ones before, as the desktop's
// charts gather them; each chart flat or in three dimensions.

import { tr, onLanguage } from "./i18n.js";
import { PageWindow, makeButton, makeCheckBox, download } from "./ui.js";
import { drawLineChart, drawDepthChart } from "./chart.js";

const Colours = [
  [255, 0, 0],
  [0, 255, 0],
  [0, 0, 255],
];
const Names = ["red", "green", "blue"];
const ChartSize = [521, 249];

export class HistogramWindow {
  constructor(app) {
    this.app = app;
    this.window = new PageWindow({ name: "Form8", width: 658, height: 515 });
    this.fills = { original: [], processed: [] };
    const body = this.window.body;
    const makeChart = (name, top) => {
      const canvas = document.createElement("canvas");
      canvas.dataset.name = name;
      canvas.className = "chart";
      canvas.style.left = "8px";
      canvas.style.top = `${top}px`;
      body.append(canvas);
      return canvas;
    };
    const makeBoxes = (names, tops) =>
      names.map((name, i) => {
        const box = makeCheckBox(body, name, 544, tops[i], 97, 17);
        box.input.checked = i < 3;
        box.input.addEventListener("change", () => this.draw());
        return box;
      });
    this.charts = {
      original: { canvas: makeChart("Chart1", 8), boxes: makeBoxes(["CheckBox1", "CheckBox2", "CheckBox3", "CheckBox4"], [48, 80, 112, 152]) },
      processed: { canvas: makeChart("Chart2", 264), boxes: makeBoxes(["CheckBox5", "CheckBox6", "CheckBox7", "CheckBox8"], [280, 312, 344, 384]) },
    };
    this.copyButton = makeButton(body, "CopyButton", 544, 424, 97, 25);
    this.saveButton = makeButton(body, "SavePngButton", 544, 456, 97, 25);
    this.copyButton.addEventListener("click", () => this.copy());
    this.saveButton.addEventListener("click", () => this.save());
    onLanguage(() => this.retranslate());
  }

  retranslate() {
    this.window.setTitle(tr("HistogramWindow", "Form8"));
    for (const { boxes } of Object.values(this.charts)) {
      boxes[0].text.textContent = tr("HistogramWindow", "red");
      boxes[1].text.textContent = tr("HistogramWindow", "green");
      boxes[2].text.textContent = tr("HistogramWindow", "blue");
      boxes[3].text.textContent = tr("HistogramWindow", "3d");
    }
    this.copyButton.textContent = tr("HistogramWindow", "复制图表");
    this.saveButton.textContent = tr("HistogramWindow", "保存为 PNG…");
    this.draw();
  }

  // The session's fills, as the histogram buttons left them.
  show(histograms) {
    this.fills = histograms;
    this.draw();
    this.window.show();
  }

  chartOf(which) {
    const fills = this.fills[which] ?? [];
    const { boxes } = this.charts[which];
    const series = Names.map((name, k) => ({
      name,
      colour: Colours[k],
      visible: boxes[k].input.checked,
      points: fills.flatMap((fill, f) => fill[name].map((p, v) => [f * 256 + v, p])),
    }));
    let highest = 0;
    for (const s of series) for (const [, y] of s.points) highest = Math.max(highest, y);
    const count = fills.length * 256;
    return {
      title: which === "original" ? tr("HistogramWindow", "原图灰度分布") : tr("HistogramWindow", "处理后的灰度分布"),
      titleColour: "blue",
      titleFont: "13px Arial, sans-serif",
      series,
      xRange: [0, Math.max(255, count - 1)],
      yRange: [0, highest > 0 ? highest * 1.05 : 1],
      xFormat: (v) => String(Math.round(v)),
      // As many decimals as the ticks' step needs to tell them apart.
      yFormat: (v) => v.toFixed(Math.max(0, Math.min(6, 1 - Math.floor(Math.log10((highest > 0 ? highest * 1.05 : 1) / 5))))),
      yTickCount: 5,
    };
  }

  draw() {
    for (const which of ["original", "processed"]) {
      const { canvas, boxes } = this.charts[which];
      const chart = this.chartOf(which);
      if (boxes[3].input.checked) drawDepthChart(canvas, ...ChartSize, chart);
      else drawLineChart(canvas, ...ChartSize, chart);
    }
  }

  // The two charts as one picture, as the window shows them.
  async picture() {
    const [width, height] = [ChartSize[0], 264 + ChartSize[1] - 8];
    const ratio = this.charts.original.canvas.width / ChartSize[0];
    const canvas = new OffscreenCanvas(Math.round(width * ratio), Math.round(height * ratio));
    const context = canvas.getContext("2d");
    context.fillStyle = "white";
    context.fillRect(0, 0, canvas.width, canvas.height);
    context.drawImage(this.charts.original.canvas, 0, 0);
    context.drawImage(this.charts.processed.canvas, 0, Math.round(256 * ratio));
    return canvas.convertToBlob({ type: "image/png" });
  }

  async copy() {
    try {
      await navigator.clipboard.write([new ClipboardItem({ "image/png": this.picture() })]);
    } catch {
      // Without the clipboard's permission nothing is copied; the page goes on.
    }
  }

  async save() {
    const blob = await this.picture();
    download("histogram.png", await blob.arrayBuffer(), "image/png");
  }
}
