// The compare view's selection: a line, a rectangle or an ellipse dragged
// on one pane, kept in the pixels of the picture it was drawn on and shown
// in every pane at the same picture place. Only geometry lives here; what a
// shape measures is the engine's.

export const Tools = ["pan", "line", "rectangle", "ellipse"];

// The pane a shape measures: the difference pane stands for the result.
export function measuredPicture(paneKey) {
  return paneKey === "source" ? "source" : "result";
}

// The pixel (x, y) of a picture shown at `fromScale` as the pixel of one
// shown at `toScale` (a result made by resizing shows each source point at
// its relative place); the pixel's centre decides.
export function mapPixel(pixel, fromScale, toScale) {
  if (fromScale.x === toScale.x && fromScale.y === toScale.y) return { x: pixel.x, y: pixel.y };
  return { x: Math.floor(((pixel.x + 0.5) / fromScale.x) * toScale.x), y: Math.floor(((pixel.y + 0.5) / fromScale.y) * toScale.y) };
}

// The rectangle two corner pixels span, both included: {x, y, w, h}.
export function regionOf(from, to) {
  return { x: Math.min(from.x, to.x), y: Math.min(from.y, to.y), w: Math.abs(to.x - from.x) + 1, h: Math.abs(to.y - from.y) + 1 };
}

// A selection as another picture's pixels.
export function selectionIn(selection, fromScale, toScale) {
  return { ...selection, from: mapPixel(selection.from, fromScale, toScale), to: mapPixel(selection.to, fromScale, toScale) };
}

// Draws the shape over a pane whose picture pixel (x, y) covers screen
// [originX + x * zoom, ...) : a line between pixel centres, a rectangle
// around the pixels it holds, the ellipse inscribed in that rectangle.
export function paintSelection(context, selection, frame) {
  const { originX, originY, zoom } = frame;
  context.save();
  context.lineWidth = 1;
  // Dark under light, dashed, so the shape shows on any picture.
  for (const [colour, dash] of [
    ["rgba(0, 0, 0, 0.85)", []],
    ["rgba(0, 255, 255, 0.95)", [5, 4]],
  ]) {
    context.strokeStyle = colour;
    context.setLineDash(dash);
    context.beginPath();
    if (selection.tool === "line") {
      context.moveTo(originX + (selection.from.x + 0.5) * zoom, originY + (selection.from.y + 0.5) * zoom);
      context.lineTo(originX + (selection.to.x + 0.5) * zoom, originY + (selection.to.y + 0.5) * zoom);
    } else {
      const r = regionOf(selection.from, selection.to);
      const left = originX + r.x * zoom;
      const top = originY + r.y * zoom;
      if (selection.tool === "rectangle") context.rect(left + 0.5, top + 0.5, r.w * zoom - 1, r.h * zoom - 1);
      else context.ellipse(left + (r.w * zoom) / 2, top + (r.h * zoom) / 2, Math.max(0.5, (r.w * zoom) / 2 - 0.5), Math.max(0.5, (r.h * zoom) / 2 - 0.5), 0, 0, 2 * Math.PI);
    }
    context.stroke();
  }
  context.restore();
}
