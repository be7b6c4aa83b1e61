// @ts-check
// The compressor graph's geometry: levels to pixels and back, the static curve, the knee handle and
// its label, and the threshold a drag sets. Both axes run from -100 dB to 0 dB.
import { formatDecibels } from '../format.js';

/** @typedef {import('../../engine/settings.js').SlotSettings['compressor']} CompressorSettings */

const floorDb = -100;
const spanDb = 100;

/** The levels of the grid lines; 0 and -100 dB lie on the graph's edges. */
export const compressorGridLevels = [0, -20, -40, -60, -80, -100];

/**
 * @param {number} db
 * @param {number} w the graph's width in pixels
 */
export function mapDbToX(db, w) {
  return ((db - floorDb) / spanDb) * w;
}

/**
 * 0 dB at the top, -100 dB at the bottom.
 * @param {number} db
 * @param {number} h the graph's height in pixels
 */
export function mapDbToY(db, h) {
  return h - ((db - floorDb) / spanDb) * h;
}

/**
 * @param {number} x
 * @param {number} w
 */
export function mapXToDb(x, w) {
  // Multiplied first, so a position that stands for a half dB gives exactly that half.
  return (x * spanDb) / w + floorDb;
}

/**
 * The static curve with a hard knee, whatever knee the engine applies: the level out for a level
 * in, output gain included.
 * @param {number} input dB
 * @param {Pick<CompressorSettings, 'threshold' | 'ratio' | 'outGain'>} compressor
 */
export function compressedLevel(input, { threshold, ratio, outGain }) {
  const output = input <= threshold ? input : threshold + (input - threshold) / ratio;
  return output + outGain;
}

/**
 * One point of the curve per pixel column, from column 0 to the last whole one.
 * @param {Pick<CompressorSettings, 'threshold' | 'ratio' | 'outGain'>} compressor
 * @param {number} w
 * @param {number} h
 * @returns {{x: number, y: number}[]}
 */
export function compressionCurvePoints(compressor, w, h) {
  const points = [];
  for (let x = 0; x <= w - 1; x++) points.push({ x, y: mapDbToY(compressedLevel(mapXToDb(x, w), compressor), h) });
  return points;
}

/**
 * The knee handle sits at the threshold, lifted by the output gain.
 * @param {Pick<CompressorSettings, 'threshold' | 'outGain'>} compressor
 * @param {number} w
 * @param {number} h
 */
export function kneeHandle({ threshold, outGain }, w, h) {
  return { x: mapDbToX(threshold, w), y: mapDbToY(threshold + outGain, h) };
}

/**
 * The handle's label shows the live reduction while the compressor audibly acts, else the threshold.
 * @param {number} reduction dB, 0 or below
 * @param {number} threshold dB
 */
export function kneeLabel(reduction, threshold) {
  return reduction < -0.1 ? formatDecibels(reduction) : `${threshold} dB`;
}

/**
 * The threshold a pointer at `x` sets: within -100..0 dB and whole, a half rounding upward
 * (-24.5 gives -24). A plain 0, never -0, at the top.
 * @param {number} x
 * @param {number} w
 */
export function thresholdAt(x, w) {
  const level = Math.min(Math.max(mapXToDb(x, w), floorDb), 0);
  return Math.round(level) + 0;
}
