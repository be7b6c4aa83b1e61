// @ts-check
// The waveform's pixel columns: the smallest and largest sample each column covers, found through
// the clip's block summary so that a long clip is not scanned sample by sample.
import { BLOCK_SAMPLES, blockSummary } from '../../engine/block-summary.js';

/**
 * The extremes of samples `from` up to `to` (excluded): whole blocks from the summary, the
 * samples before the first and after the last whole block one by one. Exactly what a scan finds.
 * @param {Float32Array} samples
 * @param {import('../../engine/block-summary.js').BlockSummary} summary
 * @param {number} from
 * @param {number} to
 * @returns {[number, number]}
 */
function rangeExtremes(samples, summary, from, to) {
  let min = Infinity;
  let max = -Infinity;
  let i = from;
  const firstBlock = Math.ceil(from / BLOCK_SAMPLES);
  const endBlock = Math.floor(to / BLOCK_SAMPLES);
  if (endBlock > firstBlock) {
    for (; i < firstBlock * BLOCK_SAMPLES; i++) {
      if (samples[i] < min) min = samples[i];
      if (samples[i] > max) max = samples[i];
    }
    for (let block = firstBlock; block < endBlock; block++) {
      if (summary.min[block] < min) min = summary.min[block];
      if (summary.max[block] > max) max = summary.max[block];
    }
    i = endBlock * BLOCK_SAMPLES;
  }
  for (; i < to; i++) {
    if (samples[i] < min) min = samples[i];
    if (samples[i] > max) max = samples[i];
  }
  return [min, max];
}

/**
 * Which samples the view's columns cover: from the view's first sample, the same whole number of
 * samples per column (at least one), never past the view's end or the clip's last sample.
 * @param {number} sampleCount
 * @param {number} rate samples per second
 * @param {{start: number, length: number}} view seconds
 * @param {number} width columns
 */
export function columnSpan(sampleCount, rate, view, width) {
  const startSample = Math.max(0, Math.floor(view.start * rate));
  const visibleSamples = Math.max(1, Math.min(sampleCount - startSample, Math.floor(view.length * rate)));
  const samplesPerColumn = Math.max(1, Math.floor(visibleSamples / width));
  return { startSample, visibleSamples, samplesPerColumn };
}

/**
 * The smallest and largest sample of each column, for the first `columns` columns; the columns
 * after them cover no sample and show nothing.
 * @param {Float32Array} samples
 * @param {{startSample: number, visibleSamples: number, samplesPerColumn: number}} span
 * @param {number} width
 * @returns {{min: Float32Array, max: Float32Array, columns: number}}
 */
export function columnExtremes(samples, span, width) {
  const { startSample, visibleSamples, samplesPerColumn } = span;
  const summary = blockSummary(samples);
  const endSample = Math.min(startSample + visibleSamples, samples.length);
  const min = new Float32Array(width);
  const max = new Float32Array(width);
  let columns = 0;
  for (let x = 0; x < width; x++) {
    const from = startSample + x * samplesPerColumn;
    if (from >= endSample) break;
    [min[x], max[x]] = rangeExtremes(samples, summary, from, Math.min(from + samplesPerColumn, endSample));
    columns = x + 1;
  }
  return { min, max, columns };
}
