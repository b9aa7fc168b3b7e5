// The View menu's option "FFT 结果居中并按对数显示" (off at first,
// remembered): while the lower box shows an FFT, it shows the block centred
// and log-scaled (the engine's centredLogResult) instead of trunc(0.02 |F|).
// A display only: what the store keeps, saves and copies stays as it is.

const StorageKey = "dipwb.view.centredLogSpectrum";

export const MenuItem = "SPECTRUMDISPLAY";

export class CentredLogOption {
  constructor(app) {
    this.app = app;
    try {
      this.on = localStorage.getItem(StorageKey) === "true";
    } catch {
      this.on = false;
    }
    this.mark();
  }

  mark() {
    const entry = this.app.main.menuItems.get(MenuItem)?.entry;
    entry?.setAttribute("role", "menuitemcheckbox");
    entry?.setAttribute("aria-checked", String(this.on));
  }

  async toggle() {
    this.on = !this.on;
    try {
      localStorage.setItem(StorageKey, String(this.on));
    } catch {
      // Not remembered where storage is closed; the option still holds.
    }
    this.mark();
    await this.app.showPictures({ source: false, result: true });
  }

  // The lower box's picture as the page shows it now.
  lowerPicture(state) {
    const display = this.on && state.result.isSpectrum && state.flags.fft;
    return this.app.engine.call(display ? "centredLogResult" : "picture", ...(display ? [] : ["lower"]));
  }
}
