// @ts-check
// Clip loading: the source's quick duration first, then the clip decoded by the source, off the
// page's thread, and built on the page in slices.
import { buildDecodedClip } from './decoded-clip.js';

/**
 * @typedef {import('./sound-slot.js').SoundSlot} SoundSlot
 * @typedef {import('./decoded-clip.js').DecodedAnswer} DecodedAnswer
 */

/**
 * Where clips come from, handed to the engine by whoever builds the page: `probe` answers the
 * duration in seconds from a file's headers, `decode` the decoded clip, whose samples are then
 * read in ranges; `cancel` stops a decode under way, and `watchDecode` hands on its progress
 * (0 to 1) until the function it answers is called. `isMissingFile` tells a failure that says
 * no file is at the path from every other.
 * @typedef {{
 *   probe: (path: string) => Promise<number>,
 *   decode: (path: string, sampleRate: number, loadId: string) => Promise<DecodedAnswer>,
 *   cancel: (loadId: string) => Promise<unknown>,
 *   watchDecode: (loadId: string, onFraction: (fraction: number) => void) => () => void,
 *   isMissingFile: (error: unknown) => boolean,
 * }} ClipSource
 */

/** @typedef {{seconds: number} | {error: unknown}} QuickDuration */

/**
 * The display name: the last component of a path with either kind of separator.
 * @param {string} path
 */
export function fileNameOf(path) {
  return path.slice(Math.max(path.lastIndexOf('/'), path.lastIndexOf('\\')) + 1);
}

/**
 * Shows the duration the source found in the file's headers, so the clip's length can show long
 * before the whole file is read and decoded.
 * @param {SoundSlot} slot
 * @param {import('./sound-slot.js').LoadToken} load
 * @param {QuickDuration} duration
 */
function showQuickDuration(slot, load, duration) {
  if ('error' in duration) {
    console.warn('Could not get quick duration:', duration.error);
    return;
  }
  console.info(`Slot ${slot.id}: Quick Duration: ${duration.seconds}`);
  slot.announceQuickDuration(load, duration.seconds);
}

/** The decode's share of a load's progress; moving the samples to the page makes the rest. */
const DECODE_SHARE = 0.8;

let loadsAsked = 0;

/** An id for the source's decode, unique over the page's lives, so a new page never names an old decode. */
function newLoadId() {
  loadsAsked += 1;
  return `${performance.timeOrigin}-${loadsAsked}`;
}

/**
 * The source drops what the page did not fetch of a decoded clip.
 * @param {DecodedAnswer} decoded
 */
function release(decoded) {
  decoded.release().catch((error) => console.warn('Could not release a decoded clip:', error));
}

/**
 * A clip on its way, apart from any slot: the quick duration as the source answers it, then the
 * clip decoded by the source and built on the page (null when it was abandoned first). It logs
 * nothing and announces nothing; putting it into a slot does, so a clip read ahead reports
 * exactly as one read on the spot. Abandoned, it stops the source's decode or has the source
 * drop the samples not yet fetched, so their memory goes back at once.
 */
export class FetchedClip {
  /** @type {ClipSource} */
  #source;
  #loadId = newLoadId();
  #abandoned = false;
  #decoding = false;
  /** The source's samples while they are fetched. @type {DecodedAnswer | null} */
  #fetching = null;
  #decoded = 0;
  #transferred = 0;
  /** The whole clip's loudness, from the source's answer on. @type {import('./loudness.js').ClipLoudness | null} */
  loudness = null;

  /**
   * Asks the source for the quick duration, then for the decoded clip.
   * @param {string} path
   * @param {BaseAudioContext} context the clip is decoded at its sample rate
   * @param {ClipSource} source
   */
  constructor(path, context, source) {
    this.#source = source;
    /** @type {Promise<QuickDuration>} */
    this.duration = source.probe(path).then((seconds) => ({ seconds }), (error) => ({ error }));
    /** @type {Promise<AudioBuffer | null>} */
    this.buffer = this.duration.then((duration) => {
      // No file there: a decode would only fail the same way, one host task later.
      if ('error' in duration && source.isMissingFile(duration.error)) throw duration.error;
      return this.#decode(path, context.sampleRate);
    });
    // A clip read ahead may never be put into a slot; its failure is reported only where it is.
    this.buffer.catch(() => {});
  }

  /** How far the load has come, from 0 to 1. */
  get fraction() {
    return DECODE_SHARE * this.#decoded + (1 - DECODE_SHARE) * this.#transferred;
  }

  /**
   * @param {string} path
   * @param {number} sampleRate
   */
  async #decode(path, sampleRate) {
    if (this.#abandoned) return null;
    const decoded = await this.#decodeInSource(path, sampleRate);
    if (!decoded) return null;
    this.#fetching = decoded;
    try {
      return await buildDecodedClip(decoded, {
        isAbandoned: () => this.#abandoned,
        onTransferred: (fraction) => { this.#transferred = fraction; },
      });
    } catch (error) {
      if (this.#abandoned) return null;
      release(decoded);
      throw error;
    } finally {
      this.#fetching = null;
    }
  }

  /**
   * The source's answer, null when the clip was abandoned meanwhile; an answer that came anyway
   * is released.
   * @param {string} path
   * @param {number} sampleRate
   * @returns {Promise<DecodedAnswer | null>}
   */
  async #decodeInSource(path, sampleRate) {
    const stopWatching = this.#source.watchDecode(this.#loadId, (fraction) => { this.#decoded = fraction; });
    this.#decoding = true;
    try {
      const decoded = await this.#source.decode(path, sampleRate, this.#loadId);
      this.#decoded = 1;
      this.loudness = decoded.loudness;
      if (!this.#abandoned) return decoded;
      release(decoded);
      return null;
    } catch (error) {
      if (this.#abandoned) return null;
      throw error;
    } finally {
      this.#decoding = false;
      stopWatching();
    }
  }

  /** Nobody wants the clip any more: the source stops decoding it or drops its samples. */
  abandon() {
    if (this.#abandoned) return;
    this.#abandoned = true;
    if (this.#decoding) {
      this.#source.cancel(this.#loadId).catch((error) => console.warn('Could not cancel a decode:', error));
    }
    if (this.#fetching) release(this.#fetching);
  }
}

/**
 * Starts fetching the clip at `path` from `source`, decoded at the context's sample rate.
 * @param {string} path
 * @param {BaseAudioContext} context
 * @param {ClipSource} source
 */
export function fetchClip(path, context, source) {
  return new FetchedClip(path, context, source);
}

/**
 * Puts the clip at `path` into the slot: stops it, names the file at once, announces the quick
 * duration, then the decoded clip. The clip is fetched now unless it comes already on its way.
 * A failure is logged and announced, never passed to the caller.
 * @param {SoundSlot} slot
 * @param {string} path
 * @param {FetchedClip} [fetched] the clip at `path`, fetched ahead
 */
export async function loadFile(slot, path, fetched) {
  const load = slot.beginLoad(path);
  try {
    const clip = fetched ?? fetchClip(path, slot.context, slot.clipSource);
    slot.followClip(load, clip);
    showQuickDuration(slot, load, await clip.duration);
    slot.finishLoad(load, await clip.buffer, clip.loudness);
  } catch (error) {
    console.error('Failed to load file:', error);
    slot.failLoad(load, error);
  }
}
