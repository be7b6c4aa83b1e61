// @ts-check
// A slot's processing chain: its nodes, which of them the sound passes, and the settings' values in them.
import { appliedBandType, isChainNumber } from './settings-schema.js';

/** @typedef {import('./settings.js').SlotSettings} SlotSettings */

/**
 * Sets one parameter. The engine refuses a value that is not finite in single precision, which
 * would abandon the remaining settings, so such a value is skipped and the parameter keeps its
 * last one.
 * @param {AudioParam} param
 * @param {unknown} value
 * @param {string} name the settings key, for the warning
 */
function setParam(param, value, name) {
  if (isChainNumber(value)) {
    param.value = /** @type {number} */ (value);
  } else {
    console.warn(`Skipped setting ${name}, not a number the engine can hold:`, value);
  }
}

/**
 * @param {BiquadFilterNode} filter
 * @param {{freq: number, q: number}} values
 * @param {string} name
 */
function setFilter(filter, values, name) {
  setParam(filter.frequency, values.freq, `${name}.freq`);
  setParam(filter.Q, values.q, `${name}.q`);
}

/** @param {BaseAudioContext} context */
function eqNodesIn(context) {
  const hp = context.createBiquadFilter();
  hp.type = 'highpass';
  const lp = context.createBiquadFilter();
  lp.type = 'lowpass';
  const bands = [context.createBiquadFilter(), context.createBiquadFilter(), context.createBiquadFilter(), context.createBiquadFilter()];
  for (const band of bands) band.type = 'peaking';
  return { hp, lp, bands };
}

export class SignalChain {
  /**
   * Builds the nodes in `context`, connected to nothing yet.
   * @param {BaseAudioContext} context
   */
  constructor(context) {
    /** Where the slot's sources feed the chain. @readonly */
    this.inputNode = context.createGain();
    /** @readonly @type {Readonly<{hp: BiquadFilterNode, lp: BiquadFilterNode, bands: readonly BiquadFilterNode[]}>} */
    this.eqNodes = eqNodesIn(context);
    /** @readonly */
    this.compressorNode = context.createDynamicsCompressor();
    /** @readonly */
    this.outGainNode = context.createGain();
    /** @readonly */
    this.volumeNode = context.createGain();
    /** @readonly */
    this.analyser = context.createAnalyser();
    this.analyser.fftSize = 2048;
  }

  /** The context the nodes belong to. */
  get context() {
    return this.inputNode.context;
  }

  #nodes() {
    const { inputNode, eqNodes, compressorNode, outGainNode, volumeNode, analyser } = this;
    return [inputNode, eqNodes.hp, eqNodes.lp, ...eqNodes.bands, compressorNode, outGainNode, volumeNode, analyser];
  }

  /**
   * The equalizer's filters the sound passes, in signal order: none while the equalizer is off,
   * and the high- and low-pass only while switched on.
   * @param {SlotSettings} settings
   * @returns {BiquadFilterNode[]}
   */
  eqFilters(settings) {
    if (!settings.eqEnabled) return [];
    const { hp, lp, bands } = this.eqNodes;
    const filters = [];
    if (settings.eq.hp.enabled) filters.push(hp);
    filters.push(...bands);
    if (settings.eq.lp.enabled) filters.push(lp);
    return filters;
  }

  /**
   * The nodes after `inputNode`, in signal order, for the switches in `settings`. A block that
   * is switched off is left out entirely.
   * @param {SlotSettings} settings
   * @returns {AudioNode[]}
   */
  #signalPath(settings) {
    /** @type {AudioNode[]} */
    const path = this.eqFilters(settings);
    if (settings.compressorEnabled) path.push(this.compressorNode, this.outGainNode);
    path.push(this.analyser, this.volumeNode, this.context.destination);
    return path;
  }

  /** Drops every outgoing connection of the nodes; the sources feeding `inputNode` stay. */
  #disconnect() {
    for (const node of this.#nodes()) node.disconnect();
  }

  /**
   * Rebuilds the whole path. Disconnecting drops only outgoing connections, so the sources
   * feeding `inputNode` keep playing through the new path.
   * @param {SlotSettings} settings
   */
  wire(settings) {
    this.#disconnect();
    let end = /** @type {AudioNode} */ (this.inputNode);
    for (const node of this.#signalPath(settings)) {
      end.connect(node);
      end = node;
    }
  }

  /**
   * Copies the settings into the nodes, switched-off blocks included, so a block sounds right
   * the moment it is switched on.
   * @param {SlotSettings} settings
   */
  applySettings({ compressor, eq, volume }) {
    const { compressorNode, eqNodes } = this;
    setParam(compressorNode.threshold, compressor.threshold, 'compressor.threshold');
    setParam(compressorNode.ratio, compressor.ratio, 'compressor.ratio');
    setParam(compressorNode.attack, compressor.attack, 'compressor.attack');
    setParam(compressorNode.release, compressor.release, 'compressor.release');
    setParam(this.outGainNode.gain, 10 ** (compressor.outGain / 20), 'compressor.outGain');
    setParam(this.volumeNode.gain, volume, 'volume');
    setFilter(eqNodes.hp, eq.hp, 'eq.hp');
    setFilter(eqNodes.lp, eq.lp, 'eq.lp');
    eqNodes.bands.forEach((band, index) => {
      const values = eq.bands[index];
      const name = `eq.bands[${index}]`;
      setFilter(band, values, name);
      setParam(band.gain, values.gain, `${name}.gain`);
      band.type = appliedBandType(index, values.type);
    });
  }

  /**
   * The compressor's present gain reduction in dB (0 or below). A compressor outside the path
   * may still hold its last measurement, which no longer acts on the sound.
   * @param {SlotSettings} settings
   */
  gainReduction(settings) {
    return settings.compressorEnabled ? this.compressorNode.reduction : 0;
  }

  /** Leaves the chain reaching nothing, as a slot that is taken down or moves to another context needs. */
  dispose() {
    this.#disconnect();
  }
}
