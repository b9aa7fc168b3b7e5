// The parameter dialogs, laid out at the desktop's pixels with its texts.
// What each control holds, its limits and its couplings are the engine
// session's: every commit, step and click goes to it and the dialog shows
// the values it answers, so nothing of a parameter is written here.

import { tr, arg, onLanguage } from "./i18n.js";
import { PageWindow, SpinEdit, RadioGroup, makeButton, makeLabel } from "./ui.js";
import { drawMapping, drawResize } from "./illustrations.js";
import { TransferPanel } from "./transfer-panel.js";
import { DialogAdditions } from "./dialog-additions.js";

// For each command: its form, the class whose texts it shows, its size and
// font, and its controls in tab order. A spin edit or radio group stands for
// the parameter it is keyed by; texts are [Chinese source] in the form's
// class, or a plain string where the desktop shows a formula or a name.
export const DialogLayouts = {
  linear: {
    form: "Form3",
    context: "LinearMapDialog",
    title: "线性变换",
    size: [466, 214],
    font: 11,
    labels: [
      ["Label1", "参数a:", 224, 48, 16],
      ["Label2", "参数b:", 224, 80, 16],
      ["Label3", "参数c", 224, 112, 16],
      ["Label4", "参数d", 224, 152, 16],
    ],
    heading: ["Label5", "设定参数", 240, 16],
    pictures: [["Image1", "linear", 16, 16, 177, 129]],
    order: [
      ["confirm", "Button1", "变换", 72, 176],
      ["spin", "a", "a", 280, 48, 49, 22],
      ["spin", "b", "b", 280, 80, 49, 22],
      ["spin", "c", "c", 280, 112, 49, 22],
      ["spin", "d", "d", 280, 144, 49, 22],
      ["cancel", "Button2", "取消", 168, 176],
    ],
  },
  nonlinear: {
    form: "Form4",
    context: "NonlinearMapDialog",
    title: "设定参数",
    size: [472, 409],
    font: 16,
    labels: [
      ["Label1", "参数a:", 264, 128, 0, "a"],
      ["Label2", "参数b:", 264, 168, 0, "b"],
      ["Label3", "参数c", 264, 208, 0, "c"],
      ["Label4", "参数d", 264, 240, 0, "d"],
    ],
    heading: ["Label5", "非线性灰度变换参数设置", 256, 48],
    pictures: [
      ["Image1", "log", 32, 64, 185, 129],
      ["Image2", "exp", 32, 240, 185, 137],
    ],
    order: [
      ["confirm", "Button1", "确定", 232, 336],
      ["spin", "a", "a", 336, 128, 49, 30],
      ["spin", "b", "b", 336, 168, 49, 30],
      ["spin", "c", "c", 336, 208, 49, 30],
      ["spin", "d", "d", 336, 240, 49, 30],
      [
        "radios",
        "curve",
        [
          ["feibian1", "g(x,y)=a+ln[f(x,y)+1]*d/b/lnc", 16, 32, 225, 17],
          ["feibian2", "g(x,y)=pow{b,c*[f(x,y)-a]}-1", 16, 216, 209, 17],
        ],
      ],
      ["cancel", "Button2", "取消", 320, 328],
    ],
  },
  gradient: {
    form: "Form6",
    context: "GradientDialog",
    title: "设定参数",
    size: [606, 287],
    font: 13,
    labels: [
      ["Label1", "参数T", 120, 64],
      ["Label2", "参数T", 120, 136],
      ["Label4", "参数T", 120, 104],
      ["Label5", "参数T", 120, 168],
      ["Label3", "参数Lg", 176, 104],
      ["Label6", "参数Lg", 176, 136],
      ["Label7", "参数Lg", 176, 168],
      ["Label8", "参数Lb", 240, 168],
    ],
    order: [
      ["group", "method", "RadioGroup1", [20, 8, 93, 193], "增强图像方式", [["方法一"], ["方法二"], ["方法三"], ["方法四"], ["方法五"]]],
      ["group", "operator", "RadioGroup2", [360, 16, 217, 121], "选择梯度法", [["水平垂直法"], ["罗伯特"]]],
      ["confirm", "Button2", "确定", 384, 232],
      ["spin", "t", "T", 120, 216, 41, 26],
      ["spin", "lg", "Lg", 176, 216, 41, 26],
      ["spin", "lb", "Lb", 240, 216, 41, 26],
      ["cancel", "Button1", "取消", 488, 232],
    ],
  },
  laplacian: {
    form: "Form7",
    context: "LaplacianDialog",
    title: "设定参数",
    size: [434, 197],
    font: 13,
    labels: [],
    order: [
      ["confirm", "Button2", "确定", 160, 152],
      // The items are formulas, the same in every language.
      ["group", "result", "RadioGroup1", [48, 16, 185, 105], "选择处理结果", ["V2f", "f-v2f"]],
      ["cancel", "Button1", "取消", 256, 152],
    ],
  },
  resize: {
    form: "chicunbianhuan",
    context: "ResizeDialog",
    title: "尺寸变换",
    size: [407, 178],
    font: 16,
    labels: [
      ["Label1", "参数宽a:", 232, 24],
      ["Label2", "参数高b:", 232, 72],
    ],
    pictures: [["Image1", "resize", 16, 16, 185, 137]],
    order: [
      ["confirm", "Button1", "确定", 216, 136],
      ["spin", "width", "a", 312, 16, 49, 30],
      ["spin", "height", "b", 312, 64, 49, 30],
      ["cancel", "Button2", "取消", 296, 136],
    ],
  },
  "frequency-pseudo-colour": {
    form: "Form11",
    context: "FrequencyPseudoColourDialog",
    title: "Form11",
    size: [536, 344],
    font: 11,
    labels: [],
    transfer: { toggle: [400, 296, 113, 25], preferred: [540, 344], note: true },
    order: [
      ["group", "red", "RadioGroup1", [272, 24, 185, 105], "red filter", [["低通"], ["带通"], ["高通"]]],
      ["group", "green", "RadioGroup2", [56, 152, 185, 105], "green filter", [["低通"], ["带通"], ["高通"]]],
      ["group", "blue", "RadioGroup3", [272, 152, 185, 105], "blue filter", [["低通"], ["带通"], ["高通"]]],
      ["confirm", "Button1", "进行变换", 176, 296],
      ["cancel", "Button2", "取消", 288, 296],
      ["group", "distance", "distance", [56, 24, 185, 65], "距离", [["自角点"], ["自中心"]]],
    ],
  },
  "frequency-filter": {
    form: "Form12",
    context: "FrequencyFilterDialog",
    title: "Form12",
    size: [485, 274],
    font: 11,
    labels: [
      ["Label1", "参数D0:", 240, 32],
      ["Label2", "参数D1(仅用于TLPF):", 232, 96],
      ["Lable3", "参数n", 240, 64],
    ],
    transfer: { toggle: [24, 224, 185, 25], preferred: [520, 274], note: false },
    order: [
      ["spin", "d0", "dd0", 352, 24, 81, 22],
      ["spin", "d1", "dd1", 352, 88, 81, 22],
      // The filters' names are the same in every language.
      ["group", "filter", "filter", [24, 24, 185, 105], "选择滤波器", ["ILPF", "BLPF", "ELPF", "TLPF"]],
      ["confirm", "Button1", "确定", 232, 200],
      ["spin", "n", "n", 352, 56, 81, 22],
      ["group", "operation", "caozuo", [24, 144, 185, 65], "操作", [["平滑"], ["锐化"]]],
      ["cancel", "Button2", "取消", 344, 200],
      ["group", "distance", "distance", [232, 120, 201, 65], "距离", [["自角点"], ["自中心"]]],
    ],
  },
};

export const DialogCommands = Object.keys(DialogLayouts);

// The desktop remembers the distance each frequency dialog measures from.
const RememberedKey = (command) => `dipwb.${command}.distance`;

export class ParameterDialog {
  constructor(app, command) {
    this.app = app;
    this.command = command;
    // Widened where the additions take a column to the right, as the desktop's.
    this.layout = { ...DialogLayouts[command], size: DialogAdditions.sizeOf(command, DialogLayouts[command].size) };
    const [width, height] = this.layout.size;
    this.window = new PageWindow({ name: this.layout.form, modal: true, width, height, className: "parameter-dialog" });
    this.window.body.style.fontSize = `${this.layout.font}px`;
    this.spins = new Map();
    this.groups = new Map();
    this.pairs = new Map();
    this.texts = [];
    this.controlNames = new Map();
    this.build();
    this.additions = new DialogAdditions(this);
    this.window.onCancel = () => this.finish(false);
    this.window.element.addEventListener("keydown", (event) => {
      if (event.key !== "Enter" || event.target === this.cancelButton || event.target?.dataset?.name === "TransferButton") return;
      event.preventDefault();
      this.confirm();
    });
    onLanguage(() => this.retranslate());
  }

  build() {
    const body = this.window.body;
    const layout = this.layout;
    for (const [name, text, left, top, pixels, level] of layout.labels) {
      const label = makeLabel(body, name, left, top, pixels || undefined);
      // Level with its box, beside it.
      if (level) label.classList.add("level");
      this.texts.push(() => (label.textContent = tr(layout.context, text)));
    }
    if (layout.heading) {
      const [name, text, left, top] = layout.heading;
      const heading = makeLabel(body, name, left, top, 19);
      heading.classList.add("heading");
      this.texts.push(() => (heading.textContent = tr(layout.context, text)));
    }
    for (const [name, curve, left, top, width, height] of layout.pictures ?? []) {
      const canvas = document.createElement("canvas");
      canvas.dataset.name = name;
      canvas.className = "illustration";
      canvas.style.left = `${left}px`;
      canvas.style.top = `${top}px`;
      body.append(canvas);
      if (curve === "resize") drawResize(canvas, width, height);
      else drawMapping(canvas, width, height, curve);
    }
    for (const entry of layout.order) {
      const [kind] = entry;
      if (kind === "confirm" || kind === "cancel") {
        const [, name, text, left, top] = entry;
        const button = makeButton(body, name, left, top);
        this.texts.push(() => (button.textContent = tr(layout.context, text)));
        if (kind === "confirm") {
          this.confirmButton = button;
          button.classList.add("default");
          button.addEventListener("click", () => this.confirm());
        } else {
          this.cancelButton = button;
          button.addEventListener("click", () => this.finish(false));
        }
      } else if (kind === "spin") {
        const [, parameter, name, left, top, width, height] = entry;
        const spin = new SpinEdit(body, name, left, top, width, height);
        spin.onCommit = (text) => this.send("dialogType", parameter, text);
        spin.onStep = async (steps, typed) => {
          if (typed !== null) await this.send("dialogType", parameter, typed);
          await this.send("dialogStep", parameter, steps);
        };
        this.spins.set(parameter, spin);
      } else if (kind === "group") {
        const [, parameter, name, [left, top, width, height], caption, items] = entry;
        const group = new RadioGroup(body, name, left, top, width, height, items.length);
        group.onChoose = (index) => this.choose(parameter, index);
        this.texts.push(() =>
          group.setTexts(
            tr(layout.context, caption),
            items.map((item) => (Array.isArray(item) ? tr(layout.context, item[0]) : item)),
          ),
        );
        this.groups.set(parameter, group);
      } else if (kind === "radios") {
        const [, parameter, buttons] = entry;
        const inputs = buttons.map(([name, text, left, top, width, height], index) => {
          const label = document.createElement("label");
          label.className = "radio";
          label.dataset.name = name;
          Object.assign(label.style, { left: `${left}px`, top: `${top}px`, width: `${width}px`, height: `${height}px` });
          const input = document.createElement("input");
          input.type = "radio";
          input.name = `${layout.form}-${parameter}`;
          const span = document.createElement("span");
          span.textContent = text;
          label.append(input, span);
          body.append(label);
          input.addEventListener("change", () => {
            if (input.checked) this.choose(parameter, index);
          });
          return input;
        });
        this.pairs.set(parameter, inputs);
      }
    }
    if (layout.transfer) {
      const [left, top, width, height] = layout.transfer.toggle;
      this.transferButton = makeButton(body, "TransferButton", left, top, width, height);
      this.transferButton.setAttribute("aria-pressed", "false");
      this.transferButton.addEventListener("click", () => this.toggleTransfer());
      this.texts.push(() => (this.transferButton.textContent = tr("TransferPanel", "显示传递函数")));
      this.transfer = new TransferPanel(this.window, this.command, layout, this.app);
    }
  }

  retranslate() {
    this.window.setTitle(tr(this.layout.context, this.layout.title));
    for (const write of this.texts) write();
    this.transfer?.retranslate();
    this.additions?.retranslate();
  }

  // What the session answers after each change: every control's value.
  show(answer) {
    this.controls = answer;
    for (const control of answer.controls ?? []) {
      this.controlNames.set(control.parameter, control.name);
      if (control.kind === "spin") this.spins.get(control.parameter)?.setText(control.text);
      else if (this.groups.has(control.parameter)) this.groups.get(control.parameter).setIndex(control.index);
      else if (this.pairs.has(control.parameter))
        this.pairs.get(control.parameter).forEach((input, i) => (input.checked = i === control.index));
    }
    if (this.transfer?.shown) this.transfer.refresh(this.params());
    this.additions?.shown(answer);
  }

  // The values the confirm button would run, as runCommand takes them: a
  // radio item's number plus its control's offset.
  params() {
    const form = this.app.forms.get(this.command);
    const params = {};
    for (const control of this.controls?.controls ?? []) {
      if (!control.parameter) continue;
      const offset = form?.controls.find((c) => c.name === control.name)?.offset ?? 0;
      params[control.parameter] = control.kind === "spin" ? control.value : control.index + offset;
    }
    return params;
  }

  send(call, parameter, value) {
    this.sending ??= new Set();
    const sending = this.sendNow(call, parameter, value);
    this.sending.add(sending);
    sending.then(
      () => this.sending.delete(sending),
      () => this.sending.delete(sending),
    );
    return sending;
  }

  async sendNow(call, parameter, value) {
    const name = this.controlNames.get(parameter) ?? parameter;
    const answer = await this.app.engine.call(call, this.command, name, value);
    this.show(answer);
    this.additions.changed();
    return answer;
  }

  // Until every change sent to the engine is answered and passed on (to the
  // live preview among others).
  async sent() {
    while (this.sending?.size) await Promise.allSettled([...this.sending]);
  }

  async choose(parameter, index) {
    await this.send("dialogChoose", parameter, index);
    if (parameter === "distance") {
      const words = this.app.choiceWords(this.command, "distance");
      try {
        localStorage.setItem(RememberedKey(this.command), words[index]);
      } catch {
        // Not remembered where storage is closed; the choice still holds.
      }
    }
  }

  // Shows the dialog with the values the session keeps; resolves to the run
  // answer of a confirmed dialog, or null.
  async run() {
    let answer = await this.app.engine.call("dialog", this.command);
    this.show(answer);
    if (!this.rememberedApplied && this.groups.has("distance")) {
      this.rememberedApplied = true;
      const words = this.app.choiceWords(this.command, "distance");
      const saved = words.indexOf(localStorage.getItem(RememberedKey(this.command)));
      const current = answer.controls.find((c) => c.parameter === "distance")?.index;
      if (saved >= 0 && saved !== current) answer = await this.send("dialogChoose", "distance", saved);
    }
    this.retranslate();
    this.window.show();
    if (this.transfer?.shown) this.transfer.refresh(this.params());
    this.additions.opened();
    return new Promise((resolve) => (this.resolve = resolve));
  }

  async confirm() {
    if (this.confirming) return;
    this.confirming = true;
    try {
      // A number still being typed counts as committed, with its couplings.
      for (const [parameter, spin] of this.spins) {
        if (spin.uncommitted()) {
          spin.committed = spin.text;
          await this.send("dialogType", parameter, spin.text);
        }
      }
      this.window.close();
      const answer = await this.additions.finish(true);
      this.resolve?.(answer);
    } finally {
      this.confirming = false;
    }
  }

  async finish(confirmed) {
    if (!confirmed && !this.window.element.hidden) {
      this.window.close();
      // The state before the dialog is back before anything else runs.
      await this.additions.finish(false);
      this.resolve?.(null);
    }
  }

  toggleTransfer() {
    const on = !this.transfer.shown;
    this.transferButton.setAttribute("aria-pressed", String(on));
    this.transferButton.classList.toggle("checked", on);
    this.transfer.setShown(on);
    if (on) this.transfer.refresh(this.params());
  }
}

// The desktop's Warning window: a gated command before its transform.
export class WarningBox {
  constructor() {
    this.window = new PageWindow({ name: "Warning", width: 336, height: 100 });
    const label = makeLabel(this.window.body, "Label1", 88, 24, 19);
    const button = makeButton(this.window.body, "Button1", 136, 64);
    button.addEventListener("click", () => this.window.close());
    onLanguage(() => {
      this.window.setTitle(tr("WarningBox", "Warning"));
      label.textContent = tr("WarningBox", "请先进行频域变换！");
      button.textContent = tr("WarningBox", "确定");
    });
  }

  show() {
    this.window.show();
    this.window.body.querySelector("button").focus();
  }
}

export class AboutDialog {
  constructor(version) {
    this.window = new PageWindow({ name: "Form2", modal: true, width: 453, height: 202 });
    const labels = [
      ["Label1", 88, 24, () => arg(tr("AboutDialog", "DIP Workbench %1"), version)],
      ["Label3", 48, 72, () => tr("AboutDialog", "数字图像处理课程工作台")],
      ["Label2", 48, 120, () => tr("WebPage", "WebAssembly 版")],
    ].map(([name, left, top, text]) => {
      const label = makeLabel(this.window.body, name, left, top, 27);
      return [label, text];
    });
    onLanguage(() => {
      this.window.setTitle(tr("AboutDialog", "Form2"));
      for (const [label, text] of labels) label.textContent = text();
    });
  }

  show() {
    this.window.show();
  }
}
