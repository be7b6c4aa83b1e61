// @ts-check
// The board kept for a crash: after every change a save would record, at most about once a
// second and never while a restore lays the board out, the board's project text goes to the
// host's recovery file. Its first record names no slot, so a restore skips it: it carries the
// project the board came from, and the file still opens as a project.
import { followSlotChanges } from '../engine/slot-changes.js';
import { errorText } from './error-text.js';
import { projectBlob } from './project-blob.js';

/**
 * @typedef {import('../engine/soundboard.js').Soundboard} Soundboard
 * Where the recovery text goes: `keep` is fulfilled once it is written, and rejects with the
 * reason as a text.
 * @typedef {{keep: (content: Blob) => Promise<unknown>}} RecoveryStorage
 */

/** The slot's events after which a save would write something else: clip path, key, settings, form, region. */
export const recordedEvents = /** @type {const} */ (['clip-loading', 'clip-emptied', 'key', 'settings', 'form', 'region']);

/**
 * The project file a recovery text's board came from, or null.
 * @param {string} text
 */
export function originOfRecovery(text) {
  const [first] = JSON.parse(text);
  return typeof first?.recoveryOf === 'string' ? first.recoveryOf : null;
}

export class RecoveryKeeper {
  /** @type {Soundboard} */
  #board;
  /** @type {RecoveryStorage} */
  #storage;
  /** @type {() => string | null} */
  #originPath;
  /** @type {(text: string) => void} */
  #showFailure;
  #intervalMs;
  #lifetime = new AbortController();
  /** Writes wait for `start`, so a leftover recovery file is read before it is replaced. */
  #started = false;
  /** A change not written yet. */
  #changed = false;
  #writing = false;
  /** @type {ReturnType<typeof setTimeout> | null} */
  #timer = null;

  /**
   * Watches the board from now on; nothing is written before `start`.
   * @param {Soundboard} board
   * @param {RecoveryStorage} storage
   * @param {{originPath: () => string | null, showFailure: (text: string) => void, intervalMs?: number}} options
   *   `originPath` names the project the board came from when a write is made
   */
  constructor(board, storage, { originPath, showFailure, intervalMs = 1000 }) {
    this.#board = board;
    this.#storage = storage;
    this.#originPath = originPath;
    this.#showFailure = showFailure;
    this.#intervalMs = intervalMs;
    const { signal } = this.#lifetime;
    followSlotChanges(board, recordedEvents, () => this.#noteChange(), signal);
    // A restore's changes are written once it has ended.
    board.events.on('adding', () => this.#scheduleIfChanged(), { signal });
  }

  /** Lets writes begin; changes made before are written within the interval. */
  start() {
    this.#started = true;
    this.#scheduleIfChanged();
  }

  dispose() {
    this.#lifetime.abort();
    if (this.#timer !== null) clearTimeout(this.#timer);
    this.#timer = null;
  }

  #noteChange() {
    this.#changed = true;
    this.#scheduleIfChanged();
  }

  #scheduleIfChanged() {
    const idle = this.#timer === null && !this.#writing;
    if (!this.#changed || !this.#started || !this.#board.addingOpen || !idle || this.#lifetime.signal.aborted) return;
    this.#timer = setTimeout(() => this.#write(), this.#intervalMs);
  }

  async #write() {
    this.#timer = null;
    // A restore began meanwhile: its end schedules the write.
    if (!this.#board.addingOpen) return;
    this.#changed = false;
    this.#writing = true;
    try {
      await this.#storage.keep(await projectBlob(this.#board.slots, [{ recoveryOf: this.#originPath() }]));
    } catch (error) {
      console.error('Failed to keep the board for recovery', error);
      this.#showFailure(`The board could not be kept for recovery: ${errorText(error)}`);
    } finally {
      this.#writing = false;
    }
    this.#scheduleIfChanged();
  }
}
