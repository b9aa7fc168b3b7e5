// The grid window (Form9): the numbers behind the pictures, a page of three
// channel tabs for the upper picture and one for the lower. A listing of
// 1024 x 1024 cells is never built: each grid draws only the cells in its
// view, fetched from the session a tile at a time and kept while it is open.

import { tr, onLanguage } from "./i18n.js";
import { PageWindow, makeLabel } from "./ui.js";

const RowHeight = 24;
const DefaultColumnWidth = 64;
const Tile = 32;
const Font = "11px 'Noto Sans CJK SC', 'Noto Sans', sans-serif";

class GridView {
  constructor(parent, name, fetchCells) {
    this.fetchCells = fetchCells;
    this.element = document.createElement("div");
    this.element.className = "grid";
    this.element.dataset.name = name;
    this.canvas = document.createElement("canvas");
    this.scroller = document.createElement("div");
    this.scroller.className = "grid-scroller";
    this.scroller.tabIndex = 0;
    this.spacer = document.createElement("div");
    this.scroller.append(this.spacer);
    this.element.append(this.canvas, this.scroller);
    parent.append(this.element);
    this.tiles = new Map();
    this.columns = 1;
    this.rows = 1;
    this.columnWidth = DefaultColumnWidth;
    this.headerWidth = 40;
    this.selection = null;
    this.scroller.addEventListener("scroll", () => this.draw());
    this.scroller.addEventListener("pointerdown", (event) => this.select(event, false));
    this.scroller.addEventListener("pointermove", (event) => {
      if (event.buttons === 1) this.select(event, true);
    });
    this.scroller.addEventListener("keydown", (event) => {
      if ((event.ctrlKey || event.metaKey) && event.key.toLowerCase() === "c") {
        event.preventDefault();
        this.copySelection();
      }
    });
    new ResizeObserver(() => this.draw()).observe(this.element);
  }

  // A new fill: its size, header row and column included; what was kept goes.
  reset(columns, rows) {
    this.columns = Math.max(1, columns);
    this.rows = Math.max(1, rows);
    this.tiles.clear();
    this.selection = null;
    this.columnWidth = DefaultColumnWidth;
    const context = this.canvas.getContext("2d");
    context.font = Font;
    this.headerWidth = Math.ceil(context.measureText(String(this.rows - 1)).width) + 16;
    this.layout();
    this.scroller.scrollTo(0, 0);
    this.draw();
  }

  layout() {
    this.spacer.style.width = `${this.headerWidth + (this.columns - 1) * this.columnWidth}px`;
    this.spacer.style.height = `${RowHeight * this.rows}px`;
  }

  cell(row, column) {
    const tile = this.tiles.get(`${Math.floor(row / Tile)},${Math.floor(column / Tile)}`);
    if (!tile || tile.pending) return null;
    return tile.texts[row - tile.r0]?.[column - tile.c0] ?? "";
  }

  // The tiles the view needs, each fetched once.
  need(r0, r1, c0, c1) {
    for (let tr0 = Math.floor(r0 / Tile); tr0 <= Math.floor(r1 / Tile); ++tr0)
      for (let tc0 = Math.floor(c0 / Tile); tc0 <= Math.floor(c1 / Tile); ++tc0) {
        const key = `${tr0},${tc0}`;
        if (this.tiles.has(key)) continue;
        const tile = { pending: true, r0: tr0 * Tile, c0: tc0 * Tile };
        this.tiles.set(key, tile);
        const lastRow = Math.min(this.rows - 1, tile.r0 + Tile - 1);
        const lastColumn = Math.min(this.columns - 1, tile.c0 + Tile - 1);
        const generation = this.tiles;
        this.fetchCells(tile.r0, lastRow, tile.c0, lastColumn).then((texts) => {
          if (generation !== this.tiles) return;
          tile.texts = texts;
          tile.pending = false;
          this.widen(texts);
          this.draw();
        });
      }
  }

  // Columns as wide as the widest number seen needs.
  widen(texts) {
    const context = this.canvas.getContext("2d");
    context.font = Font;
    let widest = 0;
    for (const row of texts) for (const text of row) widest = Math.max(widest, context.measureText(text).width);
    const width = Math.max(DefaultColumnWidth, Math.ceil(widest) + 10);
    if (width > this.columnWidth) {
      this.columnWidth = width;
      this.layout();
    }
  }

  visibleRange() {
    const width = this.scroller.clientWidth;
    const height = this.scroller.clientHeight;
    const c0 = 1 + Math.floor(this.scroller.scrollLeft / this.columnWidth);
    const r0 = 1 + Math.floor(this.scroller.scrollTop / RowHeight);
    const c1 = Math.min(this.columns - 1, c0 + Math.ceil((width - this.headerWidth) / this.columnWidth));
    const r1 = Math.min(this.rows - 1, r0 + Math.ceil((height - RowHeight) / RowHeight));
    return { r0, r1, c0, c1, width, height };
  }

  draw() {
    if (this.drawQueued) return;
    this.drawQueued = true;
    requestAnimationFrame(() => {
      this.drawQueued = false;
      this.paint();
    });
  }

  paint() {
    const { r0, r1, c0, c1, width, height } = this.visibleRange();
    if (width === 0 || height === 0) return;
    this.need(0, 0, 0, 0);
    this.need(0, 0, c0, c1);
    this.need(r0, r1, 0, 0);
    if (r0 <= r1 && c0 <= c1) this.need(r0, r1, c0, c1);
    const ratio = globalThis.devicePixelRatio || 1;
    if (this.canvas.width !== Math.round(width * ratio) || this.canvas.height !== Math.round(height * ratio)) {
      this.canvas.width = Math.round(width * ratio);
      this.canvas.height = Math.round(height * ratio);
      this.canvas.style.width = `${width}px`;
      this.canvas.style.height = `${height}px`;
    }
    const context = this.canvas.getContext("2d");
    context.setTransform(ratio, 0, 0, ratio, 0, 0);
    context.fillStyle = "white";
    context.fillRect(0, 0, width, height);
    context.font = Font;
    context.textBaseline = "middle";
    const offsetX = this.headerWidth - (this.scroller.scrollLeft % this.columnWidth);
    const offsetY = RowHeight - (this.scroller.scrollTop % RowHeight);
    const x = (c) => offsetX + (c - c0) * this.columnWidth;
    const y = (r) => offsetY + (r - r0) * RowHeight;
    const selected = this.selection && normalised(this.selection);
    for (let r = r0; r <= r1; ++r)
      for (let c = c0; c <= c1; ++c) {
        if (selected && r >= selected.r0 && r <= selected.r1 && c >= selected.c0 && c <= selected.c1) {
          context.fillStyle = "rgb(51, 142, 255)";
          context.fillRect(x(c), y(r), this.columnWidth, RowHeight);
          context.fillStyle = "white";
        } else {
          context.fillStyle = "black";
        }
        const text = this.cell(r, c);
        if (text) context.fillText(text, x(c) + 4, y(r) + RowHeight / 2, this.columnWidth - 6);
      }
    context.strokeStyle = "rgb(216, 216, 216)";
    context.lineWidth = 1;
    context.beginPath();
    for (let c = c0; c <= c1 + 1; ++c) {
      context.moveTo(Math.round(x(c)) - 0.5, 0);
      context.lineTo(Math.round(x(c)) - 0.5, height);
    }
    for (let r = r0; r <= r1 + 1; ++r) {
      context.moveTo(0, Math.round(y(r)) - 0.5);
      context.lineTo(width, Math.round(y(r)) - 0.5);
    }
    context.stroke();
    // The fixed header row and column, then the corner over both.
    context.fillStyle = "rgb(240, 240, 240)";
    context.fillRect(0, 0, width, RowHeight);
    context.fillRect(0, 0, this.headerWidth, height);
    context.fillStyle = "black";
    context.textAlign = "center";
    for (let c = c0; c <= c1; ++c) {
      const text = this.cell(0, c);
      if (text) context.fillText(text, x(c) + this.columnWidth / 2, RowHeight / 2, this.columnWidth - 4);
    }
    for (let r = r0; r <= r1; ++r) {
      const text = this.cell(r, 0);
      if (text) context.fillText(text, this.headerWidth / 2, y(r) + RowHeight / 2, this.headerWidth - 4);
    }
    context.fillStyle = "rgb(240, 240, 240)";
    context.fillRect(0, 0, this.headerWidth, RowHeight);
    context.fillStyle = "black";
    const corner = this.cell(0, 0);
    if (corner) context.fillText(corner, this.headerWidth / 2, RowHeight / 2);
    context.textAlign = "left";
    context.strokeStyle = "rgb(160, 160, 160)";
    context.beginPath();
    context.moveTo(this.headerWidth - 0.5, 0);
    context.lineTo(this.headerWidth - 0.5, height);
    context.moveTo(0, RowHeight - 0.5);
    context.lineTo(width, RowHeight - 0.5);
    context.stroke();
  }

  cellAt(event) {
    const rect = this.scroller.getBoundingClientRect();
    const px = event.clientX - rect.left;
    const py = event.clientY - rect.top;
    if (px < this.headerWidth || py < RowHeight) return null;
    const column = 1 + Math.floor((px - this.headerWidth + this.scroller.scrollLeft) / this.columnWidth);
    const row = Math.floor((py + this.scroller.scrollTop) / RowHeight);
    if (row < 1 || column < 1 || row >= this.rows || column >= this.columns) return null;
    return { row, column };
  }

  select(event, extend) {
    const cell = this.cellAt(event);
    if (!cell) return;
    if (extend && this.selection) this.selection = { ...this.selection, r1: cell.row, c1: cell.column };
    else this.selection = { r0: cell.row, c0: cell.column, r1: cell.row, c1: cell.column };
    this.draw();
  }

  // The selected cells as tab-separated lines, as the desktop copies them.
  async copySelection() {
    if (!this.selection) return;
    const { r0, r1, c0, c1 } = normalised(this.selection);
    const rows = await this.fetchCells(r0, r1, c0, c1);
    const text = rows.map((row) => row.join("\t") + "\n").join("");
    try {
      await navigator.clipboard.writeText(text);
    } catch {
      // Without the clipboard's permission nothing is copied.
    }
  }
}

function normalised({ r0, r1, c0, c1 }) {
  return { r0: Math.min(r0, r1), r1: Math.max(r0, r1), c0: Math.min(c0, c1), c1: Math.max(c0, c1) };
}

// A tab control: the tabs' captions, one grid per channel.
class GridPages {
  constructor(parent, name, rect, page, tabNames, gridNames, app, current) {
    this.element = document.createElement("div");
    this.element.className = "pages";
    this.element.dataset.name = name;
    const [left, top, width, height] = rect;
    Object.assign(this.element.style, { left: `${left}px`, top: `${top}px`, width: `${width}px`, height: `${height}px` });
    this.tabBar = document.createElement("div");
    this.tabBar.className = "tab-bar";
    this.area = document.createElement("div");
    this.area.className = "tab-area";
    this.element.append(this.tabBar, this.area);
    parent.append(this.element);
    this.tabs = tabNames.map((tabName, channel) => {
      const tab = document.createElement("button");
      tab.type = "button";
      tab.className = "tab";
      tab.dataset.name = tabName;
      tab.addEventListener("click", () => this.choose(channel));
      this.tabBar.append(tab);
      const grid = new GridView(this.area, gridNames[channel], (r0, r1, c0, c1) =>
        app.engine.quiet("gridCells", page, channel, r0, r1, c0, c1),
      );
      return { tab, grid };
    });
    this.choose(current);
  }

  choose(channel) {
    this.current = channel;
    this.tabs.forEach(({ tab, grid }, i) => {
      tab.classList.toggle("current", i === channel);
      tab.setAttribute("aria-selected", String(i === channel));
      grid.element.hidden = i !== channel;
      if (i === channel) grid.draw();
    });
  }

  retranslate() {
    const names = [tr("GridWindow", "红"), tr("GridWindow", "绿"), tr("GridWindow", "蓝")];
    this.tabs.forEach(({ tab }, i) => (tab.textContent = names[i]));
  }

  reset(size) {
    for (const { grid } of this.tabs) grid.reset(size.columns, size.rows);
  }
}

export class GridWindow {
  constructor(app) {
    this.window = new PageWindow({ name: "Form9", modal: true, width: 775, height: 530 });
    const body = this.window.body;
    this.label1 = makeLabel(body, "Label1", 24, 8, 19);
    this.label2 = makeLabel(body, "Label2", 24, 264, 19);
    // The upper picture's page starts on its blue tab, the lower's on red, as the desktop's.
    this.upper = new GridPages(body, "PageControl1", [8, 32, 737, 225], "upper", ["TabSheet1", "TabSheet2", "TabSheet3"], ["StringGridr", "StringGridg", "StringGridb"], app, 2);
    this.lower = new GridPages(body, "PageControl2", [8, 296, 745, 233], "lower", ["TabSheet4", "TabSheet5", "TabSheet6"], ["StringGrid1", "StringGrid3", "StringGrid2"], app, 0);
    onLanguage(() => {
      this.window.setTitle(tr("GridWindow", "Form9"));
      this.label1.textContent = tr("GridWindow", "变换前的图像数据");
      this.label2.textContent = tr("GridWindow", "变换后的图像数据");
      this.upper.retranslate();
      this.lower.retranslate();
    });
  }

  // The sizes the session's fill gave both pages.
  show(sizes) {
    this.window.show();
    this.upper.reset(sizes.upper);
    this.lower.reset(sizes.lower);
  }
}
