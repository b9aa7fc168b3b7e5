// What the spectrum view draws over the spectrum while a frequency dialog is
// open: the circles of the distances its operation turns on (D0, and D1 for
// the trapezoid; the pseudo-colour's M/4 and 3M/4) and the pseudo-colour's
// zones, placed by the engine (spectrumAids, spectrumZoneMap) for the view's
// centring and zoom, so each circle runs through the entries at its distance.
// A layer over the view's canvas: the view itself is not changed.

// Near, middle and far, each a light tint; the first circle yellow, the
// second cyan, each over a dark edge that shows on white.
const Tints = [
  [0, 120, 255, 70],
  [255, 200, 0, 60],
  [255, 0, 96, 70],
];
const CircleColours = ["rgb(255, 230, 0)", "rgb(0, 230, 255)"];

export class SpectrumAidsLayer {
  constructor(view) {
    this.view = view;
    this.command = null;
    this.canvas = document.createElement("canvas");
    this.canvas.dataset.name = "AidsLayer";
    this.canvas.className = "frequency-aids";
    view.scroll.classList.add("with-aids");
    view.scroll.append(this.canvas);
    // After each refresh of the view, its aids for the same placing.
    const refresh = view.refresh.bind(view);
    view.refresh = async (...args) => {
      await refresh(...args);
      await this.draw();
    };
    this.drawn = Promise.resolve();
  }

  // The dialog whose aids to draw, or null.
  follow(command) {
    this.command = command;
    return this.draw();
  }

  draw() {
    this.drawn = this.drawn.then(() => this.paint());
    return this.drawn;
  }

  async paint() {
    const view = this.view.view;
    const layer = this.canvas;
    const wanted = this.command && this.view.window.visible && view?.shown && view.kind === "spectrum";
    // The arcs say what the layer shows: they change only when the canvas does.
    if (!wanted) {
      this.arcs = [];
      layer.hidden = true;
      return;
    }
    const engine = this.view.app.engine;
    const width = Math.max(1, Math.ceil(view.width * view.scale));
    const height = Math.max(1, Math.ceil(view.height * view.scale));
    const aids = await engine.quiet("spectrumAids", this.command, view.width, view.height, view.centred, view.scale);
    const zones = aids.zones ? await engine.quiet("spectrumZoneMap", this.command, view.width, view.height, view.centred) : null;
    layer.hidden = false;
    layer.width = width;
    layer.height = height;
    Object.assign(layer.style, {
      left: `${this.view.canvas.offsetLeft}px`,
      top: `${this.view.canvas.offsetTop}px`,
      width: `${width}px`,
      height: `${height}px`,
    });
    const context = layer.getContext("2d");
    context.clearRect(0, 0, width, height);
    if (zones?.length === view.width * view.height) {
      const tint = new ImageData(view.width, view.height);
      for (let i = 0; i < zones.length; ++i) tint.data.set(Tints[zones[i]], i * 4);
      const tinted = new OffscreenCanvas(view.width, view.height);
      tinted.getContext("2d").putImageData(tint, 0, 0);
      context.imageSmoothingEnabled = false;
      context.drawImage(tinted, 0, 0, width, height);
    }
    for (const arc of aids.arcs) {
      context.save();
      context.beginPath();
      context.rect(arc.left, arc.top, arc.right - arc.left, arc.bottom - arc.top);
      context.clip();
      for (const [colour, lineWidth] of [
        ["rgba(0, 0, 0, 0.63)", 3],
        [CircleColours[arc.circle] ?? CircleColours[0], 1.5],
      ]) {
        context.strokeStyle = colour;
        context.lineWidth = lineWidth;
        context.beginPath();
        context.arc(arc.x, arc.y, arc.r, 0, 2 * Math.PI);
        context.stroke();
      }
      context.restore();
    }
    this.arcs = aids.arcs;
  }
}
