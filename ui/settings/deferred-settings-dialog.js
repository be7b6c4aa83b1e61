// @ts-check
// The settings dialog as the board knows it before its modules are in: they are a quarter of the
// page's, and the board is ready to play sooner without them. They load once the board is up; an
// opening asked for sooner waits for them.

/** @typedef {import('./settings-dialog.js').SettingsDialog} SettingsDialog */

export class DeferredSettingsDialog {
  /** @type {SettingsDialog | null} */
  #dialog = null;
  /** @type {Promise<SettingsDialog> | null} */
  #loading = null;
  #disposed = false;

  /**
   * @param {() => Promise<SettingsDialog>} load imports the dialog's modules and builds it
   * @param {(text: string) => void} showFailure
   */
  constructor(load, showFailure) {
    this.load = load;
    this.showFailure = showFailure;
  }

  /** The slot the dialog edits, as the dialog's own; null before its first opening. */
  get currentSlotId() {
    return this.#dialog?.currentSlotId ?? null;
  }

  /** Loads the dialog in a task of its own, after the one that asks. */
  loadSoon() {
    setTimeout(() => this.#loaded().catch(() => {}), 0);
  }

  /** @param {number} id */
  openSettings(id) {
    this.#loaded().then(() => this.#dialog?.openSettings(id), () => {});
  }

  /** @returns {boolean} whether the dialog can be seen */
  drawFrame() {
    return this.#dialog?.drawFrame() ?? false;
  }

  dispose() {
    this.#disposed = true;
    this.#dialog?.dispose();
    this.#dialog = null;
  }

  /** The dialog, loaded once; a failed load is told each time it is asked for. */
  #loaded() {
    this.#loading ??= this.load().then((dialog) => {
      if (this.#disposed) dialog.dispose();
      else this.#dialog = dialog;
      return dialog;
    });
    return this.#loading.catch((error) => {
      this.showFailure(`The slot settings could not be opened: ${error instanceof Error ? error.message : error}`);
      throw error;
    });
  }
}
