// The page's thin layer of controls, as the desktop's platform/ folder is
// for Qt: windows that open beside the main window, modal dialogs, spin
// edits, radio groups, buttons and labels placed at the desktop's pixels.

import { tr } from "./i18n.js";

const layer = () => document.getElementById("windows");
let topZ = 10;

// Where a new window goes: right of the main window with the tops level where
// there is room, else left of it, else below, else inside the page covering
// as little of it as can be.
export function placeBeside(element, anchor) {
  const page = { width: document.documentElement.clientWidth, height: Math.max(document.documentElement.clientHeight, 0) };
  const main = anchor.getBoundingClientRect();
  const width = element.offsetWidth;
  const height = element.offsetHeight;
  const gap = 8;
  const fits = (left, top) => left >= 0 && top >= 0 && left + width <= page.width && top + height <= page.height;
  const candidates = [
    [main.right + gap, main.top],
    [main.left - gap - width, main.top],
    [main.left, main.bottom + gap],
    [main.left, main.top - gap - height],
  ];
  let [left, top] = candidates.find(([l, t]) => fits(l, t)) ?? [main.right + gap, main.top];
  left = Math.max(0, Math.min(left, page.width - width));
  top = Math.max(0, Math.min(top, page.height - height));
  element.style.left = `${left + window.scrollX}px`;
  element.style.top = `${top + window.scrollY}px`;
}

// Under the main window where there is room, so that a panel leaves the
// compare view (beside the main window) and its panes in sight.
export function placeUnderMainWindow(element) {
  const main = document.getElementById("Form1").getBoundingClientRect();
  const top = main.bottom + 8;
  if (top + element.offsetHeight > document.documentElement.clientHeight) return;
  element.style.left = `${main.left + window.scrollX}px`;
  element.style.top = `${top + window.scrollY}px`;
}

// An element of the page's own panels, with its class and control name.
export function element(tag, className, name) {
  const made = document.createElement(tag);
  if (className) made.className = className;
  if (name) made.dataset.name = name;
  return made;
}

// A button of a panel's row of buttons.
export function flowButton(name) {
  const made = element("button", "push flow-button", name);
  made.type = "button";
  return made;
}

// A window of the page: a title bar that moves it, a close box, a body whose
// controls sit at the desktop's pixels. Modal windows cover the page behind
// them; the rest stay open beside the main window.
export class PageWindow {
  constructor({ name, modal = false, width, height, resizable = false, className = "" }) {
    this.modal = modal;
    this.element = document.createElement("div");
    this.element.className = `window ${className}`.trim();
    this.element.dataset.name = name;
    this.element.setAttribute("role", modal ? "dialog" : "region");
    if (modal) this.element.setAttribute("aria-modal", "true");
    this.element.hidden = true;
    this.titleBar = document.createElement("div");
    this.titleBar.className = "title-bar";
    this.titleText = document.createElement("span");
    this.titleText.className = "title";
    this.closeBox = document.createElement("button");
    this.closeBox.className = "close-box";
    this.closeBox.type = "button";
    this.closeBox.textContent = "×";
    this.closeBox.tabIndex = -1;
    this.closeBox.addEventListener("click", () => this.cancel());
    this.titleBar.append(this.titleText, this.closeBox);
    this.body = document.createElement("div");
    this.body.className = "window-body";
    this.setBodySize(width, height);
    if (resizable) this.element.classList.add("resizable");
    this.element.append(this.titleBar, this.body);
    this.element.addEventListener("pointerdown", () => this.raise(), true);
    this.element.addEventListener("keydown", (event) => {
      if (event.key === "Escape") {
        event.stopPropagation();
        this.cancel();
      }
    });
    this.makeMovable();
    this.moved = false;
    this.onClose = () => {};
    this.onCancel = () => this.close();
    layer().append(this.element);
  }

  setBodySize(width, height) {
    if (width !== undefined) this.body.style.width = `${width}px`;
    if (height !== undefined) this.body.style.height = `${height}px`;
  }

  makeMovable() {
    this.titleBar.addEventListener("pointerdown", (event) => {
      if (event.target === this.closeBox || event.button !== 0) return;
      const startX = event.clientX - this.element.offsetLeft;
      const startY = event.clientY - this.element.offsetTop;
      this.titleBar.setPointerCapture(event.pointerId);
      const move = (e) => {
        this.element.style.left = `${Math.max(0, e.clientX - startX)}px`;
        this.element.style.top = `${Math.max(0, e.clientY - startY)}px`;
        this.moved = true;
      };
      const stop = () => {
        this.titleBar.removeEventListener("pointermove", move);
        this.titleBar.removeEventListener("pointerup", stop);
      };
      this.titleBar.addEventListener("pointermove", move);
      this.titleBar.addEventListener("pointerup", stop);
    });
  }

  setTitle(text) {
    this.titleText.textContent = text;
  }

  get visible() {
    return !this.element.hidden;
  }

  raise() {
    this.element.style.zIndex = String(++topZ);
  }

  // Shown beside the main window, or where the user left it.
  show() {
    const opening = this.element.hidden;
    this.element.hidden = false;
    if (this.modal) Backdrop.push(this);
    this.raise();
    if (opening && !this.moved) placeBeside(this.element, document.getElementById("Form1"));
    if (opening) this.focusFirst();
  }

  focusFirst() {
    const first = this.body.querySelector("input:not([disabled]), button:not([disabled]), [tabindex='0']");
    (first ?? this.closeBox).focus({ preventScroll: true });
  }

  close() {
    if (this.element.hidden) return;
    this.element.hidden = true;
    if (this.modal) Backdrop.pop(this);
    this.onClose();
  }

  // The close box and Escape: what the window's cancel does.
  cancel() {
    this.onCancel();
  }
}

// The cover behind modal windows: the page behind cannot be clicked.
const Backdrop = {
  stack: [],
  element() {
    return document.getElementById("backdrop");
  },
  push(window) {
    if (!this.stack.includes(window)) this.stack.push(window);
    this.update();
  },
  pop(window) {
    this.stack = this.stack.filter((w) => w !== window);
    this.update();
  },
  update() {
    const cover = this.element();
    const top = this.stack[this.stack.length - 1];
    cover.hidden = !top;
    if (top) cover.style.zIndex = String(Number(top.element.style.zIndex || 10) - 1);
  },
};

export function modalOpen() {
  return Backdrop.stack.length > 0;
}

function place(element, left, top, width, height) {
  element.style.left = `${left}px`;
  element.style.top = `${top}px`;
  if (width !== undefined) element.style.width = `${width}px`;
  if (height !== undefined) element.style.height = `${height}px`;
}

export function makeLabel(parent, name, left, top, pixelSize) {
  const label = document.createElement("span");
  label.className = "label";
  label.dataset.name = name;
  place(label, left, top);
  if (pixelSize) label.style.fontSize = `${pixelSize}px`;
  parent.append(label);
  return label;
}

export function makeButton(parent, name, left, top, width = 75, height = 25) {
  const button = document.createElement("button");
  button.type = "button";
  button.className = "push";
  button.dataset.name = name;
  place(button, left, top, width, height);
  parent.append(button);
  return button;
}

// A number box with arrows, as the desktop's SpinEdit: typing changes the
// text only; Enter or leaving the box commits it, the arrows and the Up and
// Down keys step it.
export class SpinEdit {
  constructor(parent, name, left, top, width, height) {
    this.element = document.createElement("div");
    this.element.className = "spin";
    this.element.dataset.name = name;
    place(this.element, left, top, width, height);
    this.input = document.createElement("input");
    this.input.type = "text";
    this.input.inputMode = "numeric";
    this.input.spellcheck = false;
    this.input.autocomplete = "off";
    this.up = document.createElement("button");
    this.down = document.createElement("button");
    for (const [arrow, text] of [
      [this.up, "▲"],
      [this.down, "▼"],
    ]) {
      arrow.type = "button";
      arrow.tabIndex = -1;
      arrow.className = "arrow";
      arrow.textContent = text;
    }
    const arrows = document.createElement("div");
    arrows.className = "arrows";
    arrows.append(this.up, this.down);
    this.element.append(this.input, arrows);
    parent.append(this.element);
    this.committed = "";
    this.onCommit = () => {};
    this.onStep = () => {};
    this.input.addEventListener("keydown", (event) => {
      if (event.key === "Enter") this.commit();
      else if (event.key === "ArrowUp" || event.key === "ArrowDown") {
        event.preventDefault();
        this.step(event.key === "ArrowUp" ? 1 : -1);
      }
    });
    this.input.addEventListener("blur", () => this.commit());
    this.up.addEventListener("click", () => this.step(1));
    this.down.addEventListener("click", () => this.step(-1));
  }

  get name() {
    return this.element.dataset.name;
  }

  get text() {
    return this.input.value;
  }

  // The value the dialog holds, as the engine gave it. A text the user is
  // still typing stays: an answer to an earlier change must not take it away.
  setText(text) {
    if (!this.uncommitted()) this.input.value = text;
    this.committed = text;
  }

  uncommitted() {
    return this.input.value !== this.committed;
  }

  commit() {
    if (!this.uncommitted()) return;
    this.committed = this.input.value;
    this.onCommit(this.input.value);
  }

  step(steps) {
    // A typed text counts as committed by a step, as the desktop's arrows do.
    const typed = this.uncommitted() ? this.input.value : null;
    this.committed = this.input.value;
    this.onStep(steps, typed);
  }
}

// A captioned group of radio items stacked evenly, as the desktop's RadioGroup.
let radioGroups = 0;
export class RadioGroup {
  constructor(parent, name, left, top, width, height, count) {
    this.element = document.createElement("fieldset");
    this.element.className = "radio-group";
    this.element.dataset.name = name;
    place(this.element, left, top, width, height);
    this.legend = document.createElement("legend");
    this.element.append(this.legend);
    this.items = [];
    this.texts = [];
    const group = `radio-${++radioGroups}`;
    const inside = document.createElement("div");
    inside.className = "radio-items";
    for (let i = 0; i < count; ++i) {
      const label = document.createElement("label");
      const input = document.createElement("input");
      input.type = "radio";
      input.name = group;
      input.value = String(i);
      const text = document.createElement("span");
      label.append(input, text);
      inside.append(label);
      this.items.push(input);
      this.texts.push(text);
      input.addEventListener("change", () => {
        if (input.checked) this.onChoose(i);
      });
    }
    this.element.append(inside);
    parent.append(this.element);
    this.onChoose = () => {};
  }

  get name() {
    return this.element.dataset.name;
  }

  setTexts(caption, items = []) {
    this.legend.textContent = caption;
    items.forEach((text, i) => {
      if (this.texts[i]) this.texts[i].textContent = text;
    });
  }

  get index() {
    return this.items.findIndex((input) => input.checked);
  }

  setIndex(index) {
    this.items.forEach((input, i) => (input.checked = i === index));
  }
}

export function makeCheckBox(parent, name, left, top, width, height) {
  const label = document.createElement("label");
  label.className = "check";
  label.dataset.name = name;
  place(label, left, top, width, height);
  const input = document.createElement("input");
  input.type = "checkbox";
  const text = document.createElement("span");
  label.append(input, text);
  parent.append(label);
  return { element: label, input, text };
}

// A message as the desktop's QMessageBox::warning shows it: one OK button.
export function showMessage(title, text) {
  return new Promise((resolve) => {
    const box = new PageWindow({ name: "MessageBox", modal: true, className: "message-box" });
    box.setTitle(title);
    const body = document.createElement("p");
    body.className = "message-text";
    body.textContent = text;
    const buttons = document.createElement("div");
    buttons.className = "button-row";
    const ok = document.createElement("button");
    ok.type = "button";
    ok.className = "push";
    ok.dataset.name = "OkButton";
    ok.textContent = tr("WarningBox", "确定");
    buttons.append(ok);
    box.body.append(body, buttons);
    box.body.classList.add("flow");
    box.onClose = () => {
      box.element.remove();
      resolve();
    };
    ok.addEventListener("click", () => box.close());
    box.show();
    ok.focus();
  });
}

// A question with a default button and Cancel: resolves true for the first.
export function askQuestion(name, title, text, yesText, noText) {
  return new Promise((resolve) => {
    const box = new PageWindow({ name, modal: true, className: "message-box" });
    box.setTitle(title);
    const body = document.createElement("p");
    body.className = "message-text";
    body.textContent = text;
    const buttons = document.createElement("div");
    buttons.className = "button-row";
    let answer = false;
    const make = (label, buttonName, value) => {
      const button = document.createElement("button");
      button.type = "button";
      button.className = "push";
      button.dataset.name = buttonName;
      button.textContent = label;
      button.addEventListener("click", () => {
        answer = value;
        box.close();
      });
      buttons.append(button);
      return button;
    };
    const yes = make(yesText, "YesButton", true);
    make(noText, "NoButton", false);
    box.body.append(body, buttons);
    box.body.classList.add("flow");
    box.onClose = () => {
      box.element.remove();
      resolve(answer);
    };
    box.show();
    yes.focus();
  });
}

// Bytes offered as a download, under `name`.
export function download(name, bytes, type = "application/octet-stream") {
  const url = URL.createObjectURL(new Blob([bytes], { type }));
  const link = document.createElement("a");
  link.href = url;
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60000);
}

// The user's choice of files, or [] when the picker is closed without one.
export function pickFiles({ accept = "", multiple = false } = {}) {
  return new Promise((resolve) => {
    const input = document.createElement("input");
    input.type = "file";
    input.accept = accept;
    input.multiple = multiple;
    input.id = "FilePicker";
    input.hidden = true;
    document.body.append(input);
    input.addEventListener("change", () => {
      resolve(Array.from(input.files));
      input.remove();
    });
    input.addEventListener("cancel", () => {
      resolve([]);
      input.remove();
    });
    input.click();
  });
}
