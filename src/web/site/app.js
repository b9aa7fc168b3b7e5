// The page: the main window, its menus and windows, on the engine's session
// in the worker. A user's actions run one after another, as the desktop's
// clicks do; what the session answers decides what the page shows.

import { loadTexts, tr, arg, say, setLanguage, onLanguage } from "./i18n.js";
import { EngineClient, ProgressDelayMs } from "./engine-client.js";
import { MainWindow, readoutText, windowTitle } from "./main-window.js";
import { ParameterDialog, WarningBox, AboutDialog } from "./dialogs.js";
import { HistogramWindow } from "./histogram-window.js";
import { GridWindow } from "./grid-window.js";
import { SpectrumView } from "./spectrum-view.js";
import { CentredLogOption, MenuItem as CentredLogMenuItem } from "./centred-log-display.js";
import { Magnifier } from "./magnifier.js";
import { HistoryWindow } from "./history-window.js";
import { CompareView } from "./compare-view.js";
import { ExplanationPanel } from "./explanation-panel.js";
import { ProfileWindow, StatisticsWindow } from "./measure-panels.js";
import { ConvolveDialog } from "./convolve-dialog.js";
import { MaskEditor } from "./mask-editor.js";
import { HelpWindow } from "./help-window.js";
import { RecentPictures } from "./recent-pictures.js";
import { PageWindow, showMessage, askQuestion, pickFiles, download, modalOpen, makeLabel, makeButton } from "./ui.js";
import { linkFor, linkData, decodeScript, openedNames, scriptLines } from "./share-link.js";

// The file name the session keeps the notch lab's demo picture under.
const NotchDemoFile = "notch-demo.bmp";

function reasonText({ key, args }) {
  switch (key) {
    case "empty":
      return tr("WebPage", "文件是空的");
    case "notPicture":
      return tr("WebPage", "不是本程序能读取的图像文件");
    case "cut":
      return arg(tr("WebPage", "文件在 %1 图像完整之前就结束了"), ...args);
    case "undecodable":
      return arg(tr("WebPage", "无法解码这个 %1 图像（%2）"), ...args);
    case "emptyPicture":
      return tr("WebPage", "图像是空的");
    case "emptySave":
      return arg(tr("WebPage", "要保存的图像是空的（%1 x %2 像素）"), ...args);
  }
  return key;
}

// A name as the session keeps it: absolute against its folder, "/".
function absolute(name) {
  return name.startsWith("/") ? name : `/${name}`;
}

class Page {
  async start() {
    // The engine loads in its worker while the page reads its texts.
    this.engine = new EngineClient();
    const booting = this.engine.call("boot");
    booting.catch(() => {});
    await loadTexts();
    this.showStatus(tr("WebPage", "正在加载计算引擎…"));
    this.engine.onBusy = (busy) => this.showBusy(busy);
    this.engine.onBroken = (reason) => this.showStatus(arg(tr("WebPage", "计算引擎停止了：%1"), reason));
    let boot;
    try {
      boot = await booting;
    } catch (error) {
      this.showStatus(arg(tr("WebPage", "无法加载计算引擎：%1"), error.message.split("\n")[0]));
      return;
    }
    this.threaded = boot.threaded;
    this.declarations = boot.declarations;
    this.commands = new Map(boot.declarations.commands.map((command) => [command.name, command]));
    this.forms = new Map(boot.declarations.dialogs.map((form) => [form.command, form]));
    this.gradientFormulas = boot.declarations.gradientFormulas;
    this.state = boot.state;
    this.actions = Promise.resolve();
    this.dialogs = new Map();
    this.recent = new RecentPictures();
    // The files the session holds by name, for a script's or a link's opens.
    this.heldNames = new Set();

    this.main = new MainWindow(document.getElementById("Form1"), {
      declarations: this.declarations,
      onButton: (place) => this.serial(() => this.press(place)),
      onMenu: (name) => this.serial(() => this.menu(name)),
      onHover: (box, pixel, event) => this.hover(box, pixel, event),
      onLeave: () => this.hideTip(),
    });
    this.warning = new WarningBox();
    this.about = new AboutDialog(boot.version);
    this.histograms = new HistogramWindow(this);
    this.grids = new GridWindow(this);
    this.spectrumView = new SpectrumView(this);
    this.maskEditor = new MaskEditor(this.spectrumView);
    this.magnifier = new Magnifier(this);
    this.history = new HistoryWindow(this);
    this.centredLog = new CentredLogOption(this);
    this.explanation = new ExplanationPanel(this);
    this.profile = new ProfileWindow(this);
    this.statistics = new StatisticsWindow(this);
    this.compareView = new CompareView(this, {
      onExplain: (pixel) => this.serial(() => this.explanation.explain(pixel)),
      onSelection: (selection) => this.serial(() => this.measure(selection)),
      onCrop: (shape) => this.serial(() => this.crop(shape)),
    });
    // Ctrl+click on the lower box explains that pixel of the result.
    this.main.boxes.lower.canvas.addEventListener("click", (event) => {
      const pixel = (event.ctrlKey || event.metaKey) && this.main.pixelAt("lower", event);
      if (pixel) this.serial(() => this.explanation.explain(pixel));
    });
    this.help = new HelpWindow(this);
    this.shareButton = document.getElementById("ShareButton");
    this.shareButton.addEventListener("click", () => this.serial(() => this.share()));
    onLanguage(() => {
      this.shareButton.textContent = tr("WebPage", "分享为链接");
      document.getElementById("busy-text").textContent = tr("WebPage", "正在计算…");
      this.follow(this.state);
    });
    document.addEventListener("dragover", (event) => {
      if (event.dataTransfer?.types.includes("Files")) event.preventDefault();
    });
    // A picture dropped anywhere on the page opens; one file, as the desktop takes one.
    document.addEventListener("drop", (event) => {
      event.preventDefault();
      const files = event.dataTransfer?.files;
      if (files?.length === 1 && !modalOpen()) this.serial(() => this.openFile(files[0]));
    });
    document.addEventListener("keydown", (event) => this.shortcut(event));
    window.addEventListener("hashchange", () => this.serial(() => this.replayLink(true)));
    await this.showPictures();
    this.follow(this.state);
    await this.refreshRecent();
    this.showStatus("");
    document.body.dataset.ready = "true";
    // From the page's request to here: what bench/web-page-load.mjs reports.
    performance.mark("dipwb-ready");
    // Kept for use offline once loaded: the site's service worker caches every file.
    if ("serviceWorker" in navigator) navigator.serviceWorker.register("service-worker.js").catch(() => {});
    if (linkData(location.hash) !== null) await this.serial(() => this.replayLink(false));
  }

  showStatus(text) {
    const status = document.getElementById("status");
    status.textContent = text;
    status.hidden = text === "";
  }

  showBusy(busy) {
    document.getElementById("busy").hidden = !busy;
  }

  // Actions one after another: a click while a command runs waits its turn.
  serial(action) {
    const next = this.actions.then(action).catch((error) => this.fail(error));
    this.actions = next;
    return next;
  }

  fail(error) {
    console.error(error);
    return showMessage(this.title(), String(error.message ?? error).split("\n")[0]);
  }

  title() {
    return windowTitle(this.state);
  }

  choiceWords(command, parameter) {
    return this.commands.get(command)?.parameters.find((p) => p.name === parameter)?.choices ?? [];
  }

  // The command a recorded line runs: the longest name it starts with.
  commandOfLine(text) {
    let found = null;
    for (const command of this.commands.values())
      if ((text === command.name || text.startsWith(command.name + " ")) && (!found || command.name.length > found.name.length)) found = command;
    return found;
  }

  follow(state) {
    if (!state) return;
    this.state = state;
    this.main.follow(state);
    this.history.refresh(state);
  }

  async showPictures(changed = { source: true, result: true }) {
    const state = this.state;
    // Both asked for at once: the worker answers them one after the other.
    const upper = changed.source && state.source.width && state.source.height ? this.engine.call("picture", "upper") : null;
    const empty = state.result.empty || !state.result.width || !state.result.height;
    const lower = changed.result && !empty ? this.centredLog.lowerPicture(state) : null;
    if (changed.source) this.main.showPicture("upper", state.source.width, state.source.height, await upper);
    if (changed.result) this.main.showPicture("lower", empty ? 0 : state.result.width, empty ? 0 : state.result.height, await lower);
  }

  // What every command's answer leads to: the state, the boxes, the open
  // views, and the warning or the message the desktop would show.
  async take(answer) {
    if (answer.state) this.follow(answer.state);
    const changed = answer.changed ?? { source: true, result: true };
    if (changed.source || changed.result) await this.showPictures({ source: changed.source, result: changed.result });
    this.spectrumView.refresh();
    this.magnifier.refresh();
    await this.followViews();
    // Said once, when the undo history had to let steps go for lack of memory.
    if (answer.notice) await showMessage(this.title(), say(answer.notice));
    if (answer.outcome === "gateClosed" || answer.warning) this.warning.show();
    else if (answer.fileReason) await showMessage(this.title(), this.fileMessage(answer.name, answer.fileReason));
    else if ((answer.outcome === "failed" || answer.outcome === "unchanged") && answer.message) await showMessage(this.title(), say(answer.message));
    return answer;
  }

  // A reason the page found itself (the browser's decoder, an empty picture
  // to save), in the desktop's words for files.
  fileMessage(name, reason, saving = false) {
    const text = reasonText(reason);
    return saving ? arg(tr("WebPage", "无法保存“%1”：%2"), name, text) : arg(tr("WebPage", "无法打开“%1”：%2"), name, text);
  }

  async press(place) {
    switch (place.name) {
      case "Bopenbmp":
        return this.openPicture();
      case "Bsavebmp":
        return this.savePicture();
      case "Button1":
        return this.grids.show(await this.engine.call("fillGrids", "spatial"));
      case "Button2":
        return this.grids.show(await this.engine.call("fillGrids", "frequency"));
      case "Byuanshizft":
        return this.histograms.show(await this.engine.call("histogram", "original"));
      case "Bchulizft":
        return this.histograms.show(await this.engine.call("histogram", "processed"));
    }
    if (this.forms.has(place.command)) return this.runDialog(place.command);
    return this.take(await this.engine.call("runCommand", place.command, "{}", ""));
  }

  async runDialog(command) {
    // A closed gate shows the warning before the dialog, as the desktop does.
    if (this.state.gates?.[command] === false) {
      this.warning.show();
      return;
    }
    if (!this.dialogs.has(command)) this.dialogs.set(command, new ParameterDialog(this, command));
    const answer = await this.dialogs.get(command).run();
    if (answer) await this.take(answer);
  }

  async menu(name) {
    switch (name) {
      case "OPENBMP":
        return this.openPicture();
      case "SAVEBMP":
        return this.savePicture();
      case "RUNSCRIPT":
        return this.runScriptFile();
      case "BUILTIN":
        return this.startOver();
      case "NOTCHDEMO":
        return this.openNotchDemo();
      case "SHARELINK":
        return this.share();
      case "UNDO":
        return this.undo();
      case "REDO":
        return this.redo();
      case "COPYRESULT":
        return this.copyResult();
      case "USERESULT":
        return this.take(await this.engine.call("runCommand", "use-result", "{}", ""));
      case "CROP":
        return this.crop(this.compareView.selection?.tool === "rectangle" ? this.compareView.selectionOf("source") : null);
      case "CONVOLVE":
        return this.runConvolve();
      case "HISTORY":
      case "VIEWHISTORY":
        return this.history.show();
      case "SPECTRUMVIEW":
        return this.spectrumView.show();
      case "MAGNIFIER":
        return this.magnifier.show();
      case CentredLogMenuItem:
        return this.centredLog.toggle();
      case "COMPAREVIEW":
        return this.compareView.show();
      case "CHINESE":
        return setLanguage("zh");
      case "ENGLISH":
        return setLanguage("en");
      case "GUIDE":
        return this.help.show();
      case "ABOUT":
        return this.about.show();
    }
  }

  async openNotchDemo() {
    const answer = await this.take(await this.engine.call("openNotchDemo"));
    if (answer.ok) this.heldNames.add(absolute(NotchDemoFile));
    return answer;
  }

  // The compare view's rectangle, in the source's pixels, becomes the source.
  async crop(shape) {
    if (!shape) return showMessage(this.title(), tr("WebPage", "请先在对比视图中用矩形工具选出要保留的区域。"));
    const x = Math.min(shape.from.x, shape.to.x);
    const y = Math.min(shape.from.y, shape.to.y);
    const answer = await this.take(await this.engine.call("run", `crop ${x} ${y} ${Math.abs(shape.to.x - shape.from.x) + 1} ${Math.abs(shape.to.y - shape.from.y) + 1}`));
    // The shape belonged to the picture before.
    if (answer.ok) this.compareView.setSelection(null, false);
    return answer;
  }

  async runConvolve() {
    this.convolveDialog ??= new ConvolveDialog(this);
    const answer = await this.convolveDialog.run();
    if (answer) await this.take(answer);
  }

  async undo() {
    return this.take(await this.engine.call("undo"));
  }

  async redo() {
    return this.take(await this.engine.call("redo"));
  }

  jumpTo(position) {
    return this.serial(async () => this.take(await this.engine.call("jumpTo", position)));
  }

  shortcut(event) {
    if (event.key === "F2" && !event.ctrlKey && !event.altKey && !modalOpen()) {
      event.preventDefault();
      this.serial(() => this.menu("COMPAREVIEW"));
      return;
    }
    if (!(event.ctrlKey || event.metaKey) || event.altKey || modalOpen()) return;
    const inText = event.target instanceof HTMLInputElement || event.target?.classList?.contains("grid-scroller");
    const key = event.key.toLowerCase();
    const items = {
      o: "OPENBMP",
      s: "SAVEBMP",
      z: event.shiftKey ? "REDO" : "UNDO",
      y: "REDO",
      r: "USERESULT",
      c: inText || String(getSelection()) !== "" ? null : "COPYRESULT",
    };
    const name = items[key];
    if (!name) return;
    const item = this.main.menuItems.get(name);
    event.preventDefault();
    if (item && !item.entry.disabled) this.serial(() => this.menu(name));
  }

  // ------------------------------------------------------------ opening
  async openPicture() {
    const [file] = await pickFiles({ accept: "image/*,.bmp,.png,.jpg,.jpeg,.gif,.webp" });
    if (file) await this.openFile(file);
  }

  async openFile(file) {
    const bytes = await file.arrayBuffer();
    let answer = await this.engine.request("openFile", [file.name, bytes, "no"], { transfer: [bytes] }).promise;
    answer.name = file.name;
    if (answer.tooLarge && answer.tooLarge.canReduce) {
      // Cancelled, the refusal stands as it always was.
      const reduce = await askQuestion("ReduceQuestion", tr("MainWindow", "图像太大"), say(answer.tooLarge.question), tr("MainWindow", "缩小后打开"), tr("MainWindow", "取消"));
      if (reduce) answer = await this.engine.call("open", file.name, "shrink");
    }
    await this.take(answer);
    if (answer.ok) {
      this.heldNames.add(absolute(file.name));
      await this.recent.add(file);
      await this.refreshRecent();
    }
  }

  async refreshRecent() {
    const entries = await this.recent.list();
    this.main.setRecent(
      entries,
      (entry) => this.serial(async () => this.openFile(await this.recent.file(entry))),
      () => this.serial(async () => {
        await this.recent.clear();
        await this.refreshRecent();
      }),
    );
  }

  // True once started again; false when the user kept the steps.
  async startOver() {
    if (this.state.history?.current?.length) {
      const yes = await askQuestion("StartOverQuestion", this.title(), tr("WebPage", "从内置起始图像重新开始？撤销历史和会话记录将被清空。"), tr("WebPage", "重新开始"), tr("MainWindow", "取消"));
      if (!yes) return false;
    }
    this.follow(await this.engine.call("reset"));
    await this.showPictures();
    this.spectrumView.refresh();
    this.magnifier.refresh();
    await this.followViews();
    return true;
  }

  // The compare view and the explanation follow the store.
  async followViews() {
    await this.compareView.refresh();
    await this.explanation.refresh();
    await this.profile.refresh();
    await this.statistics.refresh();
  }

  // A shape finished in the compare view: a line's profile, a region's statistics.
  measure(selection) {
    if (!selection) return;
    return selection.tool === "line" ? this.profile.measure(selection) : this.statistics.measure(selection);
  }

  // ------------------------------------------------------------ saving
  async savePicture() {
    const choice = await new SaveDialog().run();
    if (!choice) return;
    const { stem, kind } = choice;
    const name = `${stem}.${kind}`;
    if (kind === "bmp") {
      const answer = await this.take(await this.engine.call("save", name));
      if (!answer.ok) return;
      const bytes = await this.engine.call("readFile", answer.files?.[0] ?? `/${name}`);
      if (bytes) download(name, bytes, "image/bmp");
      return;
    }
    if (this.state.result.empty) {
      const reason = { key: "emptySave", args: [this.state.result.width, this.state.result.height] };
      return showMessage(this.title(), this.fileMessage(name, reason, true));
    }
    download(name, await this.engine.call("encodePng", "lower"), "image/png");
  }

  async copyResult() {
    if (this.state.result.empty) return;
    const png = this.engine.call("encodePng", "lower").then((bytes) => new Blob([bytes], { type: "image/png" }));
    try {
      await navigator.clipboard.write([new ClipboardItem({ "image/png": png })]);
    } catch {
      // Without the clipboard's permission nothing is copied.
    }
  }

  // ------------------------------------------------------------ scripts
  async runScriptFile() {
    const [file] = await pickFiles({ accept: ".dipwb,.txt,text/plain" });
    if (!file) return;
    // A script over the size limit is refused whole by the session, which says why.
    await this.runScript(await file.text(), file.name);
  }

  // The pictures a script opens that the session does not hold yet, asked
  // for one by one; false when the user gives one up.
  async gatherPictures(script, reason) {
    const held = this.heldNames;
    for (const name of openedNames(script)) {
      if (held.has(absolute(name))) continue;
      // The notch lab's demo picture is the page's own: made again, not asked for.
      if (absolute(name) === absolute(NotchDemoFile)) {
        await this.engine.call("provideNotchDemo");
        held.add(absolute(name));
        continue;
      }
      const shown = name.replace(/^.*\//, "");
      const choose = await askQuestion("PictureQuestion", this.title(), arg(reason, shown), tr("WebPage", "选择文件…"), tr("MainWindow", "取消"));
      if (!choose) return false;
      const [file] = await pickFiles({ accept: "image/*,.bmp,.png,.jpg,.jpeg,.gif,.webp" });
      if (!file) return false;
      const bytes = await file.arrayBuffer();
      const answer = await this.engine.request("provideFile", [name, bytes], { transfer: [bytes] }).promise;
      if (!answer.ok) {
        await showMessage(this.title(), answer.fileReason ? this.fileMessage(file.name, answer.fileReason) : say(answer.message));
        return false;
      }
      held.add(absolute(name));
    }
    return true;
  }

  async runScript(text, name, gathered = false) {
    if (!gathered && !(await this.gatherPictures(text, tr("WebPage", "脚本要打开“%1”。请选择这个图像文件。")))) return;
    const progress = new ScriptProgress();
    // The command each step is about to run, for the progress's label.
    const commands = scriptLines(text).map((words) => this.commandOfLine(words.join(" "))?.name ?? words[0]);
    const call = this.engine.request("runScript", [text, name], {
      quiet: true,
      onProgress: (step) => progress.step({ ...step, command: commands[step.index] ?? "" }),
    });
    progress.onCancel = () => this.engine.cancel(call.id);
    progress.start();
    let answer;
    try {
      answer = await call.promise;
    } finally {
      progress.close();
    }
    await this.take({ state: answer.state });
    // Where the run stopped and what the commands that changed nothing said.
    if (answer.message) await showMessage(this.title(), say(answer.message));
    if (answer.files?.length) await new WrittenFiles(this, answer.files).show();
    return answer;
  }

  // ------------------------------------------------------------ links
  async share() {
    const link = await linkFor(this.state.script ?? "");
    // Written without a replay: the page already is what the link shows.
    history.replaceState(null, "", link);
    try {
      await navigator.clipboard.writeText(link);
    } catch {
      // The address bar holds it all the same.
    }
    await showMessage(this.title(), tr("WebPage", "链接已写入地址栏，也已复制到剪贴板。打开它会重放当前的各个步骤。"));
  }

  async replayLink(fromChange) {
    const data = linkData(location.hash);
    if (data === null) return;
    let script;
    try {
      script = await decodeScript(data);
    } catch (error) {
      return showMessage(this.title(), arg(tr("WebPage", "链接中的脚本已损坏，无法读取（%1）。页面保持原样。"), error.message));
    }
    // A link opened over a session with steps starts over only when asked.
    if (fromChange && this.state.history?.current?.length) {
      const yes = await askQuestion("ReplayQuestion", this.title(), tr("WebPage", "重放链接中的步骤，需要从内置起始图像重新开始，撤销历史和会话记录将被清空。是否重放？"), tr("WebPage", "重放"), tr("MainWindow", "取消"));
      if (!yes) return;
    }
    if (!(await this.gatherPictures(script, tr("WebPage", "这个链接的步骤要打开“%1”。请选择这个图像文件。")))) return;
    this.follow(await this.engine.call("reset"));
    await this.runScript(script, tr("WebPage", "分享的链接"), true);
  }

  // ------------------------------------------------------------ readouts
  hover(box, pixel, event) {
    this.tipAt = { x: event.clientX, y: event.clientY };
    this.magnifier.showAround(box, pixel);
    this.wantedReadout = { box, pixel };
    if (this.readingOut) return;
    this.readingOut = true;
    (async () => {
      while (this.wantedReadout) {
        const { box: b, pixel: p } = this.wantedReadout;
        this.wantedReadout = null;
        const readout = await this.engine.quiet("pixelReadout", b, p.x, p.y);
        this.showTip(readoutText(readout));
      }
    })().finally(() => (this.readingOut = false));
  }

  showTip(text) {
    const tip = document.getElementById("tip");
    tip.textContent = text;
    tip.hidden = text === "" || !this.tipAt;
    if (this.tipAt) {
      tip.style.left = `${this.tipAt.x + 14 + window.scrollX}px`;
      tip.style.top = `${this.tipAt.y + 16 + window.scrollY}px`;
    }
  }

  hideTip() {
    this.tipAt = null;
    this.wantedReadout = null;
    document.getElementById("tip").hidden = true;
  }
}

// The save dialog: the name and the kind, BMP (the engine's codec) or PNG.
class SaveDialog {
  run() {
    return new Promise((resolve) => {
      const dialog = new PageWindow({ name: "SaveDialog", modal: true, width: 340, height: 120 });
      dialog.setTitle(tr("MainWindow", "保存处理后图像"));
      const label = makeLabel(dialog.body, "NameLabel", 12, 16);
      label.textContent = tr("WebPage", "文件名：");
      const input = document.createElement("input");
      input.type = "text";
      input.dataset.name = "FileName";
      input.className = "text-field";
      Object.assign(input.style, { left: "90px", top: "12px", width: "236px" });
      input.value = localStorage.getItem("dipwb.saveStem") ?? "result";
      dialog.body.append(input);
      const kind = document.createElement("select");
      kind.dataset.name = "FileKind";
      Object.assign(kind.style, { position: "absolute", left: "90px", top: "46px", width: "240px" });
      for (const [value, text] of [
        ["bmp", tr("MainWindow", "BMP 图像 (*.bmp)")],
        ["png", tr("MainWindow", "PNG 图像 (*.png)")],
      ]) {
        const option = document.createElement("option");
        option.value = value;
        option.textContent = text;
        kind.append(option);
      }
      kind.value = localStorage.getItem("dipwb.saveKind") ?? "bmp";
      dialog.body.append(kind);
      let chosen = null;
      const save = makeButton(dialog.body, "SaveButton", 170, 84);
      save.textContent = tr("MainWindow", "保存");
      save.classList.add("default");
      const cancel = makeButton(dialog.body, "CancelButton", 254, 84);
      cancel.textContent = tr("MainWindow", "取消");
      const confirm = () => {
        // A name typed with the extension of a kind takes that kind.
        let stem = input.value.trim().replace(/^.*[\\/]/, "") || "result";
        const typed = /\.(bmp|png)$/i.exec(stem);
        if (typed) {
          kind.value = typed[1].toLowerCase();
          stem = stem.slice(0, -typed[0].length);
        }
        chosen = { stem, kind: kind.value };
        localStorage.setItem("dipwb.saveStem", stem);
        localStorage.setItem("dipwb.saveKind", kind.value);
        dialog.close();
      };
      save.addEventListener("click", confirm);
      cancel.addEventListener("click", () => dialog.close());
      input.addEventListener("keydown", (event) => event.key === "Enter" && confirm());
      dialog.onClose = () => {
        dialog.element.remove();
        resolve(chosen);
      };
      dialog.show();
      input.select();
    });
  }
}

// The desktop's script progress: shown once a run has taken ProgressDelayMs,
// with the command it is at and Cancel, which stops between two commands.
class ScriptProgress {
  constructor() {
    this.dialog = new PageWindow({ name: "ScriptProgress", modal: true, width: 320, height: 110 });
    this.dialog.setTitle(tr("MainWindow", "运行脚本"));
    this.label = makeLabel(this.dialog.body, "ProgressLabel", 12, 12);
    this.label.textContent = tr("MainWindow", "正在运行脚本…");
    this.bar = document.createElement("progress");
    this.bar.dataset.name = "ProgressBar";
    Object.assign(this.bar.style, { position: "absolute", left: "12px", top: "40px", width: "296px" });
    this.dialog.body.append(this.bar);
    this.cancelButton = makeButton(this.dialog.body, "CancelButton", 233, 74);
    this.cancelButton.textContent = tr("MainWindow", "取消");
    this.cancelButton.addEventListener("click", () => {
      this.cancelButton.disabled = true;
      this.onCancel();
    });
    this.dialog.onCancel = () => this.cancelButton.click();
    this.onCancel = () => {};
  }

  start() {
    this.timer = setTimeout(() => this.dialog.show(), ProgressDelayMs);
  }

  step({ index, count, command }) {
    this.bar.max = Math.max(1, count);
    this.bar.value = index;
    this.label.textContent = arg(tr("MainWindow", "命令 %1 / %2：%3"), index + 1, count, command);
  }

  close() {
    clearTimeout(this.timer);
    this.dialog.close();
    this.dialog.element.remove();
  }
}

// The files a script wrote (save, the exports, the histograms), to download.
class WrittenFiles {
  constructor(page, files) {
    this.page = page;
    this.files = files;
  }

  show() {
    return new Promise((resolve) => {
      const dialog = new PageWindow({ name: "ScriptFiles", modal: true, className: "message-box" });
      dialog.setTitle(tr("WebPage", "脚本写出的文件"));
      dialog.body.classList.add("flow");
      const list = document.createElement("ul");
      list.className = "file-list";
      for (const path of this.files) {
        const item = document.createElement("li");
        const button = document.createElement("button");
        button.type = "button";
        button.className = "push flow-button";
        button.textContent = tr("WebPage", "下载");
        button.addEventListener("click", async () => {
          const bytes = await this.page.engine.call("readFile", path);
          if (bytes) download(path.replace(/^.*\//, ""), bytes);
        });
        const name = document.createElement("span");
        name.textContent = path;
        item.append(button, name);
        list.append(item);
      }
      const row = document.createElement("div");
      row.className = "button-row";
      const ok = document.createElement("button");
      ok.type = "button";
      ok.className = "push";
      ok.dataset.name = "OkButton";
      ok.textContent = tr("WarningBox", "确定");
      ok.addEventListener("click", () => dialog.close());
      row.append(ok);
      dialog.body.append(list, row);
      dialog.onClose = () => {
        dialog.element.remove();
        resolve();
      };
      dialog.show();
    });
  }
}

const page = new Page();
globalThis.dipwbPage = page;
page.start();
