// @ts-check
// The dialog's equalizer section: its switch, the graph of the live spectrum and the filters'
// combined response with a handle per filter to drag, and the six band cards.
import { eqResponse } from '../../engine/filter-response.js';
import { buildEqCards, cardEditPatch, editEventOf, refillRefusedField, showEqValues } from './eq-band-cards.js';
import { dialogElement } from './dialog-element.js';
import { SectionLifetimes } from './dialog-section.js';
import {
  eqDragPatch, eqGridFrequencies, eqGridLevels, eqHandles, mapEqDbToY, mapFreqToX, pickEqTarget, responseFrequencies, spectrumBins,
} from './eq-geometry.js';
import { GraphCanvas } from './graph-canvas.js';
import { drawHandle, graphColors, graphFont, pathThrough, strokeCurve, strokeGrid } from './graph-drawing.js';
import { followDrags } from './pointer-drag.js';

/** @typedef {import('../../engine/sound-slot.js').SoundSlot} SoundSlot */
/** @typedef {import('../../engine/settings.js').SettingsPatch} SettingsPatch */
/** @typedef {import('./eq-geometry.js').EqTarget} EqTarget */
/** @typedef {import('./dialog-section.js').DialogSection} DialogSection */

const handleRadius = 5;
const spectrumFill = 'rgba(65, 1, 139, 0.16)';

/**
 * The chain's response as the engine computes it for its filters' present values, one point per
 * pixel column; columns where the magnitude is 0 (a level that is not finite) are left out.
 * @param {SoundSlot} slot
 * @param {number} w
 * @param {number} h
 */
function responsePath(slot, w, h) {
  const magnitude = eqResponse(slot, responseFrequencies(w));
  const points = [];
  for (let i = 0; i < magnitude.length; i++) {
    const level = 20 * Math.log10(magnitude[i]);
    if (Number.isFinite(level)) points.push({ x: i, y: mapEqDbToY(level, h) });
  }
  return pathThrough(points);
}

/** @implements {DialogSection} */
export class EqEditor extends SectionLifetimes {
  /** @type {SoundSlot | null} */
  #slot = null;
  /** The response for the record and size it was computed for; computed again only when one changes. */
  #response = { key: '', path: new Path2D() };
  /** Where the spectrum's bins stand on the graph, for the sample rate, FFT size and width. */
  #bins = { key: '', first: 0, xs: new Float32Array() };
  /** The spectrum last read and the one before it, so an unchanged one is noticed. */
  #spectrum = new Uint8Array();
  #previousSpectrum = new Uint8Array();
  /** While a card's own edit is applied, the cards already show it and are not refilled. */
  #editingInCard = false;
  isDraggingEq = false;
  /** @type {EqTarget | null} */
  eqDragTarget = null;
  #graph;

  /** @param {HTMLElement} root the dialog */
  constructor(root) {
    super();
    this.toggle = dialogElement(root, 'modal-eq-toggle', HTMLInputElement);
    this.canvas = dialogElement(root, 'eq-canvas', HTMLCanvasElement);
    this.container = dialogElement(root, 'eq-controls-container', HTMLElement);
    this.#graph = new GraphCanvas(this.canvas, () => this.redraw(), { signal: this.sectionSignal });
    buildEqCards(this.container);
    this.#wire();
  }

  #wire() {
    const signal = this.sectionSignal;
    followDrags(this.canvas, {
      start: (at) => this.#startDrag(this.#inGraph(at)),
      move: (at) => {
        const { x, y } = this.#inGraph(at);
        this.handleEqDrag(x, y);
      },
      end: () => this.#endDrag(),
    }, { signal });
    this.toggle.addEventListener('change', () => this.#slot?.toggleEq(this.toggle.checked), { signal });
    for (const type of ['input', 'change']) {
      this.container.addEventListener(type, (event) => {
        if (editEventOf(event.target) === type) this.#applyCardEdit(event.target);
      }, { signal });
    }
    this.container.addEventListener('focusout', (event) => {
      if (this.#slot) refillRefusedField(event.target, this.#slot.settings.eq);
    }, { signal });
  }

  /**
   * Positions from the pointer helper count from the canvas's border; the graph starts inside it.
   * @param {{x: number, y: number}} at
   */
  #inGraph({ x, y }) {
    return { x: x - this.canvas.clientLeft, y: y - this.canvas.clientTop };
  }

  /** @param {EventTarget | null} field */
  #applyCardEdit(field) {
    const patch = cardEditPatch(field);
    if (!this.#slot || !patch) return;
    this.#editingInCard = true;
    try {
      this.#slot.updateSettings(patch);
    } finally {
      this.#editingInCard = false;
    }
  }

  /**
   * Fills the switch and the cards from `slot`, follows its changes and draws.
   * @param {SoundSlot} slot
   */
  show(slot) {
    this.release();
    this.#slot = slot;
    this.toggle.checked = slot.settings.eqEnabled;
    showEqValues(this.container, slot.settings.eq);
    this.#spectrum = new Uint8Array(slot.chain.analyser.frequencyBinCount);
    this.#previousSpectrum = new Uint8Array(slot.chain.analyser.frequencyBinCount);
    // The spectrum on screen was another slot's, which the fresh ones can't be compared with.
    this.#graph.forget();
    slot.events.on('settings', (patch) => this.#follow(patch), { signal: this.slotSignal });
    this.drawEqCurve();
  }

  /**
   * Whoever changed the slot, the section shows it; the cards are refilled where they stand, so a
   * field that has the focus keeps it through a drag.
   * @param {SettingsPatch} patch
   */
  #follow({ eqEnabled, eq }) {
    const slot = /** @type {SoundSlot} */ (this.#slot);
    if (eqEnabled !== undefined) this.toggle.checked = eqEnabled;
    if (eq && !this.#editingInCard) showEqValues(this.container, slot.settings.eq);
    if (eqEnabled !== undefined || eq) this.drawEqCurve();
  }

  /**
   * The filter whose handle lies under (x), or null; nothing while the equalizer is off.
   * @param {number} x from the graph's left edge
   * @param {number} y from the graph's top edge
   */
  getEqTargetAt(x, y) {
    const slot = this.#slot;
    if (!slot || !slot.settings.eqEnabled) return null;
    return pickEqTarget(eqHandles(slot.settings.eq, this.#graph.box.width, this.#graph.box.height), x, y);
  }

  /**
   * A press starts a drag only on a handle, and moves nothing by itself.
   * @param {{x: number, y: number}} at
   */
  #startDrag({ x, y }) {
    this.eqDragTarget = this.getEqTargetAt(x, y);
    this.isDraggingEq = this.eqDragTarget !== null;
    return this.isDraggingEq;
  }

  #endDrag() {
    this.isDraggingEq = false;
    this.eqDragTarget = null;
  }

  /**
   * Moves the dragged filter to the pointer, which may lie outside the graph.
   * @param {number} x from the graph's left edge
   * @param {number} y from the graph's top edge
   */
  handleEqDrag(x, y) {
    if (!this.#slot || !this.eqDragTarget) return;
    this.#slot.updateSettings(eqDragPatch(this.eqDragTarget, x, y, this.#graph.box.width, this.#graph.box.height));
  }

  /**
   * The response for the record and the graph's size, computed again only when one of them changed.
   * @param {SoundSlot} slot
   */
  #responseFor(slot) {
    const { width, height } = this.#graph.box;
    const key = `${width}x${height}:${slot.settings.eqEnabled}:${JSON.stringify(slot.settings.eq)}`;
    if (this.#response.key !== key) this.#response = { key, path: responsePath(slot, width, height) };
    return this.#response;
  }

  /** @param {AnalyserNode} analyser */
  #spectrumBins(analyser) {
    const { sampleRate } = analyser.context;
    const key = `${sampleRate}:${analyser.fftSize}:${this.#graph.box.width}`;
    if (this.#bins.key !== key) this.#bins = { key, ...spectrumBins(sampleRate, analyser.fftSize, this.#graph.box.width) };
    return this.#bins;
  }

  /**
   * Reads the analyser's present spectrum; answers whether it differs from the one read before.
   * @param {AnalyserNode} analyser
   */
  #readSpectrum(analyser) {
    const before = this.#spectrum;
    this.#spectrum = this.#previousSpectrum;
    this.#previousSpectrum = before;
    analyser.getByteFrequencyData(this.#spectrum);
    return this.#spectrum.some((value, bin) => value !== before[bin]);
  }

  /** The spectrum last read, as a filled shape from the bottom-left corner to the bottom-right one. */
  #fillSpectrum(/** @type {AnalyserNode} */ analyser) {
    const { context, width: w, height: h } = this.#graph.box;
    const { first, xs } = this.#spectrumBins(analyser);
    context.beginPath();
    context.moveTo(0, h);
    for (let k = 0; k < xs.length; k++) context.lineTo(xs[k], h - (this.#spectrum[first + k] / 255) * h);
    context.lineTo(w, h);
    context.closePath();
    context.fillStyle = spectrumFill;
    context.fill();
  }

  #drawGrid() {
    const { context, width: w, height: h } = this.#graph.box;
    strokeGrid(context, eqGridFrequencies.map(({ freq }) => mapFreqToX(freq, w)), eqGridLevels.map((db) => mapEqDbToY(db, h)), w, h);
    context.font = graphFont;
    context.textBaseline = 'alphabetic';
    context.fillStyle = graphColors.axisLabel;
    for (const { freq, label } of eqGridFrequencies) context.fillText(label, mapFreqToX(freq, w), h - 2);
  }

  /**
   * Draws the graph for the slot shown; the spectrum and the handles only while the equalizer is
   * on. A drawing the same as the one on screen is skipped, as in silence.
   */
  drawEqCurve() {
    const { context, width: w, height: h } = this.#graph.box;
    const slot = this.#slot;
    if (!slot) {
      this.#graph.startDrawing('no slot');
      return;
    }
    const { eqEnabled, eq } = slot.settings;
    const response = this.#responseFor(slot);
    const spectrumMoved = eqEnabled && this.#readSpectrum(slot.chain.analyser);
    if (!this.#graph.startDrawing(response.key, spectrumMoved)) return;
    this.#drawGrid();
    if (eqEnabled) this.#fillSpectrum(slot.chain.analyser);
    strokeCurve(context, response.path, eqEnabled);
    if (!eqEnabled) return;
    for (const handle of eqHandles(eq, w, h)) drawHandle(context, { ...handle, radius: handleRadius });
  }

  /** At the graph's size on screen, which it has only once the dialog is shown. */
  redraw() {
    this.#graph.fit();
    this.drawEqCurve();
  }

  /** The spectrum moves with the sound while the equalizer is on. */
  drawFrame() {
    if (this.#slot?.settings.eqEnabled) this.drawEqCurve();
  }

  /** A closed dialog's cards and graph change no slot, and no drag outlives it. */
  release() {
    super.release();
    this.#slot = null;
    this.#endDrag();
  }
}
