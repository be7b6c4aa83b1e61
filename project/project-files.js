// @ts-check
// The board saved to and loaded from project files the user picks, and the project named on the
// command line opened at start.
import { errorText } from './error-text.js';
import { projectBlob } from './project-blob.js';
import { ProjectRestorer } from './restore.js';

/**
 * Where projects are kept, handed to the project files by whoever builds the page: `save` writes
 * a project's text where the user picks and answers the path written, or null when the user
 * cancels; `pick` answers the path and text of a file the user picks (null when cancelled),
 * `startupPath` the project named at start, or null, `read` a named file's text, and `findClips`
 * where the clips a project names are: for each list of candidate paths, the first that names a
 * readable file, or null. Each rejects with the reason as a text.
 * @typedef {{
 *   save: (content: Blob) => Promise<string | null>,
 *   pick: () => Promise<{path: string, text: string} | null>,
 *   startupPath: () => Promise<string | null>,
 *   read: (path: string) => Promise<string>,
 *   findClips: import('./restore.js').FindClips,
 * }} ProjectStorage
 */

/**
 * How the project files tell the user what went wrong: a save's or a load's failure as its text,
 * each restore's outcome, and what locating missing clips found; and that the board was saved.
 * @typedef {{
 *   showFailure: (text: string) => void,
 *   boardSaved: () => void,
 *   showRestoreOutcome: (outcome: import('./restore.js').RestoreOutcome) => void,
 *   showRelinkOutcome: (outcome: import('./relink.js').RelinkOutcome) => void,
 * }} ProjectReports
 */

export class ProjectFiles {
  /**
   * @param {import('../engine/soundboard.js').Soundboard} board
   * @param {ProjectStorage} storage
   * @param {ProjectReports} reports
   */
  constructor(board, storage, reports) {
    this.board = board;
    this.storage = storage;
    this.reports = reports;
    this.restorer = new ProjectRestorer(board, reports.showRestoreOutcome, storage.findClips);
    /**
     * The project file the board was last loaded from, restored from at start, or saved to.
     * @type {string | null}
     */
    this.projectPath = null;
  }

  /**
   * Writes the board, as far as it is, to a file the user picks, which the board then belongs
   * to; cancelling says nothing. The text is made in slices, so the keys keep working.
   */
  async saveProject() {
    try {
      const path = await this.storage.save(await projectBlob(this.board.slots));
      if (path) {
        this.projectPath = path;
        this.reports.boardSaved();
      }
    } catch (error) {
      console.error('Failed to save project', error);
      this.reports.showFailure(`Failed to save project: ${errorText(error)}`);
    }
  }

  /** Restores a file the user picks, fulfilled once restored; cancelling or an empty file says nothing. */
  async loadProject() {
    let picked;
    try {
      picked = await this.storage.pick();
    } catch (error) {
      console.error('Failed to load project', error);
      this.reports.showFailure(`Failed to load project: ${errorText(error)}`);
      return;
    }
    if (!picked?.text) return;
    this.projectPath = picked.path;
    await this.restoreProjectFromData(picked.text, picked.path);
  }

  /**
   * @param {string} text
   * @param {string | null} [projectPath] the project file's path: clips missing at their own
   *   paths are looked for in its folder, where a moved show has them
   */
  restoreProjectFromData(text, projectPath = null) {
    return this.restorer.restoreProjectFromData(text, projectPath);
  }

  /**
   * Loads `path`, the file the user picked for `slot`'s missing clip, and every other missing
   * clip found under the same change of folder, then tells what was found.
   * @param {import('../engine/sound-slot.js').SoundSlot} slot
   * @param {string} path
   */
  async relinkMissingClips(slot, path) {
    this.reports.showRelinkOutcome(await this.restorer.relinkMissingClips(slot, path));
  }

  /**
   * Restores the project named on the command line, if any. A file that can't be had is only
   * logged: the board stays as it started.
   */
  async checkStartupFile() {
    let path;
    let text;
    try {
      path = await this.storage.startupPath();
      if (!path) return;
      console.info('Startup file detected:', path);
      text = await this.storage.read(path);
    } catch (error) {
      console.error('Error checking startup file:', error);
      return;
    }
    this.projectPath = path;
    await this.restoreProjectFromData(text, path);
  }
}
