// @ts-check
// Restoring a project text onto the board: the records applied one after another in the file's
// order, while the clips of the next records are already decoded.
import { ClipReadAhead } from './clip-read-ahead.js';
import { errorText, loadFailureText } from './error-text.js';
import { settingsOfRecord } from './record-settings.js';

/**
 * @typedef {import('../engine/soundboard.js').Soundboard} Soundboard
 * @typedef {{record: Record<string, any>, id: number, creates: boolean, path: string | null}} PlannedRecord
 * @typedef {import('../engine/sound-slot.js').SoundSlot} SoundSlot
 * @typedef {import('../engine/clip-loading.js').FetchedClip} FetchedClip
 */

/**
 * What a restore did, told once when it ends: how many of the records that name a slot were
 * applied whole, and each failure with the slot and clip it hit (none for the text's own).
 * @typedef {{reason: string, slotId: number | null, fileName: string | null}} RestoreFailure
 * @typedef {{records: number, restored: number, failures: RestoreFailure[]}} RestoreOutcome
 */

/**
 * A restore that fails, in a record or around them, is logged and told alike.
 * @param {unknown} error
 * @returns {RestoreFailure}
 */
function failedRestore(error) {
  console.error('Failed to restore project data', error);
  return { reason: `Error restoring project: ${errorText(error)}`, slotId: null, fileName: null };
}

/** @param {unknown} value */
function finiteOrNull(value) {
  return typeof value === 'number' && Number.isFinite(value) ? value : null;
}

/**
 * Where each record goes: the slot with the record's id, or a new slot when the id is the
 * number of slots so far; null for a record that is skipped. Decided before the first record
 * is applied, so its clips can be read ahead; it holds because only the restore adds slots while
 * it runs, the user's adding being closed.
 * @param {unknown[]} records
 * @param {number} slotCount
 * @returns {(PlannedRecord | null)[]}
 */
export function restorePlan(records, slotCount) {
  let count = slotCount;
  return records.map((record) => {
    if (typeof record !== 'object' || record === null) return null;
    const { id, filePath } = /** @type {Record<string, any>} */ (record);
    if (!Number.isInteger(id) || id < 0 || id > count) return null;
    const creates = id === count;
    if (creates) count += 1;
    return { record, id, creates, path: typeof filePath === 'string' && filePath !== '' ? filePath : null };
  });
}

export class ProjectRestorer {
  /** @type {Soundboard} */
  #board;
  /** The restore asked for last: an older one applies no further record. @type {object | null} */
  #latest = null;
  /** @type {Promise<void>} */
  #running = Promise.resolve();
  /** @type {(outcome: RestoreOutcome) => void} */
  #tell;
  /** The slot whose clip the restore is loading, while it waits for it. @type {SoundSlot | null} */
  #loadingInto = null;

  /**
   * @param {Soundboard} board
   * @param {(outcome: RestoreOutcome) => void} tell hears each restore's outcome when it ends
   */
  constructor(board, tell) {
    this.#board = board;
    this.#tell = tell;
  }

  /**
   * Whether a failure of `slot`'s load is the restore's own, to tell in its outcome.
   * @param {SoundSlot} slot
   */
  isLoadingInto(slot) {
    return this.#loadingInto === slot;
  }

  /**
   * Applies a project text to the board; fulfilled when done, never rejected. Two restores never
   * mix their records: one asked for while another runs starts once the running one has finished
   * the record it is applying and stopped, and one overtaken before it began does nothing. A
   * restore that breaks outside its records is reported too, and the next one still runs.
   * @param {string} text
   * @param {string | null} [projectPath] the project file the text comes from, if any
   */
  restoreProjectFromData(text, projectPath = null) {
    const restore = {};
    this.#latest = restore;
    const isLatest = () => this.#latest === restore;
    this.#running = this.#running
      .then(() => (isLatest() ? this.#restore(text, isLatest) : undefined))
      .catch((error) => this.#tell({ records: 0, restored: 0, failures: [failedRestore(error)] }));
    return this.#running;
  }

  /**
   * A text that is not JSON or a record that cannot be applied ends the restore; what was
   * applied stays. The user may not add slots meanwhile; adding opens again in every case but a
   * text whose top level is not a list, which changes nothing and tells nothing.
   * @param {string} text
   * @param {() => boolean} isLatest
   */
  async #restore(text, isLatest) {
    const board = this.#board;
    /** @type {RestoreOutcome} */
    const outcome = { records: 0, restored: 0, failures: [] };
    try {
      const records = JSON.parse(text);
      if (!Array.isArray(records)) return;
      board.stopAll();
      board.setAddingOpen(false);
      await this.#applyRecords(records, isLatest, outcome);
    } catch (error) {
      outcome.failures.push(failedRestore(error));
    }
    board.setAddingOpen(true);
    this.#tell(outcome);
  }

  /**
   * @param {unknown[]} records
   * @param {() => boolean} isLatest
   * @param {RestoreOutcome} outcome
   */
  async #applyRecords(records, isLatest, outcome) {
    const plan = restorePlan(records, this.#board.slots.length);
    outcome.records = plan.filter((planned) => planned !== null).length;
    const clips = new ClipReadAhead(plan.map((planned) => planned?.path ?? null), (path) => this.#board.fetchClip(path));
    try {
      for (const [index, planned] of plan.entries()) {
        if (!isLatest()) return;
        const clip = clips.take(index);
        if (!planned) continue;
        const failure = await this.#applyRecord(planned, clip);
        if (failure) outcome.failures.push(failure);
        else outcome.restored += 1;
      }
    } finally {
      clips.abandon();
    }
  }

  /**
   * Checks the record before it touches its slot, so a record that fails leaves the slot as it
   * was; then sets every value through the slot's own operations, which the card follows. The
   * region comes after the clip, whose loading clears it; a clip that fails to load keeps its
   * path in the slot, so the next save still names it.
   * @param {PlannedRecord} planned
   * @param {FetchedClip | undefined} clip
   * @returns {Promise<RestoreFailure | null>} the failure of the record's clip, if it failed
   */
  async #applyRecord({ record, id, creates, path }, clip) {
    let settings;
    try {
      settings = settingsOfRecord(record.settings);
    } catch (error) {
      throw new Error(`record with id ${id}: ${errorText(error)}`);
    }
    const slot = creates ? this.#board.addSlot() : this.#board.slots[id];
    slot.replaceSettings(settings);
    slot.setKey(typeof record.key === 'string' ? record.key : null);
    slot.setMinimized(record.isMinimized === true);
    let failure = null;
    if (path) failure = await this.#loadClip(slot, path, clip);
    else slot.unloadClip();
    slot.setRegion(finiteOrNull(record.regionStart), finiteOrNull(record.regionEnd));
    return failure;
  }

  /**
   * Loads a record's clip, answering its failure, which the restore tells in its outcome
   * rather than on its own.
   * @param {SoundSlot} slot
   * @param {string} path
   * @param {FetchedClip | undefined} clip
   * @returns {Promise<RestoreFailure | null>}
   */
  async #loadClip(slot, path, clip) {
    /** @type {RestoreFailure | null} */
    let failure = null;
    const listening = new AbortController();
    slot.events.on('clip-failed', (error) => {
      failure = { reason: loadFailureText(error), slotId: slot.id, fileName: slot.fileName };
    }, { signal: listening.signal });
    this.#loadingInto = slot;
    try {
      await slot.loadFile(path, clip);
    } finally {
      this.#loadingInto = null;
      listening.abort();
    }
    return failure;
  }
}
