// @ts-check
// The slot: one clip, its bound key, its playback state and its own processing chain. Only the
// slot writes its state and announces it; playback and loading tell it what happened.
import { audioCtx } from './audio-context.js';
import { fileNameOf, loadFile } from './clip-loading.js';
import { Emitter } from './emitter.js';
import { chainWorkFor, defaultSettings, mergeSettings } from './settings.js';
import { SignalChain } from './signal-chain.js';
import { play, seek, stop } from './transport.js';

/**
 * What a slot announces. Listeners read everything else from the slot itself.
 * - "clip-loading": a load began; the slot is stopped, names the new file and has no region.
 * - "clip-duration": the clip's duration in seconds from its headers, before the decode.
 * - "clip-ready": the decoded clip is in `buffer`.
 * - "clip-failed": the load failed with the error carried; the slot holds no clip, and
 *   `clipMissing` says whether that is because no file is at its path.
 * - "clip-emptied": the slot was emptied: no clip, no path and no name.
 * - "started": a source started, also when it replaced one of the same slot.
 * - "stopped": the slot is idle at the start of its clip; every `stop()` announces it.
 * - "settings": the keys carried changed and are in force.
 * - "region", "key", "form": the region, the bound key or the card's form changed.
 * @typedef {{
 *   'clip-loading': void, 'clip-duration': number, 'clip-ready': void, 'clip-failed': unknown, 'clip-emptied': void,
 *   started: void, stopped: void, settings: import('./settings.js').SettingsPatch,
 *   region: void, key: void, form: void,
 * }} SlotEvents
 * @typedef {import('./clip-loading.js').FetchedClip} FetchedClip
 * @typedef {number} LoadToken which of the slot's loads a load is
 */

export class SoundSlot {
  /** @type {Emitter<SlotEvents>} */
  #events = new Emitter();
  #settings = defaultSettings();
  /** Made anew when the slot moves to another context. @type {SignalChain} */
  #chain;
  /** @type {string | null} */
  #key = null;
  #isMinimized = false;
  /** @type {number | null} */
  #regionStart = null;
  /** @type {number | null} */
  #regionEnd = null;
  /** @type {AudioBufferSourceNode | null} */
  #activeSource = null;
  #startTime = 0;
  #startOffset = 0;
  /** @type {string | null} */
  #filePath = null;
  /** @type {string | null} */
  #fileName = null;
  /** @type {AudioBuffer | null} */
  #buffer = null;
  /** @type {import('./loudness.js').ClipLoudness | null} */
  #loudness = null;
  #clipMissing = false;
  /** How many loads began, an emptying counted as one; the latest load's token is this count. */
  #loadsBegun = 0;
  /** The latest load while it is under way. @type {{clip: FetchedClip | null, startedAt: number} | null} */
  #loadUnderWay = null;

  /**
   * @param {number} id
   * @param {BaseAudioContext} context every node of the slot lives in it; tests pass an offline one
   * @param {import('./clip-loading.js').ClipSource} clipSource where the slot's clips come from
   */
  constructor(id, context = audioCtx, clipSource) {
    /** @readonly */
    this.id = id;
    /** @readonly */
    this.clipSource = clipSource;
    this.#chain = this.#chainIn(context);
  }

  /**
   * A chain in `context` that follows the slot's settings.
   * @param {BaseAudioContext} context
   */
  #chainIn(context) {
    const chain = new SignalChain(context);
    chain.wire(this.#settings);
    chain.applySettings(this.#settings);
    return chain;
  }

  /**
   * Moves the slot into another context, as a new output brings one: what played stops, and the
   * chain is built anew there with the same settings, clip, key and region.
   * @param {BaseAudioContext} context
   */
  moveTo(context) {
    this.stop();
    this.#chain.dispose();
    this.#chain = this.#chainIn(context);
  }

  /**
   * Where listeners subscribe; only the slot announces.
   * @returns {import('./emitter.js').Listenable<SlotEvents>}
   */
  get events() {
    return this.#events;
  }

  /** The slot's settings record; it changes through `updateSettings` and `replaceSettings`. */
  get settings() {
    return this.#settings;
  }

  /** The bound key's code, null while no key is bound. */
  get key() {
    return this.#key;
  }

  /** Whether the card shows its minimized form. */
  get isMinimized() {
    return this.#isMinimized;
  }

  /** The region's start in seconds of clip time; see `regionInForce` for when it counts. */
  get regionStart() {
    return this.#regionStart;
  }

  /** The region's end in seconds of clip time. */
  get regionEnd() {
    return this.#regionEnd;
  }

  /** The path of the slot's clip, also while it loads or after it failed; null for an empty slot. */
  get filePath() {
    return this.#filePath;
  }

  /** The clip's file name, null without a clip. */
  get fileName() {
    return this.#fileName;
  }

  /**
   * Whether the latest load failed because no file is at the slot's path, as when a show was
   * moved: the slot then waits for its clip to be located.
   */
  get clipMissing() {
    return this.#clipMissing;
  }

  /** The decoded clip, null until a load brings one. */
  get buffer() {
    return this.#buffer;
  }

  /** The decoded clip's loudness, measured again on each load; null while there is no clip. */
  get loudness() {
    return this.#loudness;
  }

  /** The source that plays, null while the slot is idle. */
  get activeSource() {
    return this.#activeSource;
  }

  /** When the playing source started, on the context clock. */
  get startTime() {
    return this.#startTime;
  }

  /** Where in the clip the playing source started, in seconds. */
  get startOffset() {
    return this.#startOffset;
  }

  /** The slot's processing chain, which its sources feed. */
  get chain() {
    return this.#chain;
  }

  /** The context the slot's nodes belong to; its clock times the slot's starts and fades. */
  get context() {
    return this.#chain.context;
  }

  updateConnections() {
    this.#chain.wire(this.#settings);
  }

  applySettings() {
    this.#chain.applySettings(this.#settings);
  }

  /**
   * The one way views change settings: the chain follows at once, also during playback, and
   * every listener learns what changed, whoever changed it.
   * @param {import('./settings.js').SettingsPatch} patch
   */
  updateSettings(patch) {
    const { rewire, apply } = chainWorkFor(patch);
    mergeSettings(this.#settings, patch);
    if (rewire) this.updateConnections();
    if (apply) this.applySettings();
    this.#events.emit('settings', patch);
  }

  /**
   * Puts a whole settings record in place of the slot's own, as a project brings it, on the same
   * path as any change: the chain follows and every listener hears every key.
   * @param {import('./settings.js').SlotSettings} settings
   */
  replaceSettings(settings) {
    this.#settings = settings;
    this.updateConnections();
    this.applySettings();
    this.#events.emit('settings', settings);
  }

  /** @param {boolean} enabled */
  toggleCompressor(enabled) {
    this.updateSettings({ compressorEnabled: enabled });
  }

  /** @param {boolean} enabled */
  toggleEq(enabled) {
    this.updateSettings({ eqEnabled: enabled });
  }

  getReduction() {
    return this.#chain.gainReduction(this.#settings);
  }

  /**
   * @param {number | null} start seconds of clip time
   * @param {number | null} end
   */
  setRegion(start, end) {
    this.#regionStart = start;
    this.#regionEnd = end;
    this.#events.emit('region');
  }

  /** @param {string | null} key a key code, or null to unbind */
  setKey(key) {
    this.#key = key;
    this.#events.emit('key');
  }

  /** @param {boolean} minimized */
  setMinimized(minimized) {
    this.#isMinimized = minimized;
    this.#events.emit('form');
  }

  play(offset = 0, withFade = true) {
    play(this, offset, withFade);
  }

  stop() {
    stop(this);
  }

  /**
   * Takes `source` as the one that plays, also in place of another, and announces the start.
   * @param {AudioBufferSourceNode} source already started, feeding the chain
   * @param {{startTime: number, startOffset: number}} start when on the context clock, and where in the clip
   */
  markStarted(source, { startTime, startOffset }) {
    this.#activeSource = source;
    this.#startTime = startTime;
    this.#startOffset = startOffset;
    this.#events.emit('started');
  }

  /** Leaves the slot idle at the start of its clip and announces it, also when it already was. */
  markStopped() {
    this.#activeSource = null;
    this.#events.emit('stopped');
  }

  /** @param {number} time */
  seek(time) {
    seek(this, time);
  }

  /**
   * @param {string} path
   * @param {FetchedClip} [fetched] the clip at `path`, fetched ahead
   */
  async loadFile(path, fetched) {
    await loadFile(this, path, fetched);
  }

  /**
   * Makes way for a newer load or an emptying: the load under way is abandoned, so the source's
   * work on it stops and its memory goes back.
   * @returns {LoadToken} the token that is the latest from now on
   */
  #supersedeLoads() {
    this.#loadUnderWay?.clip?.abandon();
    this.#loadUnderWay = null;
    this.#loadsBegun += 1;
    return this.#loadsBegun;
  }

  /**
   * Loads into one slot can overlap; only the latest may change the slot once it has waited, so
   * a slow earlier load never overwrites it.
   * @param {LoadToken} load
   */
  #isLatest(load) {
    return load === this.#loadsBegun;
  }

  /**
   * Begins a load of the clip at `path` as the slot's latest: the slot stops, and the new file's
   * name shows at once, without a region, before the source has done anything.
   * @param {string} path
   * @returns {LoadToken} for the load's later steps
   */
  beginLoad(path) {
    const load = this.#supersedeLoads();
    this.#loadUnderWay = { clip: null, startedAt: performance.now() };
    this.stop();
    this.#filePath = path;
    this.#fileName = fileNameOf(path);
    this.#clipMissing = false;
    this.#regionStart = null;
    this.#regionEnd = null;
    this.#events.emit('clip-loading');
    return load;
  }

  /**
   * The clip the load waits for, so its progress shows and a newer load can abandon it.
   * @param {LoadToken} load
   * @param {FetchedClip} clip
   */
  followClip(load, clip) {
    if (this.#isLatest(load) && this.#loadUnderWay) this.#loadUnderWay.clip = clip;
  }

  /**
   * @param {LoadToken} load
   * @param {number} seconds the clip's duration from its headers
   */
  announceQuickDuration(load, seconds) {
    if (this.#isLatest(load)) this.#events.emit('clip-duration', seconds);
  }

  /**
   * Ends a load with its decoded clip, which the latest load puts into the slot.
   * @param {LoadToken} load
   * @param {AudioBuffer | null} buffer null when the clip was abandoned first
   * @param {import('./loudness.js').ClipLoudness | null} [loudness] the clip's, as its source measured it
   */
  finishLoad(load, buffer, loudness = null) {
    if (!this.#isLatest(load)) return;
    this.#loadUnderWay = null;
    if (!buffer) return;
    this.#buffer = buffer;
    this.#loudness = loudness;
    this.#events.emit('clip-ready');
  }

  /**
   * Ends a load that failed. The latest one leaves an empty slot under the new name, so it can
   * never play the previous clip while it names the new file.
   * @param {LoadToken} load
   * @param {unknown} error
   */
  failLoad(load, error) {
    if (!this.#isLatest(load)) return;
    this.#loadUnderWay = null;
    this.stop();
    this.#buffer = null;
    this.#loudness = null;
    this.#clipMissing = this.clipSource.isMissingFile(error);
    this.#events.emit('clip-failed', error);
  }

  /**
   * The slot's load under way: when it began, on the page's clock, and how far it has come, from
   * 0 to 1; null when no load is under way. Views read it once a frame.
   * @returns {{startedAt: number, fraction: number} | null}
   */
  loadUnderWay() {
    const load = this.#loadUnderWay;
    return load && { startedAt: load.startedAt, fraction: load.clip?.fraction ?? 0 };
  }

  /** Leaves the slot without a clip, path or name; a load still under way into it is abandoned. */
  unloadClip() {
    this.#supersedeLoads();
    this.stop();
    this.#filePath = null;
    this.#fileName = null;
    this.#buffer = null;
    this.#loudness = null;
    this.#clipMissing = false;
    this.#events.emit('clip-emptied');
  }

  /** Silences the slot for good: its sound is cut, its nodes reach nothing, nobody listens. */
  dispose() {
    this.stop();
    this.#chain.dispose();
    this.#events.clear();
  }
}
