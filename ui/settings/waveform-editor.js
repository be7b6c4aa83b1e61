// @ts-check
// The dialog's "Waveform & Region" section: the clip's waveform, zoomed and scrolled, its time
// ruler, and the region drawn by dragging and resized by its edges.
import { regionInForce } from '../../engine/region.js';
import { formatTime } from '../format.js';
import { fitCanvasToBox } from './canvas-box.js';
import { followDrags } from './pointer-drag.js';
import { rulerTicks } from './ruler-ticks.js';
import { columnExtremes, columnSpan } from './waveform-columns.js';
import { EMPTY_VIEW, edgeAt, steppedZoom, timeToX, waveformView, xToTime, zoomInRange } from './waveform-view.js';

/** @typedef {import('../../engine/sound-slot.js').SoundSlot} SoundSlot */
/** @typedef {import('./waveform-view.js').WaveformView} WaveformView */
/** @typedef {'create' | 'resizeStart' | 'resizeEnd'} DragMode */
/** @typedef {import('./dialog-editor.js').DialogEditor} DialogEditor */

/** A "create" drag shorter than this, in pixels, is a click: it removes the region. */
const SHORTEST_SELECTION = 3;
/** Resizing never leaves a region shorter than this, in seconds. */
const SHORTEST_REGION = 0.01;
/** The scroll slider holds the centre in thousandths. */
const SCROLL_STEPS = 1000;

const COLORS = {
  background: '#f8f9fa',
  frame: '#dee2e6',
  wave: '#212529',
  region: 'rgba(13, 110, 253, 0.25)',
  regionEdge: '#0d6efd',
  hoveredEdge: '#ffc107',
  pending: 'rgba(255, 193, 7, 0.25)',
  tick: '#adb5bd',
  tickLabel: '#6c757d',
  middle: '#0d6efd',
};

/**
 * @param {ParentNode} root
 * @param {string} id
 * @param {new () => Kind} kind
 * @template {HTMLElement} Kind
 * @returns {Kind}
 */
function find(root, id, kind) {
  const element = root.querySelector(`#${id}`);
  if (!(element instanceof kind)) throw new Error(`The dialog has no ${kind.name} #${id}`);
  return element;
}

/**
 * The background and columns of one view at one size, drawn once into a bitmap of the view's own
 * device size and kept until either changes: hovering and edge highlights copy it and draw over
 * it, touching no sample and rasterising no column again.
 * @typedef {{key: string, samples: Float32Array}} ColumnCache
 */

/** @implements {DialogEditor} */
export class WaveformEditor {
  /** @type {SoundSlot | null} */
  slot = null;
  zoom = 1;
  center = 0.5;
  /** @type {DragMode | null} */
  dragMode = null;
  dragStartX = 0;
  dragEndX = 0;
  /** Whether the pointer has left the press's column: a press that never did moves no edge. */
  #moved = false;
  /** @type {'start' | 'end' | null} */
  hoverEdge = null;
  /** @type {ColumnCache | null} */
  #columns = null;
  /** Where the kept columns are drawn; one for the editor's life, as a new one costs far more than a redraw. */
  #bitmap = document.createElement('canvas');
  /** @type {(() => void)[]} */
  #unsubscribes = [];

  /**
   * @param {HTMLElement} root the dialog
   * @param {AbortSignal} signal removes the section's listeners when aborted
   */
  constructor(root, signal) {
    this.canvas = find(root, 'waveform-canvas', HTMLCanvasElement);
    this.ruler = find(root, 'waveform-ruler', HTMLCanvasElement);
    this.scroll = find(root, 'waveform-scroll', HTMLInputElement);
    this.selectionLabel = find(root, 'waveform-selection-label', HTMLElement);
    const onClick = (/** @type {string} */ id, /** @type {() => void} */ action) => {
      find(root, id, HTMLButtonElement).addEventListener('click', action, { signal });
    };
    onClick('waveform-zoom-in', () => this.zoomBy('in'));
    onClick('waveform-zoom-out', () => this.zoomBy('out'));
    onClick('waveform-zoom-reset', () => this.resetZoom());
    onClick('btn-clear-selection', () => this.clearRegionForCurrentSlot());
    this.scroll.addEventListener('input', () => this.scrollTo(this.scroll.value), { signal });
    this.canvas.addEventListener('pointermove', (event) => this.#hover(event), { signal });
    this.canvas.addEventListener('pointerleave', () => this.#hoverOff(), { signal });
    const stopDrags = followDrags(this.canvas, {
      start: (at) => this.press(at.x - this.canvas.clientLeft),
      move: (at) => this.dragTo(at.x - this.canvas.clientLeft),
      end: (at) => this.endDrag(at.x - this.canvas.clientLeft),
    });
    signal.addEventListener('abort', stopDrags);
  }

  /** @param {SoundSlot} slot */
  show(slot) {
    this.release();
    this.slot = slot;
    this.zoom = zoomOrOne(slot.settings.waveformZoom);
    this.center = Number.isFinite(slot.settings.waveformZoomCenter) ? slot.settings.waveformZoomCenter : 0.5;
    this.dragMode = null;
    this.hoverEdge = null;
    const { events } = slot;
    this.#unsubscribes = [
      events.on('clip-loading', () => this.#showRegion()),
      events.on('clip-ready', () => this.#showClip()),
      events.on('clip-failed', () => this.#showClip()),
      events.on('clip-emptied', () => this.#showClip()),
      events.on('region', () => this.#showRegion()),
    ];
    this.updateWaveformSelectionLabel();
    this.drawWaveform();
    this.updateWaveformScrollUi();
  }

  redraw() {
    this.drawWaveform();
    this.updateWaveformScrollUi();
  }

  /** The waveform shows no play position: nothing moves from frame to frame. */
  drawFrame() {}

  release() {
    for (const unsubscribe of this.#unsubscribes) unsubscribe();
    this.#unsubscribes = [];
    this.slot = null;
  }

  #showClip() {
    this.updateWaveformSelectionLabel();
    this.drawWaveform();
    this.updateWaveformScrollUi();
  }

  #showRegion() {
    this.updateWaveformSelectionLabel();
    this.drawWaveform();
  }

  /** The dialog's slot's decoded clip, when it has one of some length. */
  #clip() {
    const buffer = this.slot?.buffer;
    return buffer && buffer.duration > 0 && Number.isFinite(buffer.duration) ? buffer : null;
  }

  /**
   * The stretch of the clip in view; brings the zoom and centre into range for good.
   * @returns {WaveformView}
   */
  getWaveformView() {
    const clip = this.#clip();
    if (!clip) return EMPTY_VIEW;
    ({ zoom: this.zoom, center: this.center } = zoomInRange({ zoom: this.zoom, center: this.center }));
    return waveformView(clip.duration, { zoom: this.zoom, center: this.center });
  }

  drawWaveform() {
    const { context, width, height } = fitCanvasToBox(this.canvas);
    // A hidden dialog's view has no size; it is drawn again once shown.
    if (!(width > 0 && height > 0)) return;
    const clip = this.#clip();
    const view = this.getWaveformView();
    if (!clip || !(view.length > 0)) {
      context.fillStyle = COLORS.background;
      context.fillRect(0, 0, width, height);
      context.strokeStyle = COLORS.frame;
      context.lineWidth = 1;
      context.strokeRect(0.5, 0.5, width - 1, height - 1);
      return;
    }
    context.drawImage(this.#columnsFor(clip, view, width, height), 0, 0, width, height);
    this.#drawRegion(context, view, width, height);
    if (this.dragMode === 'create' && this.dragStartX !== this.dragEndX) {
      context.fillStyle = COLORS.pending;
      context.fillRect(Math.min(this.dragStartX, this.dragEndX), 0, Math.abs(this.dragEndX - this.dragStartX), height);
    }
  }

  /**
   * One 1 px line per column from its largest to its smallest sample (+1 at the top, -1 at the
   * bottom), of the first channel only, and at least 1 px tall so that a column of one sample or of
   * silence still shows; made again only when the view or the size changed.
   * @param {AudioBuffer} clip
   * @param {WaveformView} view
   * @param {number} width
   * @param {number} height
   */
  #columnsFor(clip, view, width, height) {
    const samples = clip.getChannelData(0);
    const key = `${view.start}:${view.length}:${width}:${height}:${this.canvas.width}:${this.canvas.height}`;
    if (this.#columns?.key === key && this.#columns.samples === samples) return this.#bitmap;
    const extremes = columnExtremes(samples, columnSpan(samples.length, clip.sampleRate, view, width), width);
    const bitmap = this.#bitmap;
    if (bitmap.width !== this.canvas.width) bitmap.width = this.canvas.width;
    if (bitmap.height !== this.canvas.height) bitmap.height = this.canvas.height;
    const context = /** @type {CanvasRenderingContext2D} */ (bitmap.getContext('2d'));
    context.setTransform(bitmap.width / width, 0, 0, bitmap.height / height, 0, 0);
    context.fillStyle = COLORS.background;
    context.fillRect(0, 0, width, height);
    context.fillStyle = COLORS.wave;
    for (let x = 0; x < extremes.columns; x++) {
      const top = ((1 - extremes.max[x]) / 2) * height;
      const bottom = ((1 - extremes.min[x]) / 2) * height;
      context.fillRect(x, top, 1, Math.max(1, bottom - top));
    }
    this.#columns = { key, samples };
    return bitmap;
  }

  /**
   * The region where it lies in the view, with its borders at the clipped ends; the hovered
   * border in yellow.
   * @param {CanvasRenderingContext2D} context
   * @param {WaveformView} view
   * @param {number} width
   * @param {number} height
   */
  #drawRegion(context, view, width, height) {
    const region = this.slot && regionInForce(this.slot);
    if (!region) return;
    const from = Math.max(view.start, region.start);
    const to = Math.min(view.end, region.end);
    if (!(to > from)) return;
    const xFrom = timeToX(view, width, from);
    const xTo = timeToX(view, width, to);
    context.fillStyle = COLORS.region;
    context.fillRect(xFrom, 0, xTo - xFrom, height);
    context.lineWidth = 2;
    for (const [x, edge] of /** @type {const} */ ([[xFrom, 'start'], [xTo, 'end']])) {
      context.strokeStyle = this.hoverEdge === edge ? COLORS.hoveredEdge : COLORS.regionEdge;
      context.beginPath();
      context.moveTo(x + 0.5, 0);
      context.lineTo(x + 0.5, height);
      context.stroke();
    }
  }

  /** The scroll slider and the ruler, for the view as it is now. */
  updateWaveformScrollUi() {
    const clip = this.#clip();
    const { context, width, height } = fitCanvasToBox(this.ruler);
    context.clearRect(0, 0, width, height);
    if (!clip) {
      this.scroll.disabled = true;
      return;
    }
    const view = this.getWaveformView();
    this.scroll.disabled = view.length >= clip.duration;
    this.scroll.value = String(Math.round(this.center * SCROLL_STEPS));
    drawRuler(context, view, view.length || clip.duration, width, height);
  }

  updateWaveformSelectionLabel() {
    const region = this.#clip() && this.slot && regionInForce(this.slot);
    this.selectionLabel.textContent = region
      ? `${formatTime(region.start)} - ${formatTime(region.end)} (len ${formatTime(region.end - region.start)})`
      : 'None (full file)';
  }

  /**
   * The region edge at `x`, when the slot has a clip and a region.
   * @param {number} x
   */
  #edgeAt(x) {
    if (!this.#clip() || !this.slot) return null;
    return edgeAt(this.getWaveformView(), this.canvas.clientWidth, regionInForce(this.slot), x);
  }

  /**
   * A press on the view: on a region edge it resizes that edge, elsewhere it draws a new
   * selection. Without a clip nothing starts.
   * @param {number} x
   * @returns {boolean} whether a drag started
   */
  press(x) {
    if (!this.#clip()) return false;
    const edge = this.#edgeAt(x);
    this.dragMode = edge === 'start' ? 'resizeStart' : edge === 'end' ? 'resizeEnd' : 'create';
    this.dragStartX = x;
    this.dragEndX = x;
    this.#moved = false;
    this.drawWaveform();
    return true;
  }

  /** @param {PointerEvent} event */
  #hover(event) {
    const x = event.clientX - this.canvas.getBoundingClientRect().left - this.canvas.clientLeft;
    this.hoverEdge = this.#edgeAt(x);
    this.canvas.style.cursor = this.hoverEdge ? 'ew-resize' : 'crosshair';
    // During a drag the window's movement handler draws, once for both.
    if (!this.dragMode) this.drawWaveform();
  }

  /** A highlight stays only while the pointer is over the view. */
  #hoverOff() {
    if (!this.hoverEdge) return;
    this.hoverEdge = null;
    this.drawWaveform();
  }

  /**
   * One step of a drag, with `x` anywhere in the window: the selection follows it, or the
   * grabbed edge moves to its time within the view, keeping the region at least 0.01 s long.
   * Nothing moves before the pointer leaves the press's column, so an edge grabbed a few pixels
   * off does not jump to the pointer on a plain click.
   * @param {number} x
   */
  dragTo(x) {
    this.#moved ||= x !== this.dragStartX;
    if (!this.#moved) return;
    const clip = this.#clip();
    const view = this.getWaveformView();
    const width = this.canvas.clientWidth;
    const slot = this.slot;
    if (!clip || !slot || !(width > 0) || !(view.length > 0)) return;
    if (this.dragMode === 'create') {
      this.dragEndX = x;
      this.drawWaveform();
      return;
    }
    const t = Math.min(clip.duration, Math.max(0, xToTime(view, width, x)));
    if (this.dragMode === 'resizeStart') {
      const end = slot.regionEnd;
      slot.setRegion(typeof end === 'number' ? Math.max(0, Math.min(t, end - SHORTEST_REGION)) : t, end);
    } else if (this.dragMode === 'resizeEnd') {
      const start = slot.regionStart;
      slot.setRegion(start, typeof start === 'number' ? Math.min(clip.duration, Math.max(t, start + SHORTEST_REGION)) : t);
    }
  }

  /**
   * The release that ends a drag, wherever it happens, counting as the drag's last step once
   * the pointer has moved; a playing slot restarts on the new region.
   * @param {number} x
   */
  endDrag(x) {
    this.dragTo(x);
    const mode = this.dragMode;
    this.dragMode = null;
    if (mode === 'create') this.applyWaveformSelectionFromDrag();
    else this.drawWaveform();
    if (this.slot?.activeSource) this.slot.play();
  }

  /** A finished selection becomes the region; one under 3 px wide removes it. */
  applyWaveformSelectionFromDrag() {
    const clip = this.#clip();
    const view = this.getWaveformView();
    const width = this.canvas.clientWidth;
    if (!clip || !this.slot || !(width > 0) || !(view.length > 0)) return;
    const x1 = Math.min(this.dragStartX, this.dragEndX);
    const x2 = Math.max(this.dragStartX, this.dragEndX);
    if (x2 - x1 < SHORTEST_SELECTION) this.slot.setRegion(null, null);
    else this.slot.setRegion(xToTime(view, width, x1), xToTime(view, width, x2));
  }

  /** Removes the region; a sound that plays runs on to the end of the old one. */
  clearRegionForCurrentSlot() {
    this.slot?.setRegion(null, null);
  }

  /**
   * Doubles or halves the zoom around the region's middle when there is a region.
   * @param {'in' | 'out'} direction
   */
  zoomBy(direction) {
    const clip = this.#clip();
    if (!clip || !this.slot) return;
    const region = regionInForce(this.slot);
    if (region) this.center = (region.start + region.end) / 2 / clip.duration;
    this.zoom = steppedZoom(this.zoom, direction);
    this.#viewChanged();
  }

  /** The whole clip again, with or without one. */
  resetZoom() {
    this.zoom = 1;
    this.center = 0.5;
    this.#viewChanged();
  }

  /**
   * @param {string} position the slider's value, thousandths of the clip
   */
  scrollTo(position) {
    if (!this.#clip()) return;
    this.center = Math.min(1, Math.max(0, (Number.parseInt(position, 10) || 0) / SCROLL_STEPS));
    this.#viewChanged();
  }

  /** Draws the new view and keeps it in the slot's settings, corrected as the view computation left it. */
  #viewChanged() {
    this.drawWaveform();
    this.updateWaveformScrollUi();
    this.slot?.updateSettings({ waveformZoom: this.zoom, waveformZoomCenter: this.center });
  }
}

/**
 * A stored zoom as the editor starts from it: a finite number of at least 1, else 1.
 * @param {number} zoom
 */
function zoomOrOne(zoom) {
  return Number.isFinite(zoom) && zoom >= 1 ? zoom : 1;
}

/**
 * The time ruler: ticks rising from the bottom edge (majors short and labelled with their
 * whole seconds) and a line at the view's middle.
 * @param {CanvasRenderingContext2D} context
 * @param {WaveformView} view
 * @param {number} length the length the ticks are spaced for
 * @param {number} width
 * @param {number} height
 */
function drawRuler(context, view, length, width, height) {
  context.fillStyle = COLORS.background;
  context.fillRect(0, 0, width, height);
  context.fillStyle = COLORS.frame;
  context.fillRect(0, height - 1, width, 1);
  context.font = "9px 'JetBrains Mono', monospace";
  for (const tick of rulerTicks(view, length, width)) {
    const x = Math.floor(tick.x);
    context.fillStyle = COLORS.tick;
    const tall = tick.major ? 2 : 6;
    context.fillRect(x, height - tall, 1, tall);
    if (tick.major) {
      context.fillStyle = COLORS.tickLabel;
      context.fillText(formatTime(tick.t), tick.x + 2, 9);
    }
  }
  context.fillStyle = COLORS.middle;
  context.fillRect(Math.floor(width / 2), 0, 1, height);
}
