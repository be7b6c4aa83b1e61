// @ts-check
// What a drag on the waveform does to the region: a press on an edge resizes it, elsewhere it
// draws a new selection. Pure functions of plain numbers.
import { xToTime } from './waveform-view.js';

/** @typedef {import('./waveform-view.js').WaveformView} WaveformView */
/** @typedef {'create' | 'resizeStart' | 'resizeEnd'} DragMode */
/** @typedef {{start: number | null, end: number | null}} StoredRegion The slot's region ends as it holds them. */

/** A selection narrower than this, in pixels, is a click: it removes the region. */
export const SHORTEST_SELECTION = 3;
/** Resizing never leaves a region shorter than this, in seconds. */
export const SHORTEST_REGION = 0.01;

/**
 * The drag a press starts on the region edge it hit, or on none.
 * @param {'start' | 'end' | null} edge
 * @returns {DragMode}
 */
export function dragModeAt(edge) {
  if (edge === 'start') return 'resizeStart';
  if (edge === 'end') return 'resizeEnd';
  return 'create';
}

/**
 * The region once the grabbed edge is dragged to time `t`: the edge goes to `t` held within the
 * clip, but never closer than 0.01 s to the other edge, which stays where it is.
 * @param {'resizeStart' | 'resizeEnd'} mode
 * @param {StoredRegion} region
 * @param {number} t
 * @param {number} duration the clip's length in seconds
 * @returns {StoredRegion}
 */
export function resizedRegion(mode, { start, end }, t, duration) {
  const at = Math.min(duration, Math.max(0, t));
  if (mode === 'resizeStart') {
    return { start: typeof end === 'number' ? Math.max(0, Math.min(at, end - SHORTEST_REGION)) : at, end };
  }
  return { start, end: typeof start === 'number' ? Math.min(duration, Math.max(at, start + SHORTEST_REGION)) : at };
}

/**
 * The region a finished selection from `fromX` to `toX` stands for, in either order; null for one
 * under 3 px wide, which removes the region.
 * @param {WaveformView} view
 * @param {number} width
 * @param {number} fromX
 * @param {number} toX
 * @returns {{start: number, end: number} | null}
 */
export function selectedRegion(view, width, fromX, toX) {
  const left = Math.min(fromX, toX);
  const right = Math.max(fromX, toX);
  if (right - left < SHORTEST_SELECTION) return null;
  return { start: xToTime(view, width, left), end: xToTime(view, width, right) };
}
