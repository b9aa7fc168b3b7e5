// Line charts on a canvas, as the desktop's Qt Charts draw them: a title,
// a legend under it (or at the bottom), value axes with their labels, and
// the series as lines; and the three-dimensional view of the histograms,
// each series a ribbon in a layer of its own.

const Font = "11px 'Noto Sans CJK SC', 'Noto Sans', sans-serif";
const SmallFont = "10px 'Noto Sans CJK SC', 'Noto Sans', sans-serif";

export function sizeCanvas(canvas, width, height) {
  const ratio = globalThis.devicePixelRatio || 1;
  canvas.width = Math.round(width * ratio);
  canvas.height = Math.round(height * ratio);
  canvas.style.width = `${width}px`;
  canvas.style.height = `${height}px`;
  const context = canvas.getContext("2d");
  context.setTransform(ratio, 0, 0, ratio, 0, 0);
  return context;
}

function cssColour([r, g, b]) {
  return `rgb(${r}, ${g}, ${b})`;
}

function lighter([r, g, b], factor) {
  // Qt's lighter(160) in HSV: value times 1.6, saturation kept within range.
  const max = Math.max(r, g, b);
  const scale = max === 0 ? 1 : Math.min(255, max * factor) / max;
  let [nr, ng, nb] = [r * scale, g * scale, b * scale];
  if (max * factor > 255) {
    const extra = (max * factor - 255) / (factor * 255);
    [nr, ng, nb] = [nr + (255 - nr) * extra, ng + (255 - ng) * extra, nb + (255 - nb) * extra];
  }
  return [Math.round(nr), Math.round(ng), Math.round(nb)];
}

// Ticks of an axis: `count` equal steps from low to high, or steps of
// `interval` anchored at 0.
function ticks(low, high, count, interval) {
  if (interval) {
    const values = [];
    for (let v = Math.ceil(low / interval) * interval; v <= high + 1e-9; v += interval) values.push(v);
    return values;
  }
  return Array.from({ length: count + 1 }, (_, i) => low + ((high - low) * i) / count);
}

function legendRow(context, entries, centreX, middle) {
  context.font = SmallFont;
  const swatch = 8;
  const gap = 4;
  const spacing = 12;
  let width = -spacing;
  for (const entry of entries) width += swatch + gap + context.measureText(entry.name).width + spacing;
  let x = centreX - width / 2;
  for (const entry of entries) {
    context.fillStyle = cssColour(entry.colour);
    context.fillRect(x, middle - swatch / 2, swatch, swatch);
    x += swatch + gap;
    context.fillStyle = "black";
    context.textBaseline = "middle";
    context.fillText(entry.name, x, middle);
    x += context.measureText(entry.name).width + spacing;
  }
}

// series: [{name, colour: [r, g, b], width, dash, points: [[x, y]...], visible}]
export function drawLineChart(canvas, width, height, chart) {
  const context = sizeCanvas(canvas, width, height);
  context.fillStyle = "white";
  context.fillRect(0, 0, width, height);
  context.font = chart.titleFont ?? Font;
  context.fillStyle = chart.titleColour ?? "black";
  context.textAlign = "center";
  context.textBaseline = "top";
  context.fillText(chart.title ?? "", width / 2, 4);
  context.textAlign = "left";
  const shown = chart.series.filter((s) => s.visible !== false);
  const legendAtBottom = chart.legendAtBottom ?? false;
  const legendY = legendAtBottom ? height - 9 : 26;
  legendRow(context, shown, width / 2, legendY);

  context.font = SmallFont;
  const [xLow, xHigh] = chart.xRange;
  const [yLow, yHigh] = chart.yRange;
  const yValues = ticks(yLow, yHigh, chart.yTickCount ?? 5, chart.yInterval);
  const xValues = ticks(xLow, xHigh, chart.xTickCount ?? 5);
  const yLabels = yValues.map((v) => chart.yFormat(v));
  const labelWidth = Math.max(...yLabels.map((t) => context.measureText(t).width));
  const box = {
    left: labelWidth + 12 + (chart.yTitle ? 12 : 0),
    top: legendAtBottom ? 26 : 40,
    right: width - 14,
    bottom: height - (legendAtBottom ? 34 : 22) - (chart.xTitle ? 12 : 0),
  };
  const px = (x) => box.left + ((x - xLow) / (xHigh - xLow || 1)) * (box.right - box.left);
  const py = (y) => box.bottom - ((y - yLow) / (yHigh - yLow || 1)) * (box.bottom - box.top);

  context.strokeStyle = "rgb(220, 220, 220)";
  context.lineWidth = 1;
  context.fillStyle = "black";
  context.textBaseline = "middle";
  context.textAlign = "right";
  yValues.forEach((v, i) => {
    const y = Math.round(py(v)) + 0.5;
    context.beginPath();
    context.moveTo(box.left, y);
    context.lineTo(box.right, y);
    context.stroke();
    context.fillText(yLabels[i], box.left - 4, y);
  });
  context.textAlign = "center";
  context.textBaseline = "top";
  for (const v of xValues) {
    const x = Math.round(px(v)) + 0.5;
    context.beginPath();
    context.moveTo(x, box.top);
    context.lineTo(x, box.bottom);
    context.stroke();
    context.fillText(chart.xFormat(v), x, box.bottom + 3);
  }
  if (chart.xTitle) context.fillText(chart.xTitle, (box.left + box.right) / 2, box.bottom + 15);
  if (chart.yTitle) {
    context.save();
    context.translate(8, (box.top + box.bottom) / 2);
    context.rotate(-Math.PI / 2);
    context.fillText(chart.yTitle, 0, -4);
    context.restore();
  }
  context.strokeStyle = "rgb(128, 128, 128)";
  context.strokeRect(box.left + 0.5, box.top + 0.5, box.right - box.left, box.bottom - box.top);

  context.save();
  context.beginPath();
  context.rect(box.left, box.top - 1, box.right - box.left, box.bottom - box.top + 2);
  context.clip();
  for (const series of shown) {
    if (!series.points.length) continue;
    context.strokeStyle = cssColour(series.colour);
    context.lineWidth = series.width ?? 1;
    context.setLineDash(series.dash ?? []);
    context.beginPath();
    const points = envelope(series.points, (xHigh - xLow) / Math.max(1, box.right - box.left));
    points.forEach(([x, y], i) => (i === 0 ? context.moveTo(px(x), py(y)) : context.lineTo(px(x), py(y))));
    context.stroke();
  }
  context.restore();
  context.setLineDash([]);
  return box;
}

// Where several points fall into one pixel column: the lowest and the highest
// of them, in the order they come. The line looks the same and costs the
// width of the plot, however many fills a histogram has gathered.
export function envelope(points, step) {
  if (points.length <= 2 || !(step > 0)) return points;
  const kept = [];
  let i = 0;
  while (i < points.length) {
    const column = Math.floor(points[i][0] / step);
    let low = i;
    let high = i;
    for (++i; i < points.length && Math.floor(points[i][0] / step) === column; ++i) {
      if (points[i][1] < points[low][1]) low = i;
      if (points[i][1] > points[high][1]) high = i;
    }
    if (low === high) kept.push(points[low]);
    else if (low < high) kept.push(points[low], points[high]);
    else kept.push(points[high], points[low]);
  }
  return kept;
}

// The histogram's three-dimensional view: the series as ribbons one behind
// the other, walls and floor behind them, as the desktop's depth view.
export function drawDepthChart(canvas, width, height, chart) {
  const context = sizeCanvas(canvas, width, height);
  context.fillStyle = "white";
  context.fillRect(0, 0, width, height);
  context.font = chart.titleFont ?? Font;
  context.fillStyle = chart.titleColour ?? "black";
  context.textAlign = "center";
  context.textBaseline = "top";
  context.fillText(chart.title ?? "", width / 2, 4);
  const shown = chart.series.filter((s) => s.visible !== false);
  legendRow(context, shown, width / 2, 26);

  let maxX = 255;
  let maxY = 0;
  for (const series of chart.series)
    for (const [x, y] of series.points) {
      maxX = Math.max(maxX, x);
      maxY = Math.max(maxY, y);
    }
  if (maxY <= 0) maxY = 1;
  context.font = SmallFont;
  const left = context.measureText("0.000").width + 10;
  const top = 40;
  const box = { left, top, width: width - left - 10, height: height - top - 22 };
  const layers = Math.max(1, chart.series.length);
  const step = [Math.min(24, box.width / 20), -Math.min(16, box.height / 14)];
  const front = {
    left: box.left,
    top: box.top - layers * step[1],
    width: box.width - layers * step[0],
    height: box.height + layers * step[1],
  };
  if (front.width < 10 || front.height < 10) return;
  const project = (x, y, depth) => [
    front.left + (x / maxX) * front.width + depth * step[0],
    front.top + front.height - (y / maxY) * front.height + depth * step[1],
  ];
  const polygon = (points, fill, stroke) => {
    context.beginPath();
    points.forEach(([x, y], i) => (i ? context.lineTo(x, y) : context.moveTo(x, y)));
    context.closePath();
    if (fill) {
      context.fillStyle = fill;
      context.fill();
    }
    if (stroke) {
      context.strokeStyle = stroke;
      context.stroke();
    }
  };
  const back = layers;
  context.lineWidth = 1;
  polygon([project(0, 0, back), project(maxX, 0, back), project(maxX, maxY, back), project(0, maxY, back)], "rgb(246,246,246)", "rgb(160,160,160)");
  polygon([project(0, 0, 0), project(maxX, 0, 0), project(maxX, 0, back), project(0, 0, back)], "rgb(232,232,232)", "rgb(160,160,160)");
  polygon([project(0, 0, 0), project(0, 0, back), project(0, maxY, back), project(0, maxY, 0)], "rgb(238,238,238)", "rgb(160,160,160)");

  context.strokeStyle = "rgb(200,200,200)";
  context.setLineDash([1, 2]);
  const line = (a, b) => {
    context.beginPath();
    context.moveTo(...a);
    context.lineTo(...b);
    context.stroke();
  };
  const yTicks = 4;
  for (let t = 0; t <= yTicks; ++t) {
    const y = (maxY * t) / yTicks;
    line(project(0, y, 0), project(0, y, back));
    line(project(0, y, back), project(maxX, y, back));
  }
  const xTicks = Math.max(1, Math.round(maxX / 256) * 2);
  for (let t = 0; t <= xTicks; ++t) {
    const x = (maxX * t) / xTicks;
    line(project(x, 0, 0), project(x, 0, back));
    line(project(x, 0, back), project(x, maxY, back));
  }
  context.setLineDash([]);
  context.fillStyle = "black";
  context.textBaseline = "middle";
  context.textAlign = "right";
  for (let t = 0; t <= yTicks; ++t) {
    const [x, y] = project(0, (maxY * t) / yTicks, 0);
    context.fillText(((maxY * t) / yTicks).toFixed(3), x - 4, y);
  }
  context.textAlign = "center";
  context.textBaseline = "top";
  for (let t = 0; t <= xTicks; ++t) {
    const [x, y] = project((maxX * t) / xTicks, 0, 0);
    context.fillText(String(Math.round((maxX * t) / xTicks)), x, y + 3);
  }
  // Back to front, so the nearer ribbons cover the farther.
  for (let k = chart.series.length - 1; k >= 0; --k) {
    const series = chart.series[k];
    if (series.visible === false || series.points.length === 0) continue;
    const points = envelope(series.points, maxX / Math.max(1, front.width));
    const near = points.map(([x, y]) => project(x, y, k + 0.15));
    const far = points.map(([x, y]) => project(x, y, k + 0.85)).reverse();
    polygon([...near, ...far], cssColour(lighter(series.colour, 1.6)), null);
    context.strokeStyle = cssColour(series.colour);
    context.beginPath();
    near.forEach(([x, y], i) => (i ? context.lineTo(x, y) : context.moveTo(x, y)));
    context.stroke();
  }
}
