// @ts-check
// Whether the board has changes a save would record since it was last saved or restored.
import { followSlotChanges } from '../engine/slot-changes.js';
import { recordedEvents } from './recovery-keeper.js';

/** @typedef {import('../engine/soundboard.js').Soundboard} Soundboard */

export class UnsavedChanges {
  unsaved = false;
  #lifetime = new AbortController();

  /** @param {Soundboard} board */
  constructor(board) {
    const { signal } = this.#lifetime;
    followSlotChanges(board, recordedEvents, () => this.#noteChange(board), signal);
    // A restore lays the board out with adding closed; its end leaves the board as its file has it.
    board.events.on('adding', () => { if (board.addingOpen) this.markSaved(); }, { signal });
  }

  /** @param {Soundboard} board */
  #noteChange(board) {
    if (board.addingOpen) this.unsaved = true;
  }

  /** The board as it is now is in a file. */
  markSaved() {
    this.unsaved = false;
  }

  dispose() {
    this.#lifetime.abort();
  }
}
