// @ts-check
// The equalizer graph's geometry: a logarithmic frequency axis from 20 Hz to 20 kHz, a level axis
// from +20 dB to -20 dB, where each filter's handle stands, which one a press picks, and what a drag
// of it sets.

/** @typedef {import('../../engine/settings.js').SlotSettings['eq']} EqSettings */
/** @typedef {import('../../engine/settings.js').SettingsPatch} SettingsPatch */
/** @typedef {{type: 'hp' | 'lp'} | {type: 'band', index: number}} EqTarget A filter of the equalizer. */
/** @typedef {{target: EqTarget, x: number, y: number, label: string}} EqHandle */

const lowestFreq = 20;
const highestFreq = 20000;
const decades = 3;
const topDb = 20;
const bottomDb = -20;
const grabDistance = 10;

/** Levels of the horizontal grid lines; the outer two lie on the edges. */
export const eqGridLevels = [-20, -10, 0, 10, 20];
/** The vertical grid lines and their labels. */
export const eqGridFrequencies = [
  { freq: 100, label: '100' },
  { freq: 1000, label: '1k' },
  { freq: 10000, label: '10k' },
];

/**
 * @param {number} freq Hz
 * @param {number} w the graph's width in pixels
 */
export function mapFreqToX(freq, w) {
  return (Math.log10(freq / lowestFreq) / decades) * w;
}

/**
 * @param {number} x
 * @param {number} w
 */
export function mapXToFreq(x, w) {
  return lowestFreq * 1000 ** (x / w);
}

/**
 * +20 dB at the top, -20 dB at the bottom.
 * @param {number} db
 * @param {number} h the graph's height in pixels
 */
export function mapEqDbToY(db, h) {
  return h - ((db - bottomDb) / (topDb - bottomDb)) * h;
}

/**
 * @param {number} y
 * @param {number} h
 */
export function mapYToEqDb(y, h) {
  return ((h - y) / h) * (topDb - bottomDb) + bottomDb;
}

/**
 * The handles in drawing order, which is also the order a press tries them in: the enabled high-
 * and low-pass at 0 dB, then the four bands at their gain. Only meaningful while the equalizer is on.
 * @param {EqSettings} eq
 * @param {number} w
 * @param {number} h
 * @returns {EqHandle[]}
 */
export function eqHandles(eq, w, h) {
  /** @type {EqHandle[]} */
  const handles = [];
  for (const type of /** @type {const} */ (['hp', 'lp'])) {
    const filter = eq[type];
    if (filter.enabled) handles.push({ target: { type }, x: mapFreqToX(filter.freq, w), y: mapEqDbToY(0, h), label: type.toUpperCase() });
  }
  eq.bands.forEach((band, index) => {
    handles.push({ target: { type: 'band', index }, x: mapFreqToX(band.freq, w), y: mapEqDbToY(band.gain, h), label: String(index + 1) });
  });
  return handles;
}

/**
 * The first handle whose centre lies less than 10 px from the pointer, or null.
 * @param {EqHandle[]} handles in picking order
 * @param {number} x
 * @param {number} y
 */
export function pickEqTarget(handles, x, y) {
  return handles.find((handle) => Math.hypot(handle.x - x, handle.y - y) < grabDistance)?.target ?? null;
}

/**
 * Nearest whole number, a half rounding upward; a plain 0, never -0.
 * @param {number} value
 */
function roundHalfUp(value) {
  return Math.round(value) + 0;
}

/**
 * The record of `target` within `eq`.
 * @param {EqSettings} eq
 * @param {EqTarget} target
 */
export function eqFilterOf(eq, target) {
  return target.type === 'band' ? eq.bands[target.index] : eq[target.type];
}

/**
 * A settings change that sets `values` on `target` and leaves every other filter as it is.
 * @param {EqTarget} target
 * @param {Record<string, unknown>} values
 * @returns {SettingsPatch}
 */
export function eqFilterPatch(target, values) {
  if (target.type !== 'band') return { eq: { [target.type]: values } };
  return { eq: { bands: [...Array(target.index).fill(null), values] } };
}

/**
 * What dragging `target` to (x, y) sets, held to the graph's range and rounded to whole Hz and dB.
 * The pass filters take the frequency only.
 * @param {EqTarget} target
 * @param {number} x
 * @param {number} y
 * @param {number} w
 * @param {number} h
 */
export function eqDragPatch(target, x, y, w, h) {
  const freq = roundHalfUp(Math.min(Math.max(mapXToFreq(x, w), lowestFreq), highestFreq));
  if (target.type !== 'band') return eqFilterPatch(target, { freq });
  const gain = roundHalfUp(Math.min(Math.max(mapYToEqDb(y, h), bottomDb), topDb));
  return eqFilterPatch(target, { freq, gain });
}

/**
 * The frequency of each pixel column, where the response curve is evaluated.
 * @param {number} w
 */
export function responseFrequencies(w) {
  const columns = Math.max(0, Math.ceil(w));
  const frequencies = new Float32Array(columns);
  for (let i = 0; i < columns; i++) frequencies[i] = mapXToFreq(i, w);
  return frequencies;
}

/**
 * The spectrum's bins that lie on the graph: from the first at or above 20 Hz to the last at or
 * below 20 kHz, each with its x. Bin i stands for i × sample rate / FFT size.
 * @param {number} sampleRate
 * @param {number} fftSize
 * @param {number} w
 * @returns {{first: number, xs: Float32Array<ArrayBuffer>}} xs[k] is the x of bin first + k
 */
export function spectrumBins(sampleRate, fftSize, w) {
  const binWidth = sampleRate / fftSize;
  const first = Math.ceil(lowestFreq / binWidth);
  const last = Math.min(Math.floor(highestFreq / binWidth), fftSize / 2 - 1);
  const xs = new Float32Array(Math.max(0, last - first + 1));
  for (let k = 0; k < xs.length; k++) xs[k] = mapFreqToX((first + k) * binWidth, w);
  return { first, xs };
}
