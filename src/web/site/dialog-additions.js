// What the parameter dialogs have beside their described controls, placed as
// the desktop places them: the check box "预览" (the live preview), a slider
// by each spin edit that has a span (D0, D1, n, a, b, c, d), the curve of a
// point map, and, while a frequency dialog is open, the spectrum view's aids.
// The dialogs that gain a column to the right are widened as the desktop's.

import { DialogPreview } from "./live-preview.js";
import { MappingCurveView } from "./mapping-curve.js";
import { SpectrumAidsLayer } from "./frequency-aids.js";
import { currentLanguage } from "./i18n.js";

// size: the widened dialog; preview: the check box; curve: the chart;
// sliders: for each spin edit (by control name), its slider's place.
export const Additions = {
  linear: {
    size: [694, 214],
    preview: [472, 184, 208, 20],
    curve: [472, 16, 208, 160],
    sliders: {
      a: [337, 48, 119, 22],
      b: [337, 80, 119, 22],
      c: [337, 112, 119, 22],
      d: [337, 144, 119, 22],
    },
  },
  nonlinear: {
    size: [708, 409],
    preview: [232, 370, 160, 24],
    curve: [404, 280, 296, 121],
    sliders: {
      a: [393, 132, 307, 22],
      b: [393, 172, 307, 22],
      c: [393, 212, 307, 22],
      d: [393, 244, 307, 22],
    },
  },
  "frequency-filter": {
    size: [645, 274],
    preview: [448, 202, 183, 20],
    aids: true,
    sliders: {
      dd0: [441, 24, 190, 22],
      n: [441, 56, 190, 22],
      dd1: [441, 88, 190, 22],
    },
  },
  "frequency-pseudo-colour": { preview: [56, 298, 112, 20], aids: true },
  // The operator's G and the five rules under the described controls.
  gradient: { size: [606, 410], preview: [292, 236, 88, 20], formulas: [20, 272, 566, 20] },
  laplacian: { preview: [48, 156, 104, 20] },
  resize: { preview: [232, 102, 150, 24] },
};

// A slider beside a spin edit, coupled both ways: dragging it commits each
// value it passes to the dialog, the newest only while one is on its way; a
// value the dialog holds moves it. It spans the edit's limits where they
// differ, else its own span from the declarations.
class SpinSlider {
  constructor(dialog, parameter, name, [left, top, width, height], span) {
    this.dialog = dialog;
    this.parameter = parameter;
    this.span = span;
    this.input = document.createElement("input");
    this.input.type = "range";
    this.input.className = "spin-slider";
    this.input.dataset.name = `${name}Slider`;
    Object.assign(this.input.style, { left: `${left}px`, top: `${top}px`, width: `${width}px`, height: `${height}px` });
    dialog.window.body.append(this.input);
    this.sending = null;
    this.next = null;
    this.input.addEventListener("input", () => this.moved(Number(this.input.value)));
  }

  follow(control) {
    const limited = control.min !== control.max;
    const low = limited ? Math.min(control.min, control.max) : this.span.min;
    const high = limited ? Math.max(control.min, control.max) : this.span.max;
    this.input.min = String(low);
    this.input.max = String(high);
    // Not while a drag's values are still on their way: the thumb stays with the hand.
    if (this.sending === null) this.input.value = String(Math.min(high, Math.max(low, control.value)));
  }

  moved(value) {
    this.next = value;
    if (this.sending === null)
      this.sending = this.send().finally(() => {
        this.sending = null;
        // Where the dialog's limits kept the value from the thumb's place.
        const control = this.dialog.controls?.controls?.find((c) => c.parameter === this.parameter);
        if (control) this.follow(control);
      });
  }

  async send() {
    while (this.next !== null) {
      const value = this.next;
      this.next = null;
      await this.dialog.send("dialogType", this.parameter, String(value));
    }
  }
}

// The gradient dialog's formulas, as the engine words them: the chosen
// operator's G on the first line, then the five methods' rules, the chosen
// one in bold.
class GradientFormulas {
  constructor(body, [left, top, width, height], formulas) {
    this.formulas = formulas;
    this.operator = 0;
    this.method = 1;
    this.lines = ["GradientFormula", "MethodFormula1", "MethodFormula2", "MethodFormula3", "MethodFormula4", "MethodFormula5"].map((name, k) => {
      const line = document.createElement("div");
      line.className = "label";
      line.dataset.name = name;
      Object.assign(line.style, { left: `${left}px`, top: `${top + (k === 0 ? 0 : 4 + 20 * k)}px`, width: `${width}px`, height: `${height}px`, whiteSpace: "nowrap" });
      body.append(line);
      return line;
    });
    this.draw();
  }

  follow(controls) {
    for (const control of controls) {
      if (control.parameter === "operator") this.operator = control.index;
      if (control.parameter === "method") this.method = control.index + 1;
    }
    this.draw();
  }

  draw() {
    if (!this.formulas) return;
    const language = currentLanguage() === "en" ? "en" : "zh";
    this.lines[0].textContent = this.formulas.operators[this.operator]?.[language] ?? "";
    this.formulas.methods.forEach((text, k) => {
      this.lines[k + 1].textContent = text[language];
      this.lines[k + 1].style.fontWeight = k + 1 === this.method ? "bold" : "normal";
    });
  }
}

export class DialogAdditions {
  constructor(dialog) {
    this.dialog = dialog;
    this.app = dialog.app;
    this.command = dialog.command;
    const place = Additions[this.command] ?? {};
    this.place = place;
    const body = dialog.window.body;
    this.preview = place.preview ? new DialogPreview(this.app, this.command, body, place.preview) : null;
    this.curve = place.curve ? new MappingCurveView(body, place.curve) : null;
    this.formulas = place.formulas ? new GradientFormulas(body, place.formulas, this.app.gradientFormulas) : null;
    this.sliders = new Map();
    const form = this.app.forms.get(this.command);
    for (const entry of dialog.layout.order) {
      const [kind, parameter, name] = entry;
      const slider = form?.controls.find((control) => control.name === name)?.slider;
      if (kind === "spin" && place.sliders?.[name] && slider)
        this.sliders.set(parameter, new SpinSlider(dialog, parameter, name, place.sliders[name], slider));
    }
  }

  static sizeOf(command, described) {
    return Additions[command]?.size ?? described;
  }

  retranslate() {
    this.preview?.retranslate();
    this.curve?.draw();
    this.formulas?.draw();
  }

  aidsLayer() {
    const view = this.app.spectrumView;
    view.aidsLayer ??= new SpectrumAidsLayer(view);
    return view.aidsLayer;
  }

  // The session answered the dialog's controls (its opening, or a change).
  shown(answer) {
    for (const control of answer.controls ?? []) this.sliders.get(control.parameter)?.follow(control);
    this.formulas?.follow(answer.controls ?? []);
  }

  opened() {
    this.preview?.opened();
    this.curve?.refresh(this.app.engine, this.command);
    if (this.place.aids) this.aidsLayer().follow(this.command);
  }

  // A committed change of a parameter.
  changed() {
    this.preview?.changed();
    this.curve?.refresh(this.app.engine, this.command);
    if (this.place.aids) this.aidsLayer().draw();
  }

  // OK: the run answer of the dialog's command; anything else: null.
  async finish(confirmed) {
    // A drag's last value reaches the dialog before its command runs.
    for (const slider of this.sliders.values()) await slider.sending;
    if (this.place.aids) await this.aidsLayer().follow(null);
    if (this.preview) return this.preview.finish(confirmed);
    return confirmed ? this.app.engine.call("dialogConfirm", this.command) : null;
  }
}
