// @ts-check
// The slot: one clip, its bound key, its playback state and its own processing chain.
import { audioCtx } from './audio-context.js';
import { loadFile, unloadClip } from './clip-loading.js';
import { Emitter } from './emitter.js';
import { chainWorkFor, defaultSettings, mergeSettings } from './settings.js';
import { applySettings, disconnectChain, getReduction, updateConnections } from './signal-chain.js';
import { play, seek, stop } from './transport.js';

/**
 * What a slot announces. Listeners read everything else from the slot itself.
 * - "clip-loading": a load began; the slot is stopped, names the new file and has no region.
 * - "clip-duration": the clip's duration in seconds from its headers, before the decode.
 * - "clip-ready": the decoded clip is in `buffer`.
 * - "clip-failed": the load failed with the error carried; the slot holds no clip.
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
 */

/** @param {BaseAudioContext} context */
function chainNodesIn(context) {
  const analyser = context.createAnalyser();
  analyser.fftSize = 2048;
  const eqNodes = {
    hp: context.createBiquadFilter(),
    lp: context.createBiquadFilter(),
    bands: [context.createBiquadFilter(), context.createBiquadFilter(), context.createBiquadFilter(), context.createBiquadFilter()],
  };
  eqNodes.hp.type = 'highpass';
  eqNodes.lp.type = 'lowpass';
  for (const band of eqNodes.bands) band.type = 'peaking';
  return {
    inputNode: context.createGain(), volumeNode: context.createGain(), outGainNode: context.createGain(),
    compressorNode: context.createDynamicsCompressor(), analyser, eqNodes,
  };
}

export class SoundSlot {
  /**
   * @param {number} id
   * @param {BaseAudioContext} context every node of the slot lives in it; tests pass an offline one
   * @param {import('./clip-loading.js').ClipSource} clipSource where the slot's clips come from
   */
  constructor(id, context = audioCtx, clipSource) {
    this.id = id;
    this.clipSource = clipSource;
    this.isMinimized = false;
    /** @type {string | null} */
    this.filePath = null;
    /** The clip's file name, null without a clip. @type {string | null} */
    this.fileName = null;
    /** @type {AudioBuffer | null} */
    this.buffer = null;
    this.startTime = 0;
    this.startOffset = 0;
    /** @type {string | null} */
    this.key = null;
    /** @type {number | null} */
    this.regionStart = null;
    /** @type {number | null} */
    this.regionEnd = null;
    this.settings = defaultSettings();
    /** @type {Emitter<SlotEvents>} */
    this.events = new Emitter();

    /** @type {AudioBufferSourceNode | null} */
    this.activeSource = null;
    // The chain's nodes; made anew when the slot moves to another context.
    const nodes = chainNodesIn(context);
    this.inputNode = nodes.inputNode;
    this.volumeNode = nodes.volumeNode;
    this.outGainNode = nodes.outGainNode;
    this.compressorNode = nodes.compressorNode;
    this.analyser = nodes.analyser;
    this.eqNodes = nodes.eqNodes;
    this.updateConnections();
    this.applySettings();
  }

  /**
   * Moves the slot into another context, as a new output brings one: what played stops, and the
   * chain is built anew there with the same settings, clip, key and region.
   * @param {BaseAudioContext} context
   */
  moveTo(context) {
    this.stop();
    disconnectChain(this);
    Object.assign(this, chainNodesIn(context));
    this.updateConnections();
    this.applySettings();
  }

  /** The context the slot's nodes belong to; its clock times the slot's starts and fades. */
  get context() {
    return this.inputNode.context;
  }

  updateConnections() {
    updateConnections(this);
  }

  applySettings() {
    applySettings(this);
  }

  /**
   * The one way views change settings: the chain follows at once, also during playback, and
   * every listener learns what changed, whoever changed it.
   * @param {import('./settings.js').SettingsPatch} patch
   */
  updateSettings(patch) {
    const { rewire, apply } = chainWorkFor(patch);
    mergeSettings(this.settings, patch);
    if (rewire) this.updateConnections();
    if (apply) this.applySettings();
    this.events.emit('settings', patch);
  }

  /**
   * Puts a whole settings record in place of the slot's own, as a project brings it, on the same
   * path as any change: the chain follows and every listener hears every key.
   * @param {import('./settings.js').SlotSettings} settings
   */
  replaceSettings(settings) {
    this.settings = settings;
    this.updateConnections();
    this.applySettings();
    this.events.emit('settings', settings);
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
    return getReduction(this);
  }

  /**
   * @param {number | null} start seconds of clip time
   * @param {number | null} end
   */
  setRegion(start, end) {
    this.regionStart = start;
    this.regionEnd = end;
    this.events.emit('region');
  }

  /** @param {string | null} key a key code, or null to unbind */
  setKey(key) {
    this.key = key;
    this.events.emit('key');
  }

  /** @param {boolean} minimized */
  setMinimized(minimized) {
    this.isMinimized = minimized;
    this.events.emit('form');
  }

  play(offset = 0, withFade = true) {
    play(this, offset, withFade);
  }

  stop() {
    stop(this);
  }

  /** @param {number} time */
  seek(time) {
    seek(this, time);
  }

  /**
   * @param {string} path
   * @param {import('./clip-loading.js').FetchedClip} [fetched] the clip at `path`, fetched ahead
   */
  async loadFile(path, fetched) {
    await loadFile(this, path, fetched);
  }

  unloadClip() {
    unloadClip(this);
  }

  /** Silences the slot for good: its sound is cut, its nodes reach nothing, nobody listens. */
  dispose() {
    this.stop();
    disconnectChain(this);
    this.events.clear();
  }
}
