// The operation guide ("操作说明"): the list of the main window's operations
// and the chosen one's page, as the engine's guide has it (the formula, what
// to look for, the script its run button runs on the built-in picture), in
// the page's language. F1 shows the page of the dialog open now, or of the
// main window's button pressed last.

import { tr, arg, currentLanguage, onLanguage } from "./i18n.js";
import { PageWindow, placeBeside } from "./ui.js";

const DefaultWidth = 760;
// The narrowest the guide is made to stand beside a dialog: a page still reads at it.
const MinimumWidth = 320;

export class HelpWindow {
  constructor(app) {
    this.app = app;
    this.pages = [];
    this.current = null;
    this.lastButton = null;
    this.window = new PageWindow({ name: "OperationGuide", width: DefaultWidth, height: 520, className: "layout-window" });
    const body = this.window.body;
    Object.assign(body.style, { display: "flex", flexDirection: "column", gap: "6px", padding: "6px", boxSizing: "border-box" });
    const panes = document.createElement("div");
    Object.assign(panes.style, { display: "flex", gap: "6px", flex: "1", minHeight: "0", overflow: "hidden" });
    this.list = document.createElement("ul");
    this.list.dataset.name = "Pages";
    this.list.setAttribute("role", "listbox");
    Object.assign(this.list.style, { listStyle: "none", margin: "0", padding: "0", width: "220px", minHeight: "0", overflowY: "auto", border: "1px solid #a0a0a0", background: "#fff" });
    this.page = document.createElement("article");
    this.page.dataset.name = "Page";
    Object.assign(this.page.style, { flex: "1", minHeight: "0", overflowY: "auto", border: "1px solid #a0a0a0", background: "#fff", padding: "4px 10px" });
    panes.append(this.list, this.page);
    const row = document.createElement("div");
    Object.assign(row.style, { display: "flex", justifyContent: "flex-end" });
    this.runButton = document.createElement("button");
    this.runButton.type = "button";
    this.runButton.className = "push flow-button";
    this.runButton.dataset.name = "RunButton";
    this.runButton.addEventListener("click", () => this.run());
    row.append(this.runButton);
    body.append(panes, row);

    // The main window's buttons, noted as they are pressed, for F1 there.
    document.getElementById("Form1")?.addEventListener(
      "click",
      (event) => {
        const button = event.target.closest?.("button[id]");
        if (button && this.pageOfButton(button.id)) this.lastButton = button.id;
      },
      true,
    );
    document.addEventListener("keydown", (event) => {
      if (event.key !== "F1") return;
      event.preventDefault();
      const dialog = this.openDialog();
      const id = dialog ?? this.pageOfButton(this.lastButton)?.id ?? null;
      this.show(id);
    });
    // A dialog that closes lets the run button work again.
    new MutationObserver(() => this.followDialogs()).observe(document.getElementById("windows"), { attributes: true, subtree: true, attributeFilter: ["hidden"] });
    onLanguage(() => this.retranslate());
  }

  // The command of the parameter dialog open now, or null.
  openDialog() {
    for (const [command, dialog] of this.app.dialogs ?? []) if (dialog.window.visible) return command;
    return null;
  }

  pageOfButton(name) {
    return this.pages.find((page) => page.buttons.includes(name)) ?? null;
  }

  async load() {
    if (this.pages.length) return;
    this.pages = (await this.app.engine.call("guide")).pages;
    this.list.replaceChildren(
      ...this.pages.map((page) => {
        const item = document.createElement("li");
        item.dataset.id = page.id;
        item.setAttribute("role", "option");
        item.tabIndex = -1;
        Object.assign(item.style, { padding: "2px 6px", cursor: "default" });
        item.addEventListener("click", () => this.choose(page.id));
        return item;
      }),
    );
    this.retranslate();
  }

  // Shows the window at the page of that id (as the guide's ids), or where it was.
  async show(id = null) {
    await this.load();
    this.choose(id ?? this.current?.id ?? this.pages[0]?.id);
    const opening = !this.window.visible;
    const dialog = this.openDialog();
    if (opening && dialog === null && !this.window.moved) this.window.setBodySize(DefaultWidth);
    this.window.show();
    // Opened from a dialog: beside it, so the dialog and its buttons stay in sight.
    if (opening && dialog !== null && !this.window.moved) this.placeBesideDialog(this.app.dialogs.get(dialog).window.element);
    this.followDialogs();
  }

  // Beside the dialog on the side with more room, narrowed to that room when
  // it is enough to read a page; otherwise where the page's windows usually go.
  placeBesideDialog(dialog) {
    const gap = 8;
    const frame = this.window.element.offsetWidth - this.window.body.offsetWidth;
    const box = dialog.getBoundingClientRect();
    const roomRight = document.documentElement.clientWidth - box.right - gap - frame;
    const roomLeft = box.left - gap - frame;
    const width = Math.min(DefaultWidth, Math.max(roomRight, roomLeft));
    if (width >= MinimumWidth) {
      this.window.setBodySize(width);
      const left = roomRight >= roomLeft ? box.right + gap : box.left - gap - frame - width;
      this.window.element.style.left = `${left + window.scrollX}px`;
      this.window.element.style.top = `${box.top + window.scrollY}px`;
    } else {
      placeBeside(this.window.element, dialog);
    }
  }

  choose(id) {
    const page = this.pages.find((p) => p.id === id);
    if (!page) return;
    this.current = page;
    for (const item of this.list.children) {
      const chosen = item.dataset.id === id;
      item.setAttribute("aria-selected", String(chosen));
      item.style.background = chosen ? "#0078d7" : "";
      item.style.color = chosen ? "#fff" : "";
      if (chosen) item.scrollIntoView({ block: "nearest" });
    }
    this.render();
  }

  text(texts) {
    return currentLanguage() === "en" ? texts.en : texts.zh;
  }

  render() {
    const page = this.current;
    if (!page) return;
    const section = (tag, content, pre = false) => {
      const element = document.createElement(tag);
      element.textContent = content;
      if (pre) element.style.whiteSpace = "pre-wrap";
      return element;
    };
    const script = [tr("OperationGuideWindow", "打开内置起始图像"), ...page.script];
    if (page.then) {
      const caption = this.app.declarations?.mainWindow?.buttons?.find((b) => b.name === page.then)?.caption ?? page.then;
      script.push(arg(tr("OperationGuideWindow", "然后按下“%1”"), tr("MainWindow", caption)));
    }
    const code = section("pre", script.join("\n"), true);
    code.dataset.name = "Script";
    const formula = section("p", this.text(page.formula), true);
    formula.dataset.name = "Formula";
    this.page.replaceChildren(
      section("h2", this.text(page.title)),
      section("h3", tr("OperationGuideWindow", "公式")),
      formula,
      section("h3", tr("OperationGuideWindow", "看什么")),
      section("p", this.text(page.look)),
      section("h3", tr("OperationGuideWindow", "运行按钮的脚本")),
      code,
    );
  }

  retranslate() {
    this.window.setTitle(tr("OperationGuideWindow", "操作说明"));
    this.runButton.textContent = tr("OperationGuideWindow", "在内置图片上运行");
    for (const item of this.list.children) {
      const page = this.pages.find((p) => p.id === item.dataset.id);
      if (page) item.textContent = this.text(page.title);
    }
    this.render();
    this.followDialogs();
  }

  // Nothing runs under an open dialog: it owns the session until it closes.
  followDialogs() {
    const blocked = this.openDialog() !== null;
    this.runButton.disabled = blocked;
    this.runButton.title = blocked ? tr("MainWindow", "请先关闭参数对话框。") : "";
  }

  // Starts again from the built-in picture (asking first where there are
  // steps, as the File menu's 内置起始图像 does), runs the page's script as a
  // script the user ran, then presses its window button.
  run() {
    const page = this.current;
    if (!page || this.openDialog() !== null) return;
    return this.app.serial(async () => {
      if (!(await this.app.startOver())) return;
      if (page.script.length) {
        const answer = await this.app.runScript(`${page.script.join("\n")}\n`, this.text(page.title), true);
        if (!answer?.ok) return;
      }
      if (page.then) await this.app.press({ name: page.then });
    });
  }
}
