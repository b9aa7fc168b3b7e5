// The curve a point map's parameters give, g = f(x) for x = 0..255, as the
// engine computes it (the session's mappingCurve): the value the lower box
// shows for each source value, red where it is clipped from the stored one.
// It sits beside the described illustration, which stays as it is.

import { tr } from "./i18n.js";

const Font = "10px sans-serif";
const Clipped = "rgb(220, 0, 0)";
const Plain = "rgb(0, 0, 128)";

export class MappingCurveView {
  constructor(parent, [left, top, width, height]) {
    this.canvas = document.createElement("canvas");
    this.canvas.dataset.name = "Curve";
    this.canvas.className = "mapping-curve";
    Object.assign(this.canvas.style, { left: `${left}px`, top: `${top}px`, width: `${width}px`, height: `${height}px` });
    this.canvas.width = width;
    this.canvas.height = height;
    parent.append(this.canvas);
    this.curve = null;
  }

  // Where the chart lies: the title above, the marks 0 and 255 beside the axes.
  plotArea(context) {
    context.font = Font;
    const mark = context.measureText("255").width;
    const line = 12;
    return { left: mark + 6, top: line + 4, right: this.canvas.width - mark / 2 - 2, bottom: this.canvas.height - line - 4 };
  }

  // The points of the curve in the canvas's pixels.
  points(area) {
    return this.curve.shown.map((g, x) => [
      area.left + ((area.right - area.left) * x) / 255,
      area.bottom - ((area.bottom - area.top) * g) / 255,
    ]);
  }

  // The value each drawn point stands for, read back from where it lies.
  drawnValues() {
    if (!this.curve?.runs) return [];
    const area = this.plotArea(this.canvas.getContext("2d"));
    return this.points(area).map(([, y]) => Math.round(((area.bottom - y) * 255) / (area.bottom - area.top)));
  }

  async refresh(engine, command) {
    this.curve = await engine.quiet("mappingCurve", command);
    this.draw();
  }

  draw() {
    const context = this.canvas.getContext("2d");
    const { width, height } = this.canvas;
    context.fillStyle = "white";
    context.fillRect(0, 0, width, height);
    if (!this.curve) return;
    const area = this.plotArea(context);
    context.fillStyle = "black";
    context.textBaseline = "top";
    context.textAlign = "center";
    context.fillText(tr("MappingCurveView", "实际映射 g = f(x)"), width / 2, 1);
    context.strokeStyle = "rgb(160, 160, 160)";
    context.lineWidth = 1;
    context.strokeRect(area.left + 0.5, area.top + 0.5, area.right - area.left, area.bottom - area.top);
    context.textBaseline = "middle";
    context.textAlign = "right";
    context.fillText("0", area.left - 3, area.bottom);
    context.fillText("255", area.left - 3, area.top);
    context.textBaseline = "top";
    context.textAlign = "center";
    context.fillText("255", area.right, area.bottom + 2);
    if (!this.curve.runs) {
      context.fillText(tr("MappingCurveView", "这组参数不改变图像"), (area.left + area.right) / 2, (area.top + area.bottom) / 2 - 6);
      return;
    }
    const clipped = new Set(this.curve.clipped);
    if (clipped.size > 0) {
      context.fillStyle = Clipped;
      context.textAlign = "left";
      context.fillText(tr("MappingCurveView", "红色：显示时截断"), area.left, area.bottom + 2);
    }
    const points = this.points(area);
    context.lineWidth = 1.5;
    for (let x = 1; x < 256; ++x) {
      context.strokeStyle = clipped.has(x) || clipped.has(x - 1) ? Clipped : Plain;
      context.beginPath();
      context.moveTo(...points[x - 1]);
      context.lineTo(...points[x]);
      context.stroke();
    }
  }
}
