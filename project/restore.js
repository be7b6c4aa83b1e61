// @ts-check
// Restoring a project text onto the board: the records applied one after another in the file's
// order, while the clips of the next records are already decoded; a clip not at its path is
// looked for where a moved show would have it.
import { ClipReadAhead } from './clip-read-ahead.js';
import { errorText, loadFailureText } from './error-text.js';
import { LocatedClip } from './located-clip.js';
import { folderOf, movedClipCandidates } from './moved-clip-paths.js';
import { settingsOfRecord } from './record-settings.js';
import { relinkMissingClips } from './relink.js';

/**
 * @typedef {import('../engine/soundboard.js').Soundboard} Soundboard
 * @typedef {{record: Record<string, any>, id: number, creates: boolean, path: string | null}} PlannedRecord
 * @typedef {import('../engine/sound-slot.js').SoundSlot} SoundSlot
 * @typedef {import('../engine/clip-loading.js').FetchedClip} FetchedClip
 */

/**
 * What a restore did, told once when it ends: how many of the records that name a slot were
 * applied whole, each failure with the slot and clip it hit (none for the text's own) and whether
 * it is a missing clip, and how many clips were found in the project's folder after a move.
 * @typedef {{reason: string, slotId: number | null, fileName: string | null, missing: boolean}} RestoreFailure
 * @typedef {{count: number, folder: string, afterMove: boolean}} FoundClips
 * @typedef {{records: number, restored: number, failures: RestoreFailure[], found: FoundClips[]}} RestoreOutcome
 * @typedef {import('./relink.js').RelinkOutcome} RelinkOutcome
 * For each list of candidate paths, the first that names a readable file, or null.
 * @typedef {(candidates: string[][]) => Promise<(string | null)[]>} FindClips
 */

/**
 * A restore that fails, in a record or around them, is logged and told alike.
 * @param {unknown} error
 * @returns {RestoreFailure}
 */
function failedRestore(error) {
  console.error('Failed to restore project data', error);
  return { reason: `Error restoring project: ${errorText(error)}`, slotId: null, fileName: null, missing: false };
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
  /** @type {FindClips} */
  #findClips;
  /** The slot whose clip the restore is loading, while it waits for it. @type {SoundSlot | null} */
  #loadingInto = null;

  /**
   * @param {Soundboard} board
   * @param {(outcome: RestoreOutcome) => void} tell hears each restore's outcome when it ends
   * @param {FindClips} findClips asks where clips are, off the page's thread
   */
  constructor(board, tell, findClips) {
    this.#board = board;
    this.#tell = tell;
    this.#findClips = findClips;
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
   * @param {string | null} projectPath the project file's path, whose folder a moved show's
   *   clips are looked for in; null for none
   */
  restoreProjectFromData(text, projectPath) {
    const restore = {};
    this.#latest = restore;
    const isLatest = () => this.#latest === restore;
    const projectFolder = projectPath === null ? null : folderOf(projectPath);
    this.#running = this.#running
      .then(() => (isLatest() ? this.#restore(text, projectFolder, isLatest) : undefined))
      .catch((error) => this.#tell({ records: 0, restored: 0, failures: [failedRestore(error)], found: [] }));
    return this.#running;
  }

  /**
   * Loads `path`, the file the user picked for `slot`'s missing clip, and every other missing
   * clip of the board that the same change of folder finds. Waits for a restore under way, and a
   * restore asked meanwhile waits for it.
   * @param {SoundSlot} slot
   * @param {string} path
   * @returns {Promise<RelinkOutcome>}
   */
  relinkMissingClips(slot, path) {
    /** @type {import('./relink.js').RelinkPorts} */
    const ports = { findClips: this.#findClips, loadClip: (into, clipPath, clip) => this.#loadClip(into, clipPath, clip) };
    const relinking = this.#running.then(() => relinkMissingClips(this.#board, slot, path, ports));
    this.#running = relinking.then(() => undefined, (error) => console.error('Failed to relink clips', error));
    return relinking;
  }

  /**
   * A text that is not JSON or a record that cannot be applied ends the restore; what was
   * applied stays. The user may not add slots meanwhile; adding opens again in every case but a
   * text whose top level is not a list, which changes nothing and tells nothing.
   * @param {string} text
   * @param {string | null} projectFolder
   * @param {() => boolean} isLatest
   */
  async #restore(text, projectFolder, isLatest) {
    const board = this.#board;
    /** @type {RestoreOutcome} */
    const outcome = { records: 0, restored: 0, failures: [], found: [] };
    try {
      const records = JSON.parse(text);
      if (!Array.isArray(records)) return;
      board.stopAll();
      board.setAddingOpen(false);
      await this.#applyRecords(records, projectFolder, isLatest, outcome);
    } catch (error) {
      outcome.failures.push(failedRestore(error));
    }
    board.setAddingOpen(true);
    this.#tell(outcome);
  }

  /**
   * Where a restore's clips come from: the record's path, or, with a project folder, where the
   * show would have the clip if it moved with its project.
   * @param {string | null} projectFolder
   * @returns {import('./located-clip.js').ClipSearch}
   */
  #clipSearch(projectFolder) {
    const board = this.#board;
    /** @param {string} path */
    const findMoved = async (path) => {
      if (projectFolder === null) return null;
      try {
        const [found] = await this.#findClips([movedClipCandidates(path, projectFolder)]);
        return found ?? null;
      } catch (error) {
        console.warn('Could not look for a moved clip:', error);
        return null;
      }
    };
    return { fetchClip: (path) => board.fetchClip(path), isMissingFile: (error) => board.clipSource.isMissingFile(error), findMoved };
  }

  /**
   * @param {unknown[]} records
   * @param {string | null} projectFolder
   * @param {() => boolean} isLatest
   * @param {RestoreOutcome} outcome
   */
  async #applyRecords(records, projectFolder, isLatest, outcome) {
    const plan = restorePlan(records, this.#board.slots.length);
    outcome.records = plan.filter((planned) => planned !== null).length;
    const search = this.#clipSearch(projectFolder);
    const locate = (/** @type {string} */ path) => new LocatedClip(path, search);
    const clips = new ClipReadAhead(plan.map((planned) => planned?.path ?? null), locate);
    let moved = 0;
    try {
      for (const [index, planned] of plan.entries()) {
        if (!isLatest()) return;
        const clip = clips.take(index);
        if (!planned) continue;
        const applied = await this.#applyRecord(planned, clip ?? (planned.path ? locate(planned.path) : undefined));
        if (applied.failure) outcome.failures.push(applied.failure);
        else outcome.restored += 1;
        if (applied.moved) moved += 1;
      }
    } finally {
      clips.abandon();
      if (moved > 0 && projectFolder !== null) outcome.found.push({ count: moved, folder: projectFolder, afterMove: true });
    }
  }

  /**
   * Checks the record before it touches its slot, so a record that fails leaves the slot as it
   * was; then sets every value through the slot's own operations, which the card follows. The
   * region comes after the clip, whose loading clears it; a clip that fails to load keeps its
   * path in the slot, so the next save still names it. A clip found elsewhere loads from there,
   * and the slot's path becomes that one.
   * @param {PlannedRecord} planned
   * @param {LocatedClip | undefined} clip there when the record names a clip
   * @returns {Promise<{failure: RestoreFailure | null, moved: boolean}>} the failure of the
   *   record's clip, if it failed, and whether it was found after a move
   */
  async #applyRecord({ record, id, creates, path }, clip) {
    let settings;
    try {
      settings = settingsOfRecord(record.settings);
    } catch (error) {
      clip?.abandon();
      throw new Error(`record with id ${id}: ${errorText(error)}`);
    }
    const slot = creates ? this.#board.addSlot() : this.#board.slots[id];
    slot.replaceSettings(settings);
    slot.setKey(typeof record.key === 'string' ? record.key : null);
    slot.setMinimized(record.isMinimized === true);
    let failure = null;
    let moved = false;
    if (path && clip) {
      const located = await clip.located;
      moved = located.moved;
      failure = await this.#loadClip(slot, located.path, located.clip);
    } else slot.unloadClip();
    slot.setRegion(finiteOrNull(record.regionStart), finiteOrNull(record.regionEnd));
    return { failure, moved };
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
      failure = { reason: loadFailureText(error), slotId: slot.id, fileName: slot.fileName, missing: slot.clipMissing };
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
