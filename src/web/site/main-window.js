// The main window (the desktop's Form1): the 26 buttons as the engine's table
// of them lays them out (places, sizes, tab order, captions, what they run),
// the upper and lower picture boxes, and the menus.

import { tr, arg, currentLanguage, onLanguage } from "./i18n.js";
import { formatG } from "./format.js";

export const BoxSide = 201;

// The menus: object name, its text in the MainWindow context (or the
// page's own, in WebPage), its shortcut; "-" is a separator.
export const Menus = [
  {
    name: "FILE",
    title: ["MainWindow", "文件"],
    items: [
      { name: "OPENBMP", text: ["MainWindow", "打开bmp图像"], keys: "Ctrl+O" },
      { name: "RECENT", text: ["MainWindow", "最近打开的文件"], submenu: true },
      { name: "BUILTIN", text: ["WebPage", "内置起始图像"] },
      { name: "NOTCHDEMO", text: ["WebPage", "周期干扰演示图（陷波实验）"] },
      { name: "SAVEBMP", text: ["MainWindow", "保存处理后图像"], keys: "Ctrl+S" },
      { name: "RUNSCRIPT", text: ["MainWindow", "运行脚本…"] },
      "-",
      { name: "SHARELINK", text: ["WebPage", "分享为链接"] },
    ],
  },
  {
    name: "EDIT",
    title: ["MainWindow", "编辑"],
    items: [
      { name: "UNDO", text: ["MainWindow", "撤销"], keys: "Ctrl+Z" },
      { name: "REDO", text: ["MainWindow", "重做"], keys: "Ctrl+Y" },
      "-",
      { name: "COPYRESULT", text: ["MainWindow", "复制结果图像"], keys: "Ctrl+C" },
      { name: "USERESULT", text: ["MainWindow", "结果作为原图"], keys: "Ctrl+R" },
      { name: "CROP", text: ["WebPage", "裁剪为原图"] },
      { name: "CONVOLVE", text: ["WebPage", "自定义卷积…"] },
      { name: "HISTORY", text: ["MainWindow", "历史"] },
    ],
  },
  {
    name: "VIEW",
    title: ["MainWindow", "视图"],
    items: [
      { name: "SPECTRUMVIEW", text: ["MainWindow", "频谱视图"] },
      { name: "COMPAREVIEW", text: ["CompareWindow", "对比视图"], keys: "F2" },
      { name: "MAGNIFIER", text: ["MainWindow", "放大镜"] },
      { name: "VIEWHISTORY", text: ["MainWindow", "历史"] },
      { name: "SPECTRUMDISPLAY", text: ["MainWindow", "FFT 结果居中并按对数显示"], checkable: true },
    ],
  },
  {
    name: "LANGUAGE",
    title: ["MainWindow", "语言 / Language"],
    items: [
      // Each language named in itself, so either interface finds the other.
      { name: "CHINESE", label: "中文", checkable: true },
      { name: "ENGLISH", label: "English", checkable: true },
    ],
  },
  {
    name: "HELP",
    title: ["MainWindow", "帮助"],
    items: [
      { name: "GUIDE", text: ["MainWindow", "操作说明"], keys: "F1" },
      { name: "ABOUT", text: ["MainWindow", "关于本软件"] },
    ],
  },
];

// The caption's font shrinks until it fits the button, as the desktop's
// FitCaptionFont does for the long English captions.
function fitCaption(button) {
  button.style.fontSize = "";
  let size = parseFloat(getComputedStyle(button).fontSize);
  while (size > 7 && (button.scrollWidth > button.clientWidth || button.scrollHeight > button.clientHeight)) {
    size -= 0.5;
    button.style.fontSize = `${size}px`;
  }
}

export class MainWindow {
  constructor(root, { declarations, onButton, onMenu, onHover, onLeave }) {
    this.root = root;
    this.commands = new Map(declarations.commands.map((command) => [command.name, command]));
    const layout = declarations.mainWindow;
    this.captionContext = layout.captionContext;
    this.buttons = new Map();
    this.menuItems = new Map();
    this.onMenu = onMenu;
    this.title = root.querySelector(".title");
    this.client = root.querySelector("#ClientArea");
    this.client.style.width = `${layout.clientWidth}px`;
    this.client.style.height = `${layout.clientHeight}px`;
    this.boxes = {
      upper: this.makeBox("Image1", 0),
      lower: this.makeBox("Image2", 200),
    };
    // In the DOM in tab order, placed at the desktop's pixels.
    for (const place of [...layout.buttons].sort((a, b) => a.tabIndex - b.tabIndex)) {
      const button = document.createElement("button");
      button.type = "button";
      button.className = "push command";
      button.id = place.name;
      button.dataset.name = place.name;
      button.style.left = `${place.left}px`;
      button.style.top = `${place.top}px`;
      button.style.width = `${place.width}px`;
      button.style.height = `${place.height}px`;
      button.addEventListener("click", () => onButton(place));
      this.client.append(button);
      this.buttons.set(place.name, { button, place });
    }
    this.buildMenus(root.querySelector("#MenuBar"));
    for (const [box, { canvas }] of Object.entries(this.boxes)) {
      canvas.addEventListener("mousemove", (event) => {
        const pixel = this.pixelAt(box, event);
        if (pixel) onHover(box, pixel, event);
        else onLeave(box);
      });
      canvas.addEventListener("mouseleave", () => onLeave(box));
    }
    this.sizes = { upper: { width: 0, height: 0 }, lower: { width: 0, height: 0 } };
    onLanguage(() => this.retranslate());
  }

  makeBox(name, top) {
    const canvas = document.createElement("canvas");
    canvas.id = name;
    canvas.dataset.name = name;
    canvas.className = "picture-box";
    canvas.width = BoxSide;
    canvas.height = BoxSide;
    canvas.style.left = "0px";
    canvas.style.top = `${top}px`;
    this.client.append(canvas);
    const context = canvas.getContext("2d");
    context.imageSmoothingEnabled = false;
    return { canvas, context };
  }

  // The picture stretched over the box, nearest neighbour, as the desktop draws it.
  showPicture(box, width, height, rgba) {
    const { context } = this.boxes[box];
    this.sizes[box] = { width, height };
    context.clearRect(0, 0, BoxSide, BoxSide);
    if (!width || !height || !rgba) return;
    const picture = new OffscreenCanvas(width, height);
    picture.getContext("2d").putImageData(new ImageData(new Uint8ClampedArray(rgba.buffer, rgba.byteOffset, rgba.byteLength), width, height), 0, 0);
    context.imageSmoothingEnabled = false;
    context.drawImage(picture, 0, 0, BoxSide, BoxSide);
  }

  pixelAt(box, event) {
    const { width, height } = this.sizes[box];
    const rect = this.boxes[box].canvas.getBoundingClientRect();
    const x = Math.floor(event.clientX - rect.left);
    const y = Math.floor(event.clientY - rect.top);
    if (!width || !height || x < 0 || y < 0 || x >= BoxSide || y >= BoxSide) return null;
    return { x: Math.floor((x * width) / BoxSide), y: Math.floor((y * height) / BoxSide) };
  }

  buildMenus(bar) {
    this.menuBar = bar;
    this.openMenu = null;
    for (const menu of Menus) {
      const title = document.createElement("button");
      title.type = "button";
      title.className = "menu-title";
      title.dataset.name = menu.name;
      title.id = menu.name;
      const list = document.createElement("div");
      list.className = "menu-list";
      list.hidden = true;
      list.setAttribute("role", "menu");
      for (const item of menu.items) {
        if (item === "-") {
          const line = document.createElement("hr");
          list.append(line);
          continue;
        }
        const entry = document.createElement("button");
        entry.type = "button";
        entry.className = "menu-item";
        entry.id = item.name;
        entry.dataset.name = item.name;
        entry.setAttribute("role", item.checkable ? "menuitemradio" : "menuitem");
        const text = document.createElement("span");
        text.className = "menu-text";
        const keys = document.createElement("span");
        keys.className = "menu-keys";
        keys.textContent = item.keys ?? (item.submenu ? "▸" : "");
        entry.append(text, keys);
        list.append(entry);
        this.menuItems.set(item.name, { entry, text, item });
        if (item.submenu) {
          const sub = document.createElement("div");
          sub.className = "menu-list submenu";
          sub.hidden = true;
          sub.dataset.name = `${item.name}_LIST`;
          entry.append(sub);
          this.recentList = sub;
          entry.addEventListener("mouseenter", () => (sub.hidden = entry.disabled));
          entry.addEventListener("mouseleave", () => (sub.hidden = true));
          entry.addEventListener("click", (event) => {
            event.stopPropagation();
            sub.hidden = !sub.hidden;
          });
        } else {
          entry.addEventListener("click", () => {
            this.closeMenus();
            this.onMenu(item.name);
          });
        }
      }
      const holder = document.createElement("div");
      holder.className = "menu";
      holder.append(title, list);
      bar.append(holder);
      this.menuItems.set(menu.name, { entry: title, item: menu, list });
      title.addEventListener("click", () => (this.openMenu === list ? this.closeMenus() : this.showMenu(list)));
      title.addEventListener("mouseenter", () => {
        if (this.openMenu && this.openMenu !== list) this.showMenu(list);
      });
    }
    document.addEventListener("pointerdown", (event) => {
      if (this.openMenu && !bar.contains(event.target)) this.closeMenus();
    });
    document.addEventListener("keydown", (event) => {
      if (event.key === "Escape" && this.openMenu) this.closeMenus();
    });
  }

  showMenu(list) {
    this.closeMenus();
    list.hidden = false;
    this.openMenu = list;
  }

  closeMenus() {
    for (const list of this.menuBar.querySelectorAll(".menu-list")) list.hidden = true;
    this.openMenu = null;
  }

  // The recent pictures, newest first: [{key, name, folder?}].
  setRecent(entries, onChoose, onClear) {
    const list = this.recentList;
    list.replaceChildren();
    entries.forEach((entry, i) => {
      const button = document.createElement("button");
      button.type = "button";
      button.className = "menu-item";
      button.dataset.name = `RECENT_${i + 1}`;
      button.textContent = `${i + 1} ${entry.name}`;
      button.addEventListener("click", (event) => {
        event.stopPropagation();
        this.closeMenus();
        onChoose(entry);
      });
      list.append(button);
    });
    list.append(document.createElement("hr"));
    const clear = document.createElement("button");
    clear.type = "button";
    clear.className = "menu-item";
    clear.id = "CLEARRECENT";
    clear.dataset.name = "CLEARRECENT";
    clear.textContent = tr("MainWindow", "清除列表");
    clear.disabled = entries.length === 0;
    clear.addEventListener("click", (event) => {
      event.stopPropagation();
      this.closeMenus();
      onClear();
    });
    list.append(clear);
    this.menuItems.get("RECENT").entry.disabled = entries.length === 0;
  }

  retranslate() {
    const english = currentLanguage() === "en";
    for (const { button, place } of this.buttons.values()) {
      button.textContent = tr(this.captionContext, place.caption);
      const command = place.command && this.commands.get(place.command);
      button.title = command ? (english ? command.description : command.descriptionZh) : tr(this.captionContext, place.tip);
      fitCaption(button);
    }
    for (const menu of Menus) {
      this.menuItems.get(menu.name).entry.textContent = tr(...menu.title);
      for (const item of menu.items) {
        if (item === "-") continue;
        const { text } = this.menuItems.get(item.name);
        text.textContent = item.label ?? tr(...item.text);
      }
    }
    this.menuItems.get("CHINESE").entry.setAttribute("aria-checked", String(!english));
    this.menuItems.get("ENGLISH").entry.setAttribute("aria-checked", String(english));
    const clear = this.recentList?.querySelector("[data-name=CLEARRECENT]");
    if (clear) clear.textContent = tr("MainWindow", "清除列表");
    if (this.state) this.follow(this.state);
  }

  // Enabled states and the title as the session's state gives them.
  follow(state) {
    this.state = state;
    for (const [name, { button }] of this.buttons) button.disabled = state.buttons?.[name] === false;
    for (const [name, enabled] of Object.entries(state.menu ?? {})) {
      const item = this.menuItems.get(name);
      if (item) item.entry.disabled = !enabled;
    }
    const title = windowTitle(state);
    this.title.textContent = title;
    document.title = title;
  }
}

// "Form1", and the opened file's name after it, as the desktop's title.
export function windowTitle(state) {
  const name = state.source?.name;
  return name ? arg(tr("MainWindow", "%1 - %2"), tr("MainWindow", "Form1"), name) : tr("MainWindow", "Form1");
}

// The tip of a box's pixel, in the desktop's words.
export function readoutText(readout) {
  if (!readout || readout.x === undefined) return "";
  if (readout.spectrum) {
    const names = [tr("MainWindow", "红"), tr("MainWindow", "绿"), tr("MainWindow", "蓝")];
    const lines = [arg(tr("MainWindow", "(%1, %2)  u = %1, v = %2"), readout.x, readout.y)];
    readout.spectrum.forEach(([re, im], k) => {
      lines.push(arg(tr("MainWindow", "%1 %2 %3 %4i"), names[k], formatG8(re), im < 0 ? "-" : "+", formatG8(Math.abs(im))));
    });
    return lines.join("\n");
  }
  const [r, g, b] = readout.values;
  return arg(tr("MainWindow", "(%1, %2)\n红 %3  绿 %4  蓝 %5"), readout.x, readout.y, r, g, b);
}

function formatG8(value) {
  return formatG(value, 8);
}
