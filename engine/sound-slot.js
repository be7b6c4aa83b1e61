// @ts-check
import { audioCtx } from './audio-context.js';
import { loadFile } from './clip-loading.js';
import { defaultSettings } from './settings.js';
import { applySettings, getReduction, toggleCompressor, toggleEq, updateConnections } from './signal-chain.js';
import { play, seek, stop } from './transport.js';

/** One place on the board: a clip, its bound key, its playback state and its own processing chain. */
export class SoundSlot {
  /**
   * @param {number} id
   * @param {BaseAudioContext} context every node of the slot lives in it; tests pass an offline one
   */
  constructor(id, context = audioCtx) {
    this.id = id;
    this.isMinimized = false;
    /** @type {string | null} */
    this.filePath = null;
    /** @type {string | null} */
    this.fileName = 'Empty';
    /** @type {AudioBuffer | null} */
    this.buffer = null;
    this.startTime = 0;
    this.startOffset = 0;
    this.isDraggingSeek = false;
    /** @type {string | null} */
    this.key = null;
    /** @type {number | null} */
    this.regionStart = null;
    /** @type {number | null} */
    this.regionEnd = null;
    this.settings = defaultSettings();

    this.inputNode = context.createGain();
    this.volumeNode = context.createGain();
    this.outGainNode = context.createGain();
    this.compressorNode = context.createDynamicsCompressor();
    this.analyser = context.createAnalyser();
    this.analyser.fftSize = 2048;
    this.eqNodes = {
      hp: context.createBiquadFilter(),
      lp: context.createBiquadFilter(),
      bands: [context.createBiquadFilter(), context.createBiquadFilter(), context.createBiquadFilter(), context.createBiquadFilter()],
    };
    this.eqNodes.hp.type = 'highpass';
    this.eqNodes.lp.type = 'lowpass';
    for (const band of this.eqNodes.bands) band.type = 'peaking';

    this.updateConnections();
    this.applySettings();
    /** @type {AudioBufferSourceNode | null} */
    this.activeSource = null;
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

  /** @param {boolean} enabled */
  toggleCompressor(enabled) {
    toggleCompressor(this, enabled);
  }

  /** @param {boolean} enabled */
  toggleEq(enabled) {
    toggleEq(this, enabled);
  }

  getReduction() {
    return getReduction(this);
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

  /** @param {string} path */
  async loadFile(path) {
    await loadFile(this, path);
  }
}
