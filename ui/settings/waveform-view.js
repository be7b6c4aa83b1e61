// @ts-check
// The waveform editor's geometry: which stretch of the clip the view shows, how zoom and scroll
// move it, where a time lies in it, and which region edge a pointer is on. Pure functions of
// plain numbers.
import { settingOrDefault } from '../../engine/settings-schema.js';

export const MAX_ZOOM = 512;
/** The scroll slider holds the centre in thousandths. */
export const SCROLL_STEPS = 1000;
/** A pointer this close to a region edge, or closer, grabs it. */
export const EDGE_GRAB_DISTANCE = 10;

/** @typedef {{start: number, end: number, length: number}} WaveformView Seconds of clip time. */
/** @typedef {{zoom: number, center: number}} ZoomState */

/** The view of a slot without a usable clip. */
export const EMPTY_VIEW = Object.freeze({ start: 0, end: 0, length: 0 });

/**
 * The zoom within 1..512 and the centre within 0..1; what is not a finite number falls back to
 * the whole clip seen from its middle.
 * @param {ZoomState} state
 * @returns {ZoomState}
 */
export function zoomInRange({ zoom, center }) {
  const zoomOk = Number.isFinite(zoom) && zoom >= 1 ? Math.min(zoom, MAX_ZOOM) : 1;
  const centerOk = Number.isFinite(center) ? Math.min(1, Math.max(0, center)) : 0.5;
  return { zoom: zoomOk, center: centerOk };
}

/**
 * The stretch of a clip of `duration` seconds that the view shows: `duration / zoom` long around
 * the centre, shifted to stay inside the clip. Expects a zoom and centre already in range.
 * @param {number} duration
 * @param {ZoomState} state
 * @returns {WaveformView}
 */
export function waveformView(duration, { zoom, center }) {
  if (!(duration > 0) || !Number.isFinite(duration)) return EMPTY_VIEW;
  const visible = duration / zoom;
  let start = Math.max(0, center * duration - visible / 2);
  let end = start + visible;
  if (end > duration) {
    end = duration;
    start = Math.max(0, end - visible);
  }
  if (end < start) end = start;
  return { start, end, length: end - start };
}

/**
 * Where time `t` lies in a view `width` pixels wide; not limited to the view.
 * @param {WaveformView} view
 * @param {number} width
 * @param {number} t
 */
export function timeToX(view, width, t) {
  return ((t - view.start) / view.length) * width;
}

/**
 * The time a pointer at `x` stands for, held to the view's edges.
 * @param {WaveformView} view
 * @param {number} width
 * @param {number} x
 */
export function xToTime(view, width, x) {
  return view.start + Math.min(1, Math.max(0, x / width)) * view.length;
}

/**
 * The region edge a pointer at `x` is on: within the grab distance, the start edge first, so a
 * short region can still be grabbed by its start.
 * @param {WaveformView} view
 * @param {number} width
 * @param {{start: number, end: number} | null} region
 * @param {number} x
 * @returns {'start' | 'end' | null}
 */
export function edgeAt(view, width, region, x) {
  if (!region || !(width > 0) || !(view.length > 0)) return null;
  if (Math.abs(x - timeToX(view, width, region.start)) <= EDGE_GRAB_DISTANCE) return 'start';
  if (Math.abs(x - timeToX(view, width, region.end)) <= EDGE_GRAB_DISTANCE) return 'end';
  return null;
}

/**
 * The zoom's next step: doubled or halved, never past 1..512.
 * @param {number} zoom
 * @param {'in' | 'out'} direction
 */
export function steppedZoom(zoom, direction) {
  return direction === 'in' ? Math.min(MAX_ZOOM, zoom * 2) : Math.max(1, zoom / 2);
}

/**
 * The zoom and centre after a zoom step: the zoom doubled or halved, the centre moved to the
 * region's middle when there is a region.
 * @param {ZoomState} state
 * @param {'in' | 'out'} direction
 * @param {{start: number, end: number} | null} region
 * @param {number} duration the clip's length in seconds
 * @returns {ZoomState}
 */
export function zoomedBy({ zoom, center }, direction, region, duration) {
  return {
    zoom: steppedZoom(zoom, direction),
    center: region ? (region.start + region.end) / 2 / duration : center,
  };
}

/**
 * The centre the scroll slider's value stands for: thousandths of the clip within 0..1, an
 * unreadable value giving 0.
 * @param {string} position
 */
export function centerAtScroll(position) {
  return Math.min(1, Math.max(0, (Number.parseInt(position, 10) || 0) / SCROLL_STEPS));
}

/**
 * The zoom and centre a slot's settings store, as the editor starts from them: either one the
 * record cannot hold as its default.
 * @param {{waveformZoom: number, waveformZoomCenter: number}} settings
 * @returns {ZoomState}
 */
export function storedZoomState({ waveformZoom, waveformZoomCenter }) {
  return {
    zoom: /** @type {number} */ (settingOrDefault(['waveformZoom'], waveformZoom)),
    center: /** @type {number} */ (settingOrDefault(['waveformZoomCenter'], waveformZoomCenter)),
  };
}
