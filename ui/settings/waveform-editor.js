// @ts-check
// The dialog's "Waveform & Region" section: the clip's waveform, zoomed and scrolled, its time
// ruler, and the region drawn by dragging and resized by its edges. It wires the controls to the
// rules of the view and the drag, and draws what they answer.
import { regionInForce } from '../../engine/region.js';
import { formatTime } from '../format.js';
import { fitCanvasToBox } from './canvas-box.js';
import { dialogElement } from './dialog-element.js';
import { SectionLifetimes } from './dialog-section.js';
import { followDrags } from './pointer-drag.js';
import { dragModeAt, resizedRegion, selectedRegion } from './region-drag.js';
import { WaveColumns, drawEmptyView, drawPendingSelection, drawRegion, drawRuler } from './waveform-drawing.js';
import {
  EMPTY_VIEW, SCROLL_STEPS, centerAtScroll, edgeAt, storedZoomState, waveformView, xToTime, zoomInRange, zoomedBy,
} from './waveform-view.js';

/** @typedef {import('../../engine/sound-slot.js').SoundSlot} SoundSlot */
/** @typedef {import('./waveform-view.js').WaveformView} WaveformView */
/** @typedef {import('./region-drag.js').DragMode} DragMode */
/** @typedef {import('./dialog-section.js').DialogSection} DialogSection */
/**
 * A drag under way: where it was pressed, where the pointer is, and whether it has left the
 * press's column, since a press that never did moves no edge.
 * @typedef {{mode: DragMode, fromX: number, toX: number, moved: boolean}} Drag
 */

/** @implements {DialogSection} */
export class WaveformEditor extends SectionLifetimes {
  /** @type {SoundSlot | null} */
  #slot = null;
  #zoom = 1;
  #center = 0.5;
  /** @type {Drag | null} */
  #drag = null;
  /** @type {'start' | 'end' | null} */
  #hoveredEdge = null;
  #columns = new WaveColumns();

  /** @param {HTMLElement} root the dialog */
  constructor(root) {
    super();
    this.canvas = dialogElement(root, 'waveform-canvas', HTMLCanvasElement);
    this.ruler = dialogElement(root, 'waveform-ruler', HTMLCanvasElement);
    this.scroll = dialogElement(root, 'waveform-scroll', HTMLInputElement);
    this.selectionLabel = dialogElement(root, 'waveform-selection-label', HTMLElement);
    this.#wire(root);
  }

  /** @param {HTMLElement} root */
  #wire(root) {
    const signal = this.sectionSignal;
    const onClick = (/** @type {string} */ id, /** @type {() => void} */ action) => {
      dialogElement(root, id, HTMLButtonElement).addEventListener('click', action, { signal });
    };
    onClick('waveform-zoom-in', () => this.#zoomBy('in'));
    onClick('waveform-zoom-out', () => this.#zoomBy('out'));
    onClick('waveform-zoom-reset', () => this.#viewChanged({ zoom: 1, center: 0.5 }));
    // A sound that plays runs on to the end of the old region.
    onClick('btn-clear-selection', () => this.#slot?.setRegion(null, null));
    this.scroll.addEventListener('input', () => this.#scrollTo(this.scroll.value), { signal });
    this.canvas.addEventListener('pointermove', (event) => this.#hover(event), { signal });
    this.canvas.addEventListener('pointerleave', () => this.#hoverOff(), { signal });
    followDrags(this.canvas, {
      start: (at) => this.#press(at.x - this.canvas.clientLeft),
      move: (at) => this.#dragTo(at.x - this.canvas.clientLeft),
      end: (at) => this.#endDrag(at.x - this.canvas.clientLeft),
    }, { signal });
  }

  /** The zoom in force for the slot shown. */
  get zoom() {
    return this.#zoom;
  }

  /** The view's middle, as a fraction of the clip. */
  get center() {
    return this.#center;
  }

  /** @param {SoundSlot} slot */
  show(slot) {
    this.release();
    this.#slot = slot;
    ({ zoom: this.#zoom, center: this.#center } = storedZoomState(slot.settings));
    this.#drag = null;
    this.#hoveredEdge = null;
    const { events } = slot;
    const signal = this.slotSignal;
    events.on('clip-loading', () => this.#showRegion(), { signal });
    for (const event of /** @type {const} */ (['clip-ready', 'clip-failed', 'clip-emptied'])) {
      events.on(event, () => this.redraw(), { signal });
    }
    events.on('region', () => this.#showRegion(), { signal });
    this.redraw();
  }

  /** The view, its label, slider and ruler, as the slot is now. */
  redraw() {
    this.#showSelectionLabel();
    this.#draw();
    this.#showScroll();
  }

  /** The waveform shows no play position: nothing moves from frame to frame. */
  drawFrame() {}

  /** A closed dialog's view and buttons change no slot. */
  release() {
    super.release();
    this.#slot = null;
  }

  #showRegion() {
    this.#showSelectionLabel();
    this.#draw();
  }

  /** The dialog's slot's decoded clip, when it has one of some length. */
  #clip() {
    const buffer = this.#slot?.buffer;
    return buffer && buffer.duration > 0 && Number.isFinite(buffer.duration) ? buffer : null;
  }

  /** The region in force on the slot shown, when it has a clip. */
  #region() {
    return this.#clip() && this.#slot ? regionInForce(this.#slot) : null;
  }

  /**
   * The stretch of the clip in view; brings the zoom and centre into range for good.
   * @returns {WaveformView}
   */
  #view() {
    const clip = this.#clip();
    if (!clip) return EMPTY_VIEW;
    ({ zoom: this.#zoom, center: this.#center } = zoomInRange({ zoom: this.#zoom, center: this.#center }));
    return waveformView(clip.duration, { zoom: this.#zoom, center: this.#center });
  }

  #draw() {
    const { context, width, height } = fitCanvasToBox(this.canvas);
    // A hidden dialog's view has no size; it is drawn again once shown.
    if (!(width > 0 && height > 0)) return;
    const clip = this.#clip();
    const view = this.#view();
    if (!clip || !(view.length > 0)) {
      drawEmptyView(context, width, height);
      return;
    }
    this.#columns.draw(context, clip, view, width, height);
    const region = this.#region();
    if (region) drawRegion(context, view, width, height, region, this.#hoveredEdge);
    const drag = this.#drag;
    if (drag?.mode === 'create' && drag.fromX !== drag.toX) drawPendingSelection(context, drag.fromX, drag.toX, height);
  }

  /** The scroll slider and the ruler, for the view as it is now. */
  #showScroll() {
    const clip = this.#clip();
    const { context, width, height } = fitCanvasToBox(this.ruler);
    context.clearRect(0, 0, width, height);
    if (!clip) {
      this.scroll.disabled = true;
      return;
    }
    const view = this.#view();
    this.scroll.disabled = view.length >= clip.duration;
    this.scroll.value = String(Math.round(this.#center * SCROLL_STEPS));
    drawRuler(context, view, view.length || clip.duration, width, height);
  }

  #showSelectionLabel() {
    const region = this.#region();
    this.selectionLabel.textContent = region
      ? `${formatTime(region.start)} - ${formatTime(region.end)} (len ${formatTime(region.end - region.start)})`
      : 'None (full file)';
  }

  /**
   * The region edge at `x`, when the slot has a clip and a region.
   * @param {number} x
   */
  #edgeAt(x) {
    return edgeAt(this.#view(), this.canvas.clientWidth, this.#region(), x);
  }

  /**
   * A press on the view starts a drag, unless there is no clip.
   * @param {number} x
   * @returns {boolean} whether a drag started
   */
  #press(x) {
    if (!this.#clip()) return false;
    this.#drag = { mode: dragModeAt(this.#edgeAt(x)), fromX: x, toX: x, moved: false };
    this.#draw();
    return true;
  }

  /** @param {PointerEvent} event */
  #hover(event) {
    const x = event.clientX - this.canvas.getBoundingClientRect().left - this.canvas.clientLeft;
    this.#hoveredEdge = this.#edgeAt(x);
    this.canvas.style.cursor = this.#hoveredEdge ? 'ew-resize' : 'crosshair';
    // During a drag the window's movement handler draws, once for both.
    if (!this.#drag) this.#draw();
  }

  /** A highlight stays only while the pointer is over the view. */
  #hoverOff() {
    if (!this.#hoveredEdge) return;
    this.#hoveredEdge = null;
    this.#draw();
  }

  /**
   * One step of a drag, with `x` anywhere in the window: the selection follows it, or the
   * grabbed edge moves to its time within the view. Nothing moves before the pointer leaves the
   * press's column, so an edge grabbed a few pixels off does not jump to the pointer on a plain
   * click.
   * @param {number} x
   */
  #dragTo(x) {
    const drag = this.#drag;
    if (!drag) return;
    drag.moved ||= x !== drag.fromX;
    if (!drag.moved) return;
    const clip = this.#clip();
    const view = this.#view();
    const width = this.canvas.clientWidth;
    const slot = this.#slot;
    if (!clip || !slot || !(width > 0) || !(view.length > 0)) return;
    if (drag.mode === 'create') {
      drag.toX = x;
      this.#draw();
      return;
    }
    const { start, end } = resizedRegion(drag.mode, { start: slot.regionStart, end: slot.regionEnd }, xToTime(view, width, x), clip.duration);
    slot.setRegion(start, end);
  }

  /**
   * The release that ends a drag, wherever it happens, counting as the drag's last step once
   * the pointer has moved; a playing slot restarts on the new region.
   * @param {number} x
   */
  #endDrag(x) {
    this.#dragTo(x);
    const drag = this.#drag;
    this.#drag = null;
    if (drag?.mode === 'create') this.#applySelection(drag);
    else this.#draw();
    if (this.#slot?.activeSource) this.#slot.play();
  }

  /**
   * A finished selection becomes the region; one under 3 px wide removes it.
   * @param {Drag} drag
   */
  #applySelection({ fromX, toX }) {
    const view = this.#view();
    const width = this.canvas.clientWidth;
    if (!this.#clip() || !this.#slot || !(width > 0) || !(view.length > 0)) return;
    const region = selectedRegion(view, width, fromX, toX);
    this.#slot.setRegion(region?.start ?? null, region?.end ?? null);
  }

  /**
   * Doubles or halves the zoom, around the region's middle when there is a region.
   * @param {'in' | 'out'} direction
   */
  #zoomBy(direction) {
    const clip = this.#clip();
    if (!clip || !this.#slot) return;
    this.#viewChanged(zoomedBy({ zoom: this.#zoom, center: this.#center }, direction, regionInForce(this.#slot), clip.duration));
  }

  /** @param {string} position the slider's value, thousandths of the clip */
  #scrollTo(position) {
    if (!this.#clip()) return;
    this.#viewChanged({ zoom: this.#zoom, center: centerAtScroll(position) });
  }

  /**
   * Draws the new view and keeps it in the slot's settings, corrected as the view computation left it.
   * @param {import('./waveform-view.js').ZoomState} state
   */
  #viewChanged({ zoom, center }) {
    this.#zoom = zoom;
    this.#center = center;
    this.#draw();
    this.#showScroll();
    this.#slot?.updateSettings({ waveformZoom: this.#zoom, waveformZoomCenter: this.#center });
  }
}
