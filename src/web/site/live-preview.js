// The live preview of a parameter dialog: with its check box "预览" on (on at
// first, remembered for each dialog), the dialog's opening, each committed
// change of a parameter and switching the box on show the command's result
// for the values of the moment in the lower box, from the state before the
// dialog (the engine's preview in the worker). The worker answers one call at
// a time, so at most one look is asked for at once: changes that come while
// it runs (a slider dragged on) replace one another and only the newest is
// looked at next, none waits in a queue. Cancel, Escape and the close box put
// back the state before the dialog; OK runs the command once, one step.

import { tr } from "./i18n.js";

const StorageKey = (command) => `dipwb.${command}.preview`;

function remembered(command) {
  try {
    return localStorage.getItem(StorageKey(command)) !== "false";
  } catch {
    return true;
  }
}

// What follows the store after a look or after it was taken back: the state,
// the lower box and the open views. A look that shows nothing says nothing:
// the lower box shows the state before the dialog again.
export async function showLook(app, answer) {
  app.follow(answer.state);
  await app.showPictures({ source: false, result: true });
  app.spectrumView.refresh();
  app.magnifier.refresh();
  // The compare view shows the look as a preview of the dialog's line.
  await app.compareView.refresh();
}

export class DialogPreview {
  constructor(app, command, parent, [left, top, width, height]) {
    this.app = app;
    this.command = command;
    const label = document.createElement("label");
    label.className = "check";
    label.dataset.name = "PreviewBox";
    Object.assign(label.style, { left: `${left}px`, top: `${top}px`, width: `${width}px`, height: `${height}px` });
    this.box = document.createElement("input");
    this.box.type = "checkbox";
    this.box.checked = remembered(command);
    this.text = document.createElement("span");
    label.append(this.box, this.text);
    parent.append(label);
    this.box.addEventListener("change", () => this.switched());
    this.open = false;
    this.wanted = false;
    this.running = null;
    this.switching = Promise.resolve();
    // How many looks the worker ran and how many were painted.
    this.looks = 0;
    this.painted = 0;
  }

  retranslate() {
    this.text.textContent = tr("ParameterDialog", "预览");
  }

  get on() {
    return this.box.checked;
  }

  opened() {
    this.open = true;
    this.looked = false;
    this.changed();
  }

  // A committed change of a parameter.
  changed() {
    if (!this.open || !this.on) return;
    this.wanted = true;
    if (!this.running) this.running = this.run().finally(() => (this.running = null));
  }

  async run() {
    while (this.wanted && this.open && this.on) {
      this.wanted = false;
      const answer = await this.look();
      ++this.looks;
      this.looked = true;
      // A newer change came while it ran: its look comes before any painting.
      if (this.wanted && this.open && this.on) continue;
      await showLook(this.app, answer);
      ++this.painted;
    }
  }

  look() {
    return this.app.engine.call("previewLook", this.command);
  }

  commit() {
    return this.app.engine.call("previewCommit", this.command);
  }

  // Until no look runs or waits, changes still on their way to the engine included.
  async settled() {
    await this.app.dialogs.get(this.command)?.sent();
    await this.switching;
    while (this.running) await this.running;
  }

  switched() {
    try {
      localStorage.setItem(StorageKey(this.command), String(this.on));
    } catch {
      // Not remembered where storage is closed; the box still works.
    }
    if (this.on) this.changed();
    else
      this.switching = this.switching.then(async () => {
        while (this.running) await this.running;
        if (this.open && !this.on) await showLook(this.app, await this.app.engine.call("previewCancel"));
      });
  }

  // The dialog closes: OK runs its command (a run answer), anything else puts
  // back the state before the dialog (null).
  async finish(confirmed) {
    this.open = false;
    await this.settled();
    if (confirmed) return this.commit();
    const answer = await this.app.engine.call("previewCancel");
    if (this.looked) await showLook(this.app, answer);
    return null;
  }
}

// The preview of a dialog the page builds itself: it looks at, and OK runs,
// the script line the dialog's values make (`lineOf`).
export class LinePreview extends DialogPreview {
  constructor(app, command, parent, place, lineOf) {
    super(app, command, parent, place);
    this.lineOf = lineOf;
  }

  look() {
    return this.app.engine.call("previewLookLine", this.lineOf());
  }

  commit() {
    return this.app.engine.call("previewCommitLine", this.lineOf());
  }
}
