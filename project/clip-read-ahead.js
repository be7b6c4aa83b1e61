// @ts-check
// The clips of a restore's records, decoded a few records ahead of the one applied.
/**
 * A clip on its way, as the read-ahead holds it: its duration by its headers once known.
 * @typedef {{duration: Promise<import('../engine/clip-loading.js').QuickDuration>, abandon: () => void}} ClipOnItsWay
 */

/**
 * How many clips wait fetched or on their way beside the one being put into its slot: one more
 * than the cores, so the host decodes on every core while the page takes in a finished clip.
 */
const CLIPS_AHEAD = navigator.hardwareConcurrency + 1;

/**
 * The most clip time waiting ahead, in seconds by the clips' headers: a project of long clips
 * never holds many of them decoded at once (twenty minutes of stereo at 48 kHz is about 460 MB).
 */
const SECONDS_AHEAD = 20 * 60;

/**
 * A clip waiting to be taken, and its length by its headers once the host has told it.
 * @template {ClipOnItsWay} Clip
 */
class WaitingClip {
  /** @type {number | undefined} */
  seconds;

  /** @param {Clip} clip */
  constructor(clip) {
    this.clip = clip;
  }
}

/** @template {ClipOnItsWay} Clip */
export class ClipReadAhead {
  /** @type {(string | null)[]} */
  #paths;
  /** @type {(path: string) => Clip} */
  #fetchClip;
  /** @type {Map<number, WaitingClip<Clip>>} */
  #waiting = new Map();
  #next = 0;
  #abandoned = false;

  /**
   * Starts fetching the first clips at once, in the records' order.
   * @param {(string | null)[]} paths each record's clip path, null for a record without one
   * @param {(path: string) => Clip} fetchClip starts fetching a clip
   */
  constructor(paths, fetchClip) {
    this.#paths = paths;
    this.#fetchClip = fetchClip;
    this.#fetchAhead();
  }

  /**
   * Starts the next clips while there is room: a clip starts once the length of every clip
   * waiting before it is known, so a long one holds the next back.
   */
  #fetchAhead() {
    while (!this.#abandoned && this.#next < this.#paths.length && this.#waiting.size < CLIPS_AHEAD && this.#roomAhead()) {
      const path = this.#paths[this.#next];
      if (path !== null) this.#waiting.set(this.#next, this.#fetch(path));
      this.#next += 1;
    }
  }

  /** @param {string} path */
  #fetch(path) {
    const waiting = new WaitingClip(this.#fetchClip(path));
    waiting.clip.duration.then((duration) => {
      waiting.seconds = 'seconds' in duration ? duration.seconds : 0;
      this.#fetchAhead();
    });
    return waiting;
  }

  #roomAhead() {
    let seconds = 0;
    for (const waiting of this.#waiting.values()) {
      if (waiting.seconds === undefined) return false;
      seconds += waiting.seconds;
    }
    return seconds < SECONDS_AHEAD;
  }

  /**
   * The clip of record `index` on its way, undefined for a record without a path or one whose
   * clip was not started ahead; the next records' clips start in its place.
   * @param {number} index
   */
  take(index) {
    const waiting = this.#waiting.get(index);
    this.#waiting.delete(index);
    this.#next = Math.max(this.#next, index + 1);
    this.#fetchAhead();
    return waiting?.clip;
  }

  /** The restore has stopped: no clip starts any more, and those not taken are abandoned. */
  abandon() {
    this.#abandoned = true;
    for (const waiting of this.#waiting.values()) waiting.clip.abandon();
    this.#waiting.clear();
  }
}
