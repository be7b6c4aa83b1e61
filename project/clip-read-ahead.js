// @ts-check
// The clips of a restore's records, read and decoded a few records ahead of the one applied.
import { audioCtx } from '../engine/audio-context.js';
import { fetchClip } from '../engine/clip-loading.js';

/** @typedef {import('../engine/clip-loading.js').FetchedClip} FetchedClip */

/**
 * How many clips wait fetched or on their way beside the one being put into its slot: enough to
 * keep the host's readers and the decoders of every core busy, few enough that a project of
 * long clips does not hold all of them decoded at once.
 */
const CLIPS_AHEAD = 3;

export class ClipReadAhead {
  /** @type {(string | null)[]} */
  #paths;
  /** @type {() => boolean} */
  #isWanted;
  /** @type {Map<number, FetchedClip>} */
  #waiting = new Map();
  #next = 0;
  #lastTaken = -1;

  /**
   * Starts fetching the first clips at once, in the records' order.
   * @param {(string | null)[]} paths each record's clip path, null for a record without one
   * @param {() => boolean} isWanted false once the restore has stopped; from then on only the
   *   clips already taken are decoded
   */
  constructor(paths, isWanted) {
    this.#paths = paths;
    this.#isWanted = isWanted;
    this.#fetchAhead();
  }

  #fetchAhead() {
    while (this.#waiting.size < CLIPS_AHEAD && this.#next < this.#paths.length) {
      const index = this.#next;
      const path = this.#paths[index];
      if (path !== null) this.#waiting.set(index, fetchClip(path, audioCtx, () => index <= this.#lastTaken || this.#isWanted()));
      this.#next += 1;
    }
  }

  /**
   * The clip of record `index` on its way, undefined for a record without a path; the next
   * record's clip starts in its place.
   * @param {number} index
   */
  take(index) {
    this.#lastTaken = index;
    const clip = this.#waiting.get(index);
    this.#waiting.delete(index);
    this.#fetchAhead();
    return clip;
  }
}
