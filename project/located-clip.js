// @ts-check
// A record's clip on its way: fetched from the path the record names, or, when no file is there,
// from where a moved show would have it.

/**
 * @typedef {import('../engine/clip-loading.js').FetchedClip} FetchedClip
 * @typedef {import('../engine/clip-loading.js').QuickDuration} QuickDuration
 * How a restore fetches its clips: `fetchClip` starts one, `isMissingFile` tells a failure that
 * says no file is at the path, `findMoved` answers where a moved show has the clip, or null.
 * @typedef {{
 *   fetchClip: (path: string) => FetchedClip,
 *   isMissingFile: (error: unknown) => boolean,
 *   findMoved: (path: string) => Promise<string | null>,
 * }} ClipSearch
 * Where the clip comes from in the end, and the clip; `moved` when it was found elsewhere.
 * @typedef {{path: string, clip: FetchedClip, moved: boolean}} Located
 */

export class LocatedClip {
  /** The clip fetched now, the one to abandon. @type {FetchedClip} */
  #current;
  #abandoned = false;

  /**
   * Starts fetching at `path` at once. The clip is looked for elsewhere only once its headers
   * could not be read because no file is there, so a show that was not moved costs nothing more.
   * @param {string} path
   * @param {ClipSearch} search
   */
  constructor(path, search) {
    const stored = search.fetchClip(path);
    this.#current = stored;
    /** @type {Promise<Located>} */
    this.located = stored.duration.then(async (duration) => {
      const missing = 'error' in duration && search.isMissingFile(duration.error);
      const found = missing ? await search.findMoved(path) : null;
      if (found === null || this.#abandoned) return { path, clip: stored, moved: false };
      stored.abandon();
      this.#current = search.fetchClip(found);
      return { path: found, clip: this.#current, moved: true };
    });
    /** The duration by the headers of the clip that is fetched in the end. @type {Promise<QuickDuration>} */
    this.duration = this.located.then(({ clip }) => clip.duration);
  }

  /** Nobody wants the clip any more: whichever is being fetched is abandoned. */
  abandon() {
    this.#abandoned = true;
    this.#current.abandon();
  }
}
