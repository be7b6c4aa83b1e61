// @ts-check
// Collecting the show: every clip of the board copied into a folder the user picks, and the board
// written there as a project that names the copies, so the folder can be carried anywhere.
import { fileNameOf } from '../engine/clip-loading.js';
import { errorText } from './error-text.js';
import { recordsBlob } from './project-blob.js';
import { projectRecord } from './project-text.js';

/**
 * What became of one clip asked for: the path of its copy, or why it has none.
 * @typedef {{path: string, collectedPath: string | null, error: string | null}} CollectedClip
 */

/**
 * Where shows are collected, handed to the collector by whoever builds the page: `pickFolder`
 * answers the folder the user picks (null when cancelled); `collectClips` copies the clips into
 * it, off the page's thread, and answers what became of each path, rejecting when the folder is
 * not empty or new and when cancelled; `cancel` stops the collect of that id; `watchProgress`
 * hands on the collect's progress until the function it answers is called; `createFile` writes a
 * new file and never one that exists. Each rejects with the reason as a text.
 * @typedef {{
 *   pickFolder: () => Promise<string | null>,
 *   collectClips: (folder: string, paths: string[], collectId: string) => Promise<CollectedClip[]>,
 *   cancel: (collectId: string) => Promise<unknown>,
 *   watchProgress: (collectId: string, onProgress: (copiedBytes: number, totalBytes: number) => void) => () => void,
 *   createFile: (path: string, content: Blob) => Promise<unknown>,
 * }} ShowCollectionStorage
 */

/**
 * What a collect did: the folder and project written, how many files were copied, and each slot
 * whose clip was left out, with why.
 * @typedef {{reason: string, slotId: number, fileName: string}} LeftOutClip
 * @typedef {{folder: string, projectPath: string, copied: number, leftOut: LeftOutClip[]}} CollectOutcome
 */

/**
 * How the collector tells the user: `collecting` as the copying into a folder starts, with what cancels it,
 * answering where its progress goes and what ends it; `showOutcome` once the project is written;
 * `showCancelled` after a cancel; `showFailure` a failure's text.
 * @typedef {{progress: (copiedBytes: number, totalBytes: number) => void, end: () => void}} CollectProgress
 * @typedef {{
 *   collecting: (folder: string, cancel: () => void) => CollectProgress,
 *   showOutcome: (outcome: CollectOutcome) => void,
 *   showCancelled: () => void,
 *   showFailure: (text: string) => void,
 * }} CollectReports
 */

/** @typedef {ReturnType<typeof projectRecord>} ProjectRecord */

/**
 * The collected project's path: the folder's own name, as a project file inside it.
 * @param {string} folder
 */
export function collectedProjectPath(folder) {
  const trimmed = folder.replace(/\/+$/, '');
  return `${trimmed}/${fileNameOf(trimmed)}.ond`;
}

/**
 * Each clip path of the records once, in slot order.
 * @param {ProjectRecord[]} records
 */
export function clipPathsOf(records) {
  return [...new Set(records.flatMap(({ filePath }) => (filePath ? [filePath] : [])))];
}

/**
 * The records with each copied clip named by its copy's path; a clip left out keeps its path.
 * @param {ProjectRecord[]} records
 * @param {CollectedClip[]} clips
 * @returns {ProjectRecord[]}
 */
export function collectedRecords(records, clips) {
  const copies = new Map(clips.map(({ path, collectedPath }) => [path, collectedPath]));
  return records.map((record) => {
    const copy = record.filePath === null ? null : copies.get(record.filePath);
    return copy ? { ...record, filePath: copy } : record;
  });
}

/**
 * @param {ProjectRecord[]} records
 * @param {CollectedClip[]} clips
 * @returns {LeftOutClip[]}
 */
function leftOutClips(records, clips) {
  const reasons = new Map(clips.map(({ path, error }) => [path, error]));
  return records.flatMap(({ id, filePath }) => {
    const reason = filePath === null ? null : reasons.get(filePath);
    return reason ? [{ reason, slotId: id, fileName: fileNameOf(/** @type {string} */ (filePath)) }] : [];
  });
}

export class ShowCollector {
  /** Tells one collect from another in the host's progress and cancels. */
  #collects = 0;

  /**
   * @param {import('../engine/soundboard.js').Soundboard} board
   * @param {ShowCollectionStorage} storage
   * @param {CollectReports} reports
   */
  constructor(board, storage, reports) {
    this.board = board;
    this.storage = storage;
    this.reports = reports;
  }

  /**
   * Collects the board as it is when the folder is chosen into that folder; fulfilled when done,
   * never rejected. Cancelling the folder chooser says nothing. The board keeps its own paths.
   */
  async collect() {
    let folder;
    try {
      folder = await this.storage.pickFolder();
    } catch (error) {
      this.#fail(error);
      return;
    }
    if (!folder) return;
    // Taken now: what changes on the board while the clips are copied is not part of this show.
    const records = structuredClone(this.board.slots.map(projectRecord));
    const clips = await this.#copyClips(folder, clipPathsOf(records));
    if (!clips) return;
    const projectPath = collectedProjectPath(folder);
    try {
      const collected = collectedRecords(records, clips);
      await this.storage.createFile(projectPath, await recordsBlob(collected.map((record) => () => record)));
    } catch (error) {
      this.#fail(error);
      return;
    }
    const copied = new Set(clips.map(({ collectedPath }) => collectedPath).filter((path) => path !== null)).size;
    this.reports.showOutcome({ folder, projectPath, copied, leftOut: leftOutClips(records, clips) });
  }

  /**
   * The host's copies, with progress told and a way to cancel; null when the collect did not
   * happen, which has then been told.
   * @param {string} folder
   * @param {string[]} paths
   * @returns {Promise<CollectedClip[] | null>}
   */
  async #copyClips(folder, paths) {
    this.#collects += 1;
    const collectId = `collect-${this.#collects}`;
    let cancelled = false;
    const progress = this.reports.collecting(folder, () => {
      cancelled = true;
      this.storage.cancel(collectId).catch((error) => console.error('Could not cancel the collect:', error));
    });
    const stopWatching = this.storage.watchProgress(collectId, progress.progress);
    try {
      return await this.storage.collectClips(folder, paths, collectId);
    } catch (error) {
      if (cancelled) {
        console.info('Collect cancelled:', folder);
        this.reports.showCancelled();
      } else {
        this.#fail(error);
      }
      return null;
    } finally {
      stopWatching();
      progress.end();
    }
  }

  /** @param {unknown} error */
  #fail(error) {
    console.error('Failed to collect show', error);
    this.reports.showFailure(`Failed to collect show: ${errorText(error)}`);
  }
}
