// @ts-check
// The dialog's loudness line under the waveform: the clip's measured loudness, and the action
// that sets the slot's volume to meet the board's loudness target.
import { loudnessText, matchLoudness } from '../../engine/loudness.js';
import { dialogElement } from './dialog-element.js';
import { SectionLifetimes } from './dialog-section.js';

/** @typedef {import('../../engine/sound-slot.js').SoundSlot} SoundSlot */
/** @typedef {import('./dialog-section.js').DialogSection} DialogSection */

/** @implements {DialogSection} */
export class LoudnessRow extends SectionLifetimes {
  /** @type {SoundSlot | null} */
  #slot = null;

  /**
   * @param {HTMLElement} root the dialog
   * @param {() => number} target the board's loudness target in LUFS at the moment of asking
   */
  constructor(root, target) {
    super();
    this.target = target;
    this.figures = dialogElement(root, 'clip-loudness', HTMLElement);
    this.match = dialogElement(root, 'btn-match-loudness', HTMLButtonElement);
    this.outcome = dialogElement(root, 'loudness-match-outcome', HTMLElement);
    this.match.addEventListener('click', () => this.matchSlot(), { signal: this.sectionSignal });
  }

  /** @param {SoundSlot} slot */
  show(slot) {
    this.release();
    this.#slot = slot;
    this.#showFigures();
    const signal = this.slotSignal;
    for (const event of /** @type {const} */ (['clip-loading', 'clip-ready', 'clip-failed', 'clip-emptied'])) {
      slot.events.on(event, () => this.#showFigures(), { signal });
    }
  }

  #showFigures() {
    const loudness = this.#slot?.loudness ?? null;
    this.figures.textContent = loudness === null ? '' : loudnessText(loudness);
    this.match.disabled = loudness === null;
    this.outcome.textContent = '';
  }

  /** Sets the slot's volume as far toward the target as it goes, and says how far that was. */
  matchSlot() {
    const loudness = this.#slot?.loudness;
    if (!this.#slot || !loudness) return;
    const { volume, message } = matchLoudness(loudness, this.target());
    if (volume !== null) this.#slot.updateSettings({ volume });
    this.outcome.textContent = message;
  }

  /** The line takes its size from the page; nothing is drawn. */
  redraw() {}

  /** Nothing here moves from frame to frame. */
  drawFrame() {}

  release() {
    super.release();
    this.#slot = null;
  }
}
