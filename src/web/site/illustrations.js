// The pictures in the gray-level and resize dialogs: the mapping's curve
// with its marks, and the stretched rectangle with its arrows.

import { sizeCanvas } from "./chart.js";

const Family = "'Noto Sans CJK SC', 'Noto Sans', sans-serif";

export function drawMapping(canvas, width, height, curve) {
  const context = sizeCanvas(canvas, width, height);
  context.fillStyle = "white";
  context.fillRect(0, 0, width, height);
  const pixels = Math.max(9, Math.floor(height / 12));
  context.font = `${pixels}px ${Family}`;
  const lineHeight = pixels * 1.25;
  const measure = (text) => context.measureText(text).width;
  // Origin at the lower left; below the axis a row for the marks, under it
  // one for the axis name, so the name never runs into the mark at Mf.
  const left = measure("Mg") + 8;
  const bottom = height - 2 * lineHeight - 4;
  const right = width - measure("Mf") / 2 - 6;
  const top = lineHeight + 4;
  const at = (x, y) => [left + x * (right - left), bottom - y * (bottom - top)];
  const captions = [];
  const caption = (text, x, y) => captions.push([text, x, y]);
  caption("0", left - measure("0") - 3, bottom + 1);
  caption("f(x,y)", width - measure("f(x,y)") - 2, bottom + 1 + lineHeight);
  caption("g(x,y)", left + 4, 1);
  const guides = [];
  const guide = (point, xName, yName) => {
    guides.push(point);
    caption(xName, point[0] - measure(xName) / 2, bottom + 1);
    caption(yName, left - measure(yName) - 3, point[1] - lineHeight / 2);
  };
  const end = at(0.92, 0.92);
  const path = [[left, bottom]];
  if (curve === "linear") {
    const first = at(0.3, 0.18);
    const second = at(0.62, 0.74);
    guide(first, "a", "c");
    guide(second, "b", "d");
    path.push(first, second, end);
  } else {
    for (let step = 1; step <= 64; ++step) {
      const x = step / 64;
      const y = curve === "log" ? Math.log1p(x * 40) / Math.log1p(40) : Math.expm1(x * 4) / Math.expm1(4);
      path.push(at(x * 0.92, y * 0.92));
    }
  }
  guide(end, "Mf", "Mg");

  context.strokeStyle = "black";
  context.lineWidth = 1.2;
  context.beginPath();
  context.moveTo(left, bottom);
  context.lineTo(right + 4, bottom);
  context.moveTo(left, bottom);
  context.lineTo(left, top - 4);
  context.stroke();
  context.strokeStyle = "gray";
  context.lineWidth = 1;
  context.setLineDash([4, 2]);
  for (const [x, y] of guides) {
    context.beginPath();
    context.moveTo(x, y);
    context.lineTo(x, bottom);
    context.moveTo(x, y);
    context.lineTo(left, y);
    context.stroke();
  }
  context.setLineDash([]);
  context.fillStyle = "black";
  context.textBaseline = "top";
  for (const [text, x, y] of captions) context.fillText(text, x, y);
  context.strokeStyle = "rgb(0, 0, 128)";
  context.lineWidth = 2;
  context.beginPath();
  path.forEach(([x, y], i) => (i ? context.lineTo(x, y) : context.moveTo(x, y)));
  context.stroke();
}

function arrow(context, from, to) {
  context.beginPath();
  context.moveTo(...from);
  context.lineTo(...to);
  context.stroke();
  const length = Math.hypot(to[0] - from[0], to[1] - from[1]);
  if (length <= 0) return;
  const unit = [(to[0] - from[0]) / length, (to[1] - from[1]) / length];
  const normal = [-unit[1], unit[0]];
  context.beginPath();
  context.moveTo(...to);
  context.lineTo(to[0] - unit[0] * 7 + normal[0] * 3.5, to[1] - unit[1] * 7 + normal[1] * 3.5);
  context.lineTo(to[0] - unit[0] * 7 - normal[0] * 3.5, to[1] - unit[1] * 7 - normal[1] * 3.5);
  context.closePath();
  context.fill();
}

export function drawResize(canvas, width, height) {
  const context = sizeCanvas(canvas, width, height);
  context.fillStyle = "white";
  context.fillRect(0, 0, width, height);
  const pixels = Math.max(10, Math.floor(height / 10));
  context.font = `italic ${pixels}px ${Family}`;
  const lineHeight = pixels * 1.25;
  const margin = lineHeight + 6;
  // The stretched picture, dashed, and the picture before, at the same corner.
  const target = { left: margin, top: margin, width: width - margin - 6, height: height - margin - 6 };
  const source = { left: target.left, top: target.top, width: target.width * 0.55, height: target.height * 0.55 };
  context.strokeStyle = "rgb(0, 0, 160)";
  context.setLineDash([4, 2]);
  context.strokeRect(target.left, target.top, target.width, target.height);
  context.setLineDash([]);
  context.fillStyle = "rgb(210, 225, 245)";
  context.fillRect(source.left, source.top, source.width, source.height);
  context.strokeStyle = "black";
  context.lineWidth = 1.2;
  context.strokeRect(source.left, source.top, source.width, source.height);
  context.strokeStyle = "rgb(0, 0, 160)";
  context.lineWidth = 1;
  context.setLineDash([1, 2]);
  const sr = source.left + source.width;
  const sb = source.top + source.height;
  const tr = target.left + target.width;
  const tb = target.top + target.height;
  for (const [a, b] of [
    [[sr, sb], [tr, tb]],
    [[sr, source.top], [tr, target.top]],
    [[source.left, sb], [target.left, tb]],
  ]) {
    context.beginPath();
    context.moveTo(...a);
    context.lineTo(...b);
    context.stroke();
  }
  context.setLineDash([]);
  context.strokeStyle = "black";
  context.fillStyle = "black";
  context.lineWidth = 1.2;
  const above = source.top - lineHeight / 2 - 2;
  arrow(context, [source.left, above], [sr, above]);
  context.textBaseline = "alphabetic";
  context.fillText("a", source.left + source.width / 2 - context.measureText("a").width / 2, above - 3);
  const beside = source.left - lineHeight / 2 - 2;
  arrow(context, [beside, source.top], [beside, sb]);
  context.fillText("b", beside - context.measureText("b").width - 3, source.top + source.height / 2 + pixels / 2);
}
