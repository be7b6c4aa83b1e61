// @ts-check
// The clip the host decoded, built on the page range by range: each range of samples is copied
// into the clip in a task of its own, so the page answers keys however long the clip is.
import { keepBlockSummary } from './block-summary.js';

/**
 * The host's answer to a decode: planar little-endian 32-bit float samples waiting at the host,
 * channel after channel, then each channel's block minima and block maxima.
 * @typedef {{
 *   channels: number, frames: number, sampleRate: number, summaryBlock: number, summaryBlocks: number,
 *   loudness: import('./loudness.js').ClipLoudness,
 *   read: (takeRange: (range: Uint8Array, byteOffset: number) => void) => Promise<void>,
 *   release: () => Promise<unknown>,
 * }} DecodedAnswer
 * @typedef {import('./block-summary.js').BlockSummary} BlockSummary
 */

/**
 * A stretch of the host's stream, counted in floats, and where its floats go.
 * @typedef {{start: number, length: number, write: (values: Float32Array<ArrayBuffer>, at: number) => void}} Segment
 */

/**
 * The stream's segments in order: every channel's samples, then every channel's minima and maxima.
 * @param {AudioBuffer} clip
 * @param {BlockSummary[]} summaries
 * @returns {Segment[]}
 */
function streamSegments(clip, summaries) {
  /** @type {Segment[]} */
  const segments = [];
  let start = 0;
  /** @param {number} length @param {Segment['write']} write */
  const add = (length, write) => {
    segments.push({ start, length, write });
    start += length;
  };
  for (let channel = 0; channel < clip.numberOfChannels; channel++) {
    add(clip.length, (values, at) => clip.copyToChannel(values, channel, at));
  }
  for (const { min, max } of summaries) {
    add(min.length, (values, at) => min.set(values, at));
    add(max.length, (values, at) => max.set(values, at));
  }
  return segments;
}

/**
 * Puts a range's floats where they belong; a range may cross from one segment into the next.
 * @param {Segment[]} segments
 * @param {Float32Array<ArrayBuffer>} values
 * @param {number} first the stream index of the range's first float
 */
function placeRange(segments, values, first) {
  const end = first + values.length;
  for (const segment of segments) {
    const from = Math.max(first, segment.start);
    const to = Math.min(end, segment.start + segment.length);
    if (from < to) segment.write(values.subarray(from - first, to - first), from - segment.start);
  }
}

/**
 * The range's bytes as floats, without a copy when they are aligned for it.
 * @param {Uint8Array} range
 */
function floatsOf(range) {
  const bytes = range.byteOffset % 4 === 0 ? range : range.slice();
  return new Float32Array(/** @type {ArrayBuffer} */ (bytes.buffer), bytes.byteOffset, bytes.byteLength / 4);
}

/**
 * Fetches the decoded samples into a new clip and keeps each channel's block summary with it.
 * Fulfilled with the clip, or null when `isAbandoned` turned true on the way: from then on no
 * range is copied.
 * @param {DecodedAnswer} decoded
 * @param {{isAbandoned: () => boolean, onTransferred: (fraction: number) => void}} watch
 * @returns {Promise<AudioBuffer | null>}
 */
export async function buildDecodedClip(decoded, { isAbandoned, onTransferred }) {
  const { channels, frames, sampleRate, summaryBlocks } = decoded;
  const clip = new AudioBuffer({ numberOfChannels: channels, length: frames, sampleRate });
  const summaries = Array.from({ length: channels }, () => ({ min: new Float32Array(summaryBlocks), max: new Float32Array(summaryBlocks) }));
  const segments = streamSegments(clip, summaries);
  const expectedBytes = 4 * channels * (frames + 2 * summaryBlocks);
  let takenBytes = 0;
  await decoded.read((range, byteOffset) => {
    if (isAbandoned()) return;
    placeRange(segments, floatsOf(range), byteOffset / 4);
    takenBytes += range.byteLength;
    onTransferred(takenBytes / expectedBytes);
  });
  if (isAbandoned()) return null;
  if (takenBytes !== expectedBytes) throw `the decoded clip arrived incomplete: ${takenBytes} of ${expectedBytes} bytes`;
  summaries.forEach((summary, channel) => keepBlockSummary(clip.getChannelData(channel), summary));
  return clip;
}
