// The measuring windows of the compare view's shapes: the line profile (the
// three channels along a line, the value under the cursor) and the region
// statistics (a table per channel and the region's histogram). The session's
// engine samples and counts; these windows lay out and draw its answers, and
// copy or save the CSV text it writes, the same as `export profile` and
// `export stats` write. Both follow the store: after a command, undo or redo
// they measure the same shape again.

import { tr, arg, say, onLanguage } from "./i18n.js";
import { PageWindow, download, element, flowButton as button, placeUnderMainWindow } from "./ui.js";
import { drawLineChart } from "./chart.js";

const Colours = [
  [220, 40, 40],
  [30, 150, 60],
  [40, 90, 220],
];

function channelNames() {
  return [tr("FrequencyViewWindow", "红"), tr("FrequencyViewWindow", "绿"), tr("FrequencyViewWindow", "蓝")];
}

async function copyText(text, copyButton, label) {
  try {
    await navigator.clipboard.writeText(text);
    copyButton.textContent = tr("WebPage", "已复制");
    setTimeout(() => (copyButton.textContent = label()), 1500);
    return true;
  } catch {
    // Without the clipboard's permission nothing is copied.
    return false;
  }
}

// What both windows share: a window that measures one shape of one picture
// and asks the session again whenever the store or the language changes.
class MeasureWindow {
  constructor(app, name, width, height) {
    this.app = app;
    this.window = new PageWindow({ name, width, height, className: "layout-window measure-window" });
    this.body = this.window.body;
    this.body.classList.add("column");
    this.shapeLabel = element("div", "measure-shape", "ShapeLabel");
    // Which picture the shape measures: where it was drawn at first.
    this.ofCaption = element("span");
    this.ofBox = element("select", "", "OfBox");
    this.ofBox.append(document.createElement("option"), document.createElement("option"));
    this.ofRow = element("div", "row");
    this.ofRow.append(this.ofCaption, this.ofBox, this.shapeLabel);
    this.noteLabel = element("div", "note", "NoteLabel");
    this.copyButton = button("CopyButton");
    this.csvButton = button("CsvButton");
    this.buttons = element("div", "row");
    this.buttons.append(this.copyButton, this.csvButton);
    this.selection = null;
    this.answer = null;
    this.copyButton.addEventListener("click", () => this.answer?.ok && copyText(this.answer.text, this.copyButton, () => tr("WebPage", "复制为文本")));
    this.ofBox.addEventListener("change", () => {
      this.selection = this.app.compareView.selectionOf(this.ofBox.selectedIndex === 0 ? "source" : "result") ?? this.selection;
      this.app.serial(() => this.refresh());
    });
    this.csvButton.addEventListener("click", () => this.answer?.ok && download(this.fileName("csv"), new TextEncoder().encode(this.answer.text), "text/csv"));
  }

  get visible() {
    return this.window.visible;
  }

  retranslateButtons() {
    this.ofCaption.textContent = tr("WebPage", "测量");
    this.ofBox.options[0].textContent = tr("WebPage", "原图");
    this.ofBox.options[1].textContent = tr("WebPage", "结果");
    this.copyButton.textContent = tr("WebPage", "复制为文本");
    this.csvButton.textContent = tr("WebPage", "保存 CSV…");
  }

  // Measures `selection` (the compare view's shape in the pixels of the
  // picture it names) and shows the window.
  measure(selection) {
    this.selection = selection;
    this.ofBox.selectedIndex = selection.of === "source" ? 0 : 1;
    const opening = !this.visible;
    this.window.show();
    if (opening && !this.window.moved) placeUnderMainWindow(this.window.element);
    return this.refresh();
  }


  async refresh() {
    if (!this.visible || !this.selection) return;
    const answer = await this.ask(this.selection);
    this.answer = answer;
    this.copyButton.disabled = this.csvButton.disabled = !answer.ok;
    this.noteLabel.textContent = answer.ok ? (answer.clipped ? say(answer.notice) : "") : say(answer.message);
    this.noteLabel.classList.toggle("refusal", !answer.ok);
    this.show(answer);
  }
}

export class ProfileWindow extends MeasureWindow {
  constructor(app) {
    super(app, "ProfileWindow", 620, 430);
    this.canvas = element("canvas", "measure-chart", "ProfileChart");
    this.ruleLabel = element("div", "note", "RuleLabel");
    this.readoutLabel = element("div", "readout", "ProfileReadout");
    this.pngButton = button("PngButton");
    this.buttons.append(this.pngButton);
    this.body.append(this.ofRow, this.canvas, this.ruleLabel, this.readoutLabel, this.noteLabel, this.buttons);
    this.box = null;
    this.canvas.addEventListener("pointermove", (event) => this.hover(event.offsetX));
    this.canvas.addEventListener("pointerleave", () => this.hover(null));
    this.pngButton.addEventListener("click", () => this.savePng());
    onLanguage(() => this.retranslate());
  }

  retranslate() {
    this.window.setTitle(tr("WebPage", "剖面图"));
    this.ruleLabel.textContent = tr("WebPage", "沿较长的轴每走一个像素取一个样本，取最近的像素（位置四舍五入，.5 远离零），两端都包含。");
    this.retranslateButtons();
    this.pngButton.textContent = tr("WebPage", "保存 PNG…");
    if (this.answer) this.show(this.answer);
  }

  ask(s) {
    return this.app.engine.quiet("lineProfile", s.of, s.from.x, s.from.y, s.to.x, s.to.y);
  }

  fileName(kind) {
    return `profile.${kind}`;
  }

  show(answer) {
    const s = this.selection;
    const shown = answer.ok ? answer : null;
    const from = shown?.from ?? s.from;
    const to = shown?.to ?? s.to;
    this.shapeLabel.textContent = arg(tr("WebPage", "(%1, %2) – (%3, %4)，%5 个样本"), from.x, from.y, to.x, to.y, shown ? shown.samples.length : 0);
    const samples = shown?.samples ?? [];
    const names = channelNames();
    const width = Math.max(300, this.body.clientWidth - 4);
    this.box = drawLineChart(this.canvas, width, 280, {
      title: "",
      series: names.map((name, c) => ({ name, colour: Colours[c], points: samples.map((sample, i) => [i, sample.rgb[c]]) })),
      xRange: [0, Math.max(1, samples.length - 1)],
      yRange: [0, 255],
      yInterval: 50,
      xTickCount: Math.min(8, Math.max(1, samples.length - 1)),
      xFormat: (v) => String(Math.round(v)),
      yFormat: (v) => String(Math.round(v)),
      xTitle: tr("WebPage", "样本"),
      legendAtBottom: true,
    });
    this.hover(this.hoveredX ?? null);
  }

  // The sample under the cursor: its pixel and its three values.
  hover(offsetX) {
    this.hoveredX = offsetX;
    const samples = this.answer?.ok ? this.answer.samples : [];
    if (offsetX === null || !this.box || !samples.length) {
      this.readoutLabel.textContent = tr("WebPage", "样本 —");
      this.hovered = null;
      return;
    }
    const { left, right } = this.box;
    const index = Math.round(((offsetX - left) / Math.max(1, right - left)) * Math.max(1, samples.length - 1));
    const i = Math.max(0, Math.min(samples.length - 1, index));
    const sample = samples[i];
    this.hovered = i;
    this.readoutLabel.textContent = arg(tr("WebPage", "样本 %1：(%2, %3)  红 %4  绿 %5  蓝 %6"), i, sample.x, sample.y, ...sample.rgb);
  }

  async savePng() {
    if (!this.answer?.ok) return;
    const blob = await new Promise((resolve) => this.canvas.toBlob(resolve, "image/png"));
    download(this.fileName("png"), new Uint8Array(await blob.arrayBuffer()), "image/png");
  }
}

export class StatisticsWindow extends MeasureWindow {
  constructor(app) {
    super(app, "StatisticsWindow", 560, 420);
    this.table = element("table", "measure-table", "StatisticsTable");
    this.canvas = element("canvas", "measure-chart", "RegionHistogram");
    this.body.append(this.ofRow, this.table, this.canvas, this.noteLabel, this.buttons);
    onLanguage(() => this.retranslate());
  }

  retranslate() {
    this.window.setTitle(tr("WebPage", "区域统计"));
    this.retranslateButtons();
    if (this.answer) this.show(this.answer);
  }

  ask(s) {
    const x = Math.min(s.from.x, s.to.x);
    const y = Math.min(s.from.y, s.to.y);
    return this.app.engine.quiet("regionStatistics", s.of, s.tool, x, y, Math.abs(s.to.x - s.from.x) + 1, Math.abs(s.to.y - s.from.y) + 1);
  }

  fileName(kind) {
    return `stats.${kind}`;
  }

  show(answer) {
    const s = this.selection;
    const region = answer.ok ? answer.region : { x: Math.min(s.from.x, s.to.x), y: Math.min(s.from.y, s.to.y), w: Math.abs(s.to.x - s.from.x) + 1, h: Math.abs(s.to.y - s.from.y) + 1 };
    const shapeName = s.tool === "ellipse" ? tr("WebPage", "椭圆") : tr("WebPage", "矩形");
    this.shapeLabel.textContent = arg(tr("WebPage", "%1 (%2, %3) %4 × %5"), shapeName, region.x, region.y, region.w, region.h);
    const headings = [tr("WebPage", "通道"), tr("WebPage", "像素数"), tr("WebPage", "均值"), tr("WebPage", "标准差"), tr("WebPage", "最小值"), tr("WebPage", "最大值"), tr("WebPage", "中位数")];
    const head = element("tr");
    for (const text of headings) head.append(Object.assign(element("th"), { textContent: text }));
    const rows = [head];
    const names = channelNames();
    if (answer.ok)
      answer.channels.forEach((channel, c) => {
        const row = element("tr");
        const [mean, deviation, median] = channel.texts;
        const cells = [names[c], String(channel.count), mean, deviation, String(channel.minimum), String(channel.maximum), median];
        for (const text of cells) row.append(Object.assign(element("td"), { textContent: text }));
        rows.push(row);
      });
    this.table.replaceChildren(...rows);
    const histogram = answer.ok ? answer.histogram : [[], [], []];
    const largest = Math.max(1, ...histogram.flat());
    drawLineChart(this.canvas, Math.max(300, this.body.clientWidth - 4), 200, {
      title: tr("WebPage", "区域直方图"),
      series: names.map((name, c) => ({ name, colour: Colours[c], points: histogram[c].map((count, v) => [v, count]) })),
      xRange: [0, 255],
      yRange: [0, largest],
      xTickCount: 5,
      xFormat: (v) => String(Math.round(v)),
      yFormat: (v) => String(Math.round(v)),
      legendAtBottom: true,
    });
  }
}
