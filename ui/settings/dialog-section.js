// @ts-check
// What the settings dialog asks of each of its sections: its own fields and the three editors,
// and the two lifetimes every section lets go of in the same way.

/**
 * One section of the settings dialog. Its lifetime runs from its constructor to `dispose`; while
 * it shows a slot, from `show` to `release`, it follows that slot.
 * @typedef {object} DialogSection
 * @property {(slot: import('../../engine/sound-slot.js').SoundSlot) => void} show  Fills the section from the slot, follows it and draws; releases any earlier slot first.
 * @property {() => void} redraw  Draws again at the views' on-screen size, once the dialog is shown.
 * @property {() => void} drawFrame  Called on every display frame while the dialog is open.
 * @property {() => void} release  Lets go of the slot; called when the dialog closes.
 * @property {() => void} dispose  Lets go of the slot and of every listener the section holds.
 */

/**
 * A section's two lifetimes as abort signals: every listener on its controls takes
 * `sectionSignal`, every subscription to the slot shown takes `slotSignal`, so no section lets
 * go in a way of its own.
 */
export class SectionLifetimes {
  #section = new AbortController();
  #slot = new AbortController();

  /**
   * Aborts when the section is disposed.
   * @protected
   */
  get sectionSignal() {
    return this.#section.signal;
  }

  /**
   * Aborts when the slot shown is released; each slot shown gets a fresh one.
   * @protected
   */
  get slotSignal() {
    return this.#slot.signal;
  }

  /** Ends every subscription to the slot shown; a section that keeps more of the slot forgets it too. */
  release() {
    this.#slot.abort();
    this.#slot = new AbortController();
  }

  /** Lets go of the slot and of every listener the section holds. */
  dispose() {
    this.release();
    this.#section.abort();
  }
}
