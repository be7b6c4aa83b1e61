// @ts-check
// A slot's processing chain: which nodes the sound passes, and the settings' values in them.
import { appliedBandType, isChainNumber } from './settings-schema.js';

/** @typedef {import('./sound-slot.js').SoundSlot} SoundSlot */

/** @param {SoundSlot} slot */
function chainNodes(slot) {
  const { inputNode, eqNodes, compressorNode, outGainNode, volumeNode, analyser } = slot;
  return [inputNode, eqNodes.hp, eqNodes.lp, ...eqNodes.bands, compressorNode, outGainNode, volumeNode, analyser];
}

/**
 * The equalizer's filters the sound passes, in signal order: none while the equalizer is off,
 * and the high- and low-pass only while switched on.
 * @param {SoundSlot} slot
 * @returns {BiquadFilterNode[]}
 */
export function eqFilters({ settings, eqNodes }) {
  if (!settings.eqEnabled) return [];
  const filters = [];
  if (settings.eq.hp.enabled) filters.push(eqNodes.hp);
  filters.push(...eqNodes.bands);
  if (settings.eq.lp.enabled) filters.push(eqNodes.lp);
  return filters;
}

/**
 * The nodes after `inputNode`, in signal order, for the current switches. A block that is
 * switched off is left out entirely.
 * @param {SoundSlot} slot
 * @returns {AudioNode[]}
 */
function signalPath(slot) {
  const { settings } = slot;
  /** @type {AudioNode[]} */
  const path = eqFilters(slot);
  if (settings.compressorEnabled) path.push(slot.compressorNode, slot.outGainNode);
  path.push(slot.analyser, slot.volumeNode, slot.context.destination);
  return path;
}

/**
 * Drops every outgoing connection of the chain's nodes; the sources feeding `inputNode` stay.
 * @param {SoundSlot} slot
 */
export function disconnectChain(slot) {
  for (const node of chainNodes(slot)) node.disconnect();
}

/**
 * Rebuilds the whole path. Disconnecting drops only outgoing connections, so the sources
 * feeding `inputNode` keep playing through the new path.
 * @param {SoundSlot} slot
 */
export function updateConnections(slot) {
  disconnectChain(slot);
  let end = /** @type {AudioNode} */ (slot.inputNode);
  for (const node of signalPath(slot)) {
    end.connect(node);
    end = node;
  }
}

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

/**
 * Copies the settings into the nodes, switched-off blocks included, so a block sounds right
 * the moment it is switched on.
 * @param {SoundSlot} slot
 */
export function applySettings(slot) {
  const { compressor, eq, volume } = slot.settings;
  const { compressorNode, eqNodes } = slot;
  setParam(compressorNode.threshold, compressor.threshold, 'compressor.threshold');
  setParam(compressorNode.ratio, compressor.ratio, 'compressor.ratio');
  setParam(compressorNode.attack, compressor.attack, 'compressor.attack');
  setParam(compressorNode.release, compressor.release, 'compressor.release');
  setParam(slot.outGainNode.gain, 10 ** (compressor.outGain / 20), 'compressor.outGain');
  setParam(slot.volumeNode.gain, volume, 'volume');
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
 * @param {SoundSlot} slot
 */
export function getReduction(slot) {
  return slot.settings.compressorEnabled ? slot.compressorNode.reduction : 0;
}
