// @ts-check
// A clip's block summary: the smallest and largest sample of every 256-sample block of a channel,
// as the host sends it with a decoded clip, or found by one scan for a clip made elsewhere.

/** Samples summarised by one entry of a block summary. */
export const BLOCK_SAMPLES = 256;

/** @typedef {{min: Float32Array, max: Float32Array}} BlockSummary */

/** @type {WeakMap<Float32Array, BlockSummary>} */
const summaries = new WeakMap();

/**
 * Keeps the summary that came with a channel's samples, so nobody scans them for it.
 * @param {Float32Array} samples
 * @param {BlockSummary} summary one entry per whole block of `samples`
 */
export function keepBlockSummary(samples, summary) {
  summaries.set(samples, summary);
}

/**
 * The extremes of every whole block of `samples`: the kept summary, else made by one scan and
 * kept from then on.
 * @param {Float32Array} samples
 * @returns {BlockSummary}
 */
export function blockSummary(samples) {
  let summary = summaries.get(samples);
  if (summary) return summary;
  const blocks = Math.floor(samples.length / BLOCK_SAMPLES);
  summary = { min: new Float32Array(blocks), max: new Float32Array(blocks) };
  for (let block = 0; block < blocks; block++) {
    let min = Infinity;
    let max = -Infinity;
    for (let i = block * BLOCK_SAMPLES, end = i + BLOCK_SAMPLES; i < end; i++) {
      const value = samples[i];
      if (value < min) min = value;
      if (value > max) max = value;
    }
    summary.min[block] = min;
    summary.max[block] = max;
  }
  summaries.set(samples, summary);
  return summary;
}
