// The explanation panel: how the value of one pixel (or spectrum entry) of
// the current result came about, as the session's engine explains it: the
// command's line, the formula, every step with its numbers, the 3 x 3 inputs
// and kernel as small grids, the stored value last. It follows the store:
// after a command, undo or redo it explains the same pixel again.

import { tr, arg, currentLanguage, onLanguage } from "./i18n.js";
import { PageWindow, element, placeUnderMainWindow } from "./ui.js";

// A number as the engine's steps write it: a whole one as it is, any other in
// the fewest digits that read back as the same double (JavaScript's own).
function numberText(value) {
  return value === null ? "—" : String(value);
}

export class ExplanationPanel {
  constructor(app) {
    this.app = app;
    this.window = new PageWindow({ name: "ExplanationPanel", width: 560, height: 460, className: "layout-window explanation-window" });
    const body = this.window.body;
    body.classList.add("column");
    this.lineLabel = element("div", "explanation-line", "CommandLine");
    this.pointLabel = element("span", "", "PointLabel");
    this.channelCaption = element("span");
    this.channelBox = element("select", "", "ChannelBox");
    for (let k = 0; k < 3; ++k) this.channelBox.append(document.createElement("option"));
    this.copyButton = element("button", "push flow-button", "CopyButton");
    this.copyButton.type = "button";
    const controls = element("div", "row");
    controls.append(this.pointLabel, this.channelCaption, this.channelBox, this.copyButton);
    this.formulaLabel = element("div", "explanation-formula", "FormulaLabel");
    this.steps = element("ol", "explanation-steps", "Steps");
    this.messageLabel = element("div", "note", "MessageLabel");
    body.append(this.lineLabel, controls, this.formulaLabel, this.steps, this.messageLabel);
    this.point = null;
    this.answer = null;
    this.channelBox.addEventListener("change", () => this.refresh());
    this.copyButton.addEventListener("click", () => this.copy());
    onLanguage(() => this.retranslate());
  }

  get visible() {
    return this.window.visible;
  }

  retranslate() {
    this.window.setTitle(tr("WebPage", "计算过程"));
    this.channelCaption.textContent = tr("WebPage", "通道");
    [tr("FrequencyViewWindow", "红"), tr("FrequencyViewWindow", "绿"), tr("FrequencyViewWindow", "蓝")].forEach((text, k) => (this.channelBox.options[k].textContent = text));
    this.copyButton.textContent = tr("WebPage", "复制为文本");
    // The engine words the steps: asked again in the new language.
    if (this.visible && this.point) this.refresh();
  }

  // Opens on pixel (x, y) of the result (an entry for the frequency commands).
  explain(point) {
    this.point = { x: point.x, y: point.y };
    const opening = !this.visible;
    this.window.show();
    if (opening && !this.window.moved) placeUnderMainWindow(this.window.element);
    return this.refresh();
  }


  async refresh() {
    if (!this.visible || !this.point) return;
    const { x, y } = this.point;
    const channel = this.channelBox.selectedIndex;
    const answer = await this.app.engine.quiet("explain", x, y, channel, currentLanguage());
    this.answer = answer;
    this.steps.replaceChildren();
    this.copyButton.disabled = !answer.ok;
    if (!answer.ok) {
      this.lineLabel.textContent = "";
      this.formulaLabel.textContent = "";
      this.pointLabel.textContent = arg(tr("WebPage", "像素 (%1, %2)"), x, y);
      this.messageLabel.textContent = answer.message.text;
      this.messageLabel.hidden = false;
      return;
    }
    this.messageLabel.hidden = true;
    this.lineLabel.textContent = answer.commandLine;
    this.pointLabel.textContent = arg(answer.place === "spectrum" ? tr("WebPage", "频谱项 (%1, %2)") : tr("WebPage", "像素 (%1, %2)"), answer.x, answer.y);
    this.formulaLabel.textContent = arg(tr("WebPage", "公式：%1"), answer.formula);
    answer.steps.forEach((step, index) => {
      const row = element("li", index === answer.steps.length - 1 ? "explanation-step stored" : "explanation-step");
      const text = element("div", "explanation-text");
      text.textContent = step.text;
      row.append(text);
      if (step.gridColumns > 0) row.append(this.gridOf(step));
      // A grid's numbers show in the grid.
      if (step.numbers.length && step.gridColumns === 0) {
        const numbers = element("div", "explanation-numbers");
        numbers.textContent = step.numbers.map((n) => `${n.name} = ${numberText(n.value)}`).join("   ");
        row.append(numbers);
      }
      this.steps.append(row);
    });
  }

  // The 3 x 3 inputs or a kernel, row by row.
  gridOf(step) {
    const table = element("table", "explanation-grid");
    for (let r = 0; r * step.gridColumns < step.grid.length; ++r) {
      const row = element("tr");
      for (let c = 0; c < step.gridColumns; ++c) {
        const cell = element("td");
        cell.textContent = numberText(step.grid[r * step.gridColumns + c] ?? null);
        row.append(cell);
      }
      table.append(row);
    }
    return table;
  }

  // The value the panel ends in: the last number of its last step.
  lastNumber() {
    const last = this.answer?.ok ? this.answer.steps.at(-1) : null;
    return last?.numbers.at(-1)?.value ?? null;
  }

  async copy() {
    if (!this.answer?.ok) return;
    try {
      await navigator.clipboard.writeText(this.answer.text);
      this.copyButton.textContent = tr("WebPage", "已复制");
      setTimeout(() => (this.copyButton.textContent = tr("WebPage", "复制为文本")), 1500);
    } catch {
      // A page without the clipboard leaves the text to select by hand.
      getSelection()?.selectAllChildren(this.window.body);
    }
  }
}
