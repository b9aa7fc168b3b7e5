// The history window: the session record's lines that lead to the present
// state, the current one marked, then greyed what redo would bring back.
// Undo and redo are at hand, and a double click goes back or forward to a
// line's step; the lines save as a script or copy as text.

import { tr, onLanguage } from "./i18n.js";
import { PageWindow, download } from "./ui.js";

export class HistoryWindow {
  constructor(app) {
    this.app = app;
    this.window = new PageWindow({ name: "History", width: 560, height: 360, className: "layout-window" });
    const body = this.window.body;
    body.classList.add("column");
    this.list = document.createElement("ol");
    this.list.className = "history-lines";
    this.list.dataset.name = "Lines";
    this.hint = document.createElement("div");
    this.hint.className = "note";
    const buttons = document.createElement("div");
    buttons.className = "row";
    const make = (name, action) => {
      const button = document.createElement("button");
      button.type = "button";
      button.className = "push flow-button";
      button.dataset.name = name;
      button.addEventListener("click", action);
      buttons.append(button);
      return button;
    };
    this.undoButton = make("UndoButton", () => app.undo());
    this.redoButton = make("RedoButton", () => app.redo());
    this.saveButton = make("SaveButton", () => this.save());
    this.copyButton = make("CopyButton", () => this.copy());
    body.append(this.list, this.hint, buttons);
    onLanguage(() => this.retranslate());
  }

  retranslate() {
    this.window.setTitle(tr("HistoryWindow", "历史"));
    this.undoButton.textContent = tr("MainWindow", "撤销");
    this.redoButton.textContent = tr("MainWindow", "重做");
    this.saveButton.textContent = tr("HistoryWindow", "保存为脚本…");
    this.copyButton.textContent = tr("HistoryWindow", "复制");
    this.hint.textContent = tr("WebPage", "双击一行，回到那一步之后的状态。");
    if (this.state) this.refresh(this.state);
  }

  show() {
    this.window.show();
    if (this.app.state) this.refresh(this.app.state);
  }

  // Whether a line's command makes an undo step, as its declaration says.
  makesStep(text) {
    const command = this.app.commandOfLine(text);
    return command ? command.undoStep !== false : true;
  }

  refresh(state) {
    this.state = state;
    if (!this.window.visible) return;
    const history = state.history;
    const current = history.current ?? [];
    const redo = history.redo ?? [];
    this.list.replaceChildren();
    const line = (entry, mark, position) => {
      const item = document.createElement("li");
      item.textContent = `${mark}${entry.text}    (${Number(entry.ms).toFixed(1)} ms)`;
      if (position !== null && position >= 0) {
        item.dataset.position = String(position);
        item.addEventListener("dblclick", () => this.app.jumpTo(position));
      }
      this.list.append(item);
      return item;
    };
    // Each line's place in the undo levels, counted back from the present.
    let after = 0;
    const positions = current.map(() => 0);
    for (let i = current.length - 1; i >= 0; --i) {
      positions[i] = history.undoLevels - after;
      if (this.makesStep(current[i].text)) ++after;
    }
    current.forEach((entry, i) => {
      const last = i + 1 === current.length;
      const item = line(entry, last ? "▶ " : "   ", positions[i]);
      if (last) item.classList.add("current");
    });
    let ahead = history.undoLevels;
    for (const entry of redo) {
      if (this.makesStep(entry.text)) ++ahead;
      const item = line(entry, "   ", ahead);
      item.classList.add("redo");
      item.title = tr("HistoryWindow", "已撤销，可重做");
    }
    this.list.querySelector(".current")?.scrollIntoView({ block: "nearest" });
    this.undoButton.disabled = !history.canUndo;
    this.redoButton.disabled = !history.canRedo;
    this.saveButton.disabled = current.length === 0;
    this.copyButton.disabled = current.length === 0;
  }

  save() {
    download("session.dipwb", new TextEncoder().encode(this.state?.script ?? ""), "text/plain");
  }

  async copy() {
    try {
      await navigator.clipboard.writeText(this.state?.script ?? "");
    } catch {
      // Without the clipboard's permission nothing is copied.
    }
  }
}
