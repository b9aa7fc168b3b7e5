// The custom convolution dialog: a kernel grid of odd sides 1 to 9, its
// divisor and offset, the frame rule, the engine's preset kernels, and the
// live preview the other dialogs have. The dialog only writes the `convolve`
// line its values make; the session reads and checks it (a cell that is no
// number, a zero divisor: its message shows under the grid and OK waits), and
// OK runs it once, the line recorded as dipwb-batch writes it.

import { tr, say, onLanguage, currentLanguage } from "./i18n.js";
import { PageWindow, element } from "./ui.js";
import { LinePreview } from "./live-preview.js";

const Sides = [1, 3, 5, 7, 9];

function numberField(name, width = 56) {
  const input = element("input", "grid-cell", name);
  input.type = "text";
  input.inputMode = "numeric";
  input.style.width = `${width}px`;
  return input;
}

// A kernel text ("1 2 1; 2 4 2; 1 2 1") as rows of cell texts.
export function kernelRows(text) {
  return text
    .split(";")
    .map((row) => row.trim().split(/\s+/).filter(Boolean))
    .filter((row) => row.length);
}

// The kernel `rows` grown or cut to rows x columns about its centre, new cells "0".
export function resizedKernel(rows, height, width) {
  const oldHeight = rows.length;
  const oldWidth = rows[0]?.length ?? 0;
  const top = Math.floor((height - oldHeight) / 2);
  const left = Math.floor((width - oldWidth) / 2);
  return Array.from({ length: height }, (_, r) => Array.from({ length: width }, (_, c) => rows[r - top]?.[c - left] ?? "0"));
}

export class ConvolveDialog {
  constructor(app) {
    this.app = app;
    this.command = "convolve";
    this.window = new PageWindow({ name: "ConvolveDialog", modal: true, className: "convolve-dialog" });
    const body = this.window.body;
    body.classList.add("column");
    this.presetCaption = element("span");
    this.presetBox = element("select", "", "PresetBox");
    this.rowsCaption = element("span");
    this.rowsBox = element("select", "", "RowsBox");
    this.columnsCaption = element("span");
    this.columnsBox = element("select", "", "ColumnsBox");
    for (const box of [this.rowsBox, this.columnsBox]) for (const side of Sides) box.append(Object.assign(document.createElement("option"), { textContent: String(side) }));
    const top = element("div", "row");
    top.append(this.presetCaption, this.presetBox, this.rowsCaption, this.rowsBox, this.columnsCaption, this.columnsBox);
    this.grid = element("table", "kernel-grid", "KernelGrid");
    this.divisorCaption = element("span");
    this.divisorField = numberField("DivisorField");
    this.offsetCaption = element("span");
    this.offsetField = numberField("OffsetField");
    this.borderCaption = element("span");
    this.borderBox = element("select", "", "BorderBox");
    const numbers = element("div", "row");
    numbers.append(this.divisorCaption, this.divisorField, this.offsetCaption, this.offsetField, this.borderCaption, this.borderBox);
    this.lineLabel = element("div", "explanation-line", "LineLabel");
    this.messageLabel = element("div", "note refusal", "MessageLabel");
    const buttons = element("div", "row dialog-buttons");
    this.okButton = element("button", "push flow-button", "OkButton");
    this.okButton.type = "button";
    this.cancelButton = element("button", "push flow-button", "CancelButton");
    this.cancelButton.type = "button";
    buttons.append(this.okButton, this.cancelButton);
    body.append(top, this.grid, numbers, this.lineLabel, this.messageLabel, buttons);
    this.preview = new LinePreview(app, this.command, buttons, [0, 0, 0, 0], () => this.line());
    buttons.querySelector("[data-name=PreviewBox]").classList.replace("check", "inline-check");
    buttons.querySelector("[data-name=PreviewBox]").removeAttribute("style");

    this.cells = [];
    this.presets = [];
    this.checked = null; // the session's answer for the line shown
    this.resolve = null;
    this.rowsBox.addEventListener("change", () => this.resize());
    this.columnsBox.addEventListener("change", () => this.resize());
    this.presetBox.addEventListener("change", () => this.choosePreset(this.presetBox.selectedIndex - 1));
    this.borderBox.addEventListener("change", () => this.changed());
    for (const field of [this.divisorField, this.offsetField]) field.addEventListener("change", () => this.changed());
    this.okButton.addEventListener("click", () => this.confirm());
    this.cancelButton.addEventListener("click", () => this.finish(false));
    this.window.onCancel = () => this.finish(false);
    this.window.element.addEventListener("keydown", (event) => {
      if (event.key !== "Enter" || event.target === this.cancelButton) return;
      event.preventDefault();
      // Enter commits the field being typed in first.
      event.target.dispatchEvent?.(new Event("change"));
      this.confirm();
    });
    onLanguage(() => this.retranslate());
  }

  retranslate() {
    this.window.setTitle(tr("WebPage", "自定义卷积"));
    this.presetCaption.textContent = tr("WebPage", "预设");
    this.rowsCaption.textContent = tr("WebPage", "行数");
    this.columnsCaption.textContent = tr("WebPage", "列数");
    this.divisorCaption.textContent = tr("WebPage", "除数");
    this.offsetCaption.textContent = tr("WebPage", "偏移");
    this.borderCaption.textContent = tr("WebPage", "边界");
    this.okButton.textContent = tr("WarningBox", "确定");
    this.cancelButton.textContent = tr("MainWindow", "取消");
    this.preview.retranslate();
    // The frame rules and the presets are named by the engine, in both languages.
    (this.borderNames ?? []).forEach((name, i) => {
      if (this.borderBox.options[i]) this.borderBox.options[i].textContent = currentLanguage() === "zh" ? name.zh : name.en;
    });
    if (this.presetBox.options.length) this.presetBox.options[0].textContent = tr("WebPage", "（自定义）");
    this.presets.forEach((preset, i) => {
      const option = this.presetBox.options[i + 1];
      if (option) option.textContent = currentLanguage() === "zh" ? preset.zh : preset.en;
    });
    if (this.checked) this.showChecked();
  }

  parameter(name) {
    return this.app.commands.get(this.command)?.parameters.find((p) => p.name === name);
  }

  // The starting values are the declaration's defaults; later showings keep the last values.
  async setUp() {
    if (this.cells.length) return;
    const borderWords = this.app.choiceWords(this.command, "border");
    this.borderBox.replaceChildren(...borderWords.map(() => document.createElement("option")));
    this.borderBox.selectedIndex = Math.max(0, this.parameter("border")?.default ?? 0);
    this.divisorField.value = String(this.parameter("divisor")?.default ?? 1);
    this.offsetField.value = String(this.parameter("offset")?.default ?? 0);
    const { presets, borders } = await this.app.engine.call("convolutionPresets");
    this.presets = presets;
    this.borderNames = borders;
    this.presetBox.replaceChildren(document.createElement("option"), ...this.presets.map(() => document.createElement("option")));
    this.setKernel(kernelRows(this.parameter("kernel")?.defaultText ?? "1"));
    this.retranslate();
  }

  setKernel(rows) {
    this.rowsBox.selectedIndex = Math.max(0, Sides.indexOf(rows.length));
    this.columnsBox.selectedIndex = Math.max(0, Sides.indexOf(rows[0]?.length ?? 1));
    this.cells = rows.map((row, r) =>
      row.map((text, c) => {
        const cell = numberField(`k${r}_${c}`, 44);
        cell.value = text;
        cell.addEventListener("change", () => {
          this.presetBox.selectedIndex = 0;
          this.changed();
        });
        return cell;
      }),
    );
    this.grid.replaceChildren(
      ...this.cells.map((row) => {
        const tableRow = element("tr");
        for (const cell of row) {
          const td = element("td");
          td.append(cell);
          tableRow.append(td);
        }
        return tableRow;
      }),
    );
  }

  resize() {
    const rows = this.cells.map((row) => row.map((cell) => cell.value.trim() || "0"));
    this.setKernel(resizedKernel(rows, Sides[this.rowsBox.selectedIndex], Sides[this.columnsBox.selectedIndex]));
    this.presetBox.selectedIndex = 0;
    return this.changed();
  }

  choosePreset(index) {
    const preset = this.presets[index];
    if (!preset) return;
    this.setKernel(kernelRows(preset.kernel));
    this.divisorField.value = String(preset.divisor);
    this.offsetField.value = String(preset.offset);
    this.borderBox.selectedIndex = preset.border;
    return this.changed();
  }

  // The line the dialog's values make, as typed: the session checks it.
  line() {
    // A cell is one word: what would split it or end the text is kept as a
    // character the engine refuses, so a mistyped cell is never taken as another.
    const word = (text) => text.trim().replace(/["\\;\s]+/g, "?") || "0";
    const kernel = this.cells.map((row) => row.map((cell) => word(cell.value)).join(" ")).join("; ");
    const border = this.app.choiceWords(this.command, "border")[this.borderBox.selectedIndex];
    return `convolve kernel="${kernel}" divisor=${word(this.divisorField.value)} offset=${word(this.offsetField.value)} border=${border}`;
  }

  async changed() {
    const line = this.line();
    const checked = await this.app.engine.call("checkLine", line);
    if (line !== this.line()) return;
    this.checked = checked;
    this.showChecked();
    if (checked.ok) this.preview.changed();
  }

  showChecked() {
    const checked = this.checked;
    this.lineLabel.textContent = checked.ok ? checked.line : "";
    this.messageLabel.textContent = checked.ok ? "" : say(checked.message);
    this.messageLabel.hidden = checked.ok;
    this.okButton.disabled = !checked.ok;
  }

  // Shows the dialog; resolves to the run answer of OK, or null.
  async run() {
    await this.setUp();
    this.window.show();
    await this.changed();
    this.preview.opened();
    return new Promise((resolve) => (this.resolve = resolve));
  }

  async confirm() {
    if (this.confirming) return;
    this.confirming = true;
    try {
      await this.changed();
      if (!this.checked?.ok) return;
      this.window.close();
      this.resolve?.(await this.preview.finish(true));
    } finally {
      this.confirming = false;
    }
  }

  async finish(confirmed) {
    if (!confirmed && !this.window.element.hidden) {
      this.window.close();
      await this.preview.finish(false);
      this.resolve?.(null);
    }
  }

  // The look on its way and the one waiting, for tests.
  settled() {
    return this.preview.settled();
  }
}
