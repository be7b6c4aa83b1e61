// @ts-check
// The dialog's compressor section: its switch and five sliders, the curve whose knee is dragged to
// set the threshold, and the live gain-reduction readout.
import { decimalText, meterPercent, roundToTenthAwayFromZero } from '../format.js';
import {
  compressionCurvePoints, compressorGridLevels, kneeHandle, kneeLabel, mapDbToX, mapDbToY, thresholdAt,
} from './compressor-geometry.js';
import { dialogElement } from './dialog-element.js';
import { SectionLifetimes } from './dialog-section.js';
import { GraphCanvas } from './graph-canvas.js';
import { drawHandle, pathThrough, strokeCurve, strokeGrid } from './graph-drawing.js';
import { followDrags } from './pointer-drag.js';

/** @typedef {import('../../engine/sound-slot.js').SoundSlot} SoundSlot */
/** @typedef {import('../../engine/settings.js').SettingsPatch} SettingsPatch */
/** @typedef {import('../../engine/settings.js').SlotSettings['compressor']} CompressorSettings */
/** @typedef {import('./dialog-section.js').DialogSection} DialogSection */

/** Each slider's name (its id without "rng-"), the record key it edits and its label's unit. */
const controls = /** @type {const} */ ([
  { name: 'threshold', key: 'threshold', suffix: ' dB' },
  { name: 'ratio', key: 'ratio', suffix: '' },
  { name: 'attack', key: 'attack', suffix: ' s' },
  { name: 'release', key: 'release', suffix: ' s' },
  { name: 'out-gain', key: 'outGain', suffix: ' dB' },
]);

const kneeRadius = 6;

/** @implements {DialogSection} */
export class CompressorEditor extends SectionLifetimes {
  /** @type {SoundSlot | null} */
  #slot = null;
  /** The curve for the record and size it was built for; rebuilt only when one of them changes. */
  #curve = { key: '', path: new Path2D() };
  #graph;
  /** The bar's width as last written; the element gives it back in a form of its own. */
  #reductionWidth = '';

  /** @param {HTMLElement} root the dialog */
  constructor(root) {
    super();
    this.root = root;
    this.toggle = dialogElement(root, 'modal-comp-toggle', HTMLInputElement);
    this.canvas = dialogElement(root, 'compressor-canvas', HTMLCanvasElement);
    this.reductionValue = dialogElement(root, 'val-reduction', HTMLElement);
    this.reductionBar = dialogElement(root, 'modal-reduction-bar', HTMLElement);
    this.#graph = new GraphCanvas(this.canvas, () => this.redraw(), { signal: this.sectionSignal });
    this.#wire();
  }

  #wire() {
    const signal = this.sectionSignal;
    followDrags(this.canvas, {
      start: (at) => this.handleCompDrag(at.x - this.canvas.clientLeft),
      move: (at) => this.handleCompDrag(at.x - this.canvas.clientLeft),
    }, { signal });
    this.toggle.addEventListener('change', () => this.#slot?.toggleCompressor(this.toggle.checked), { signal });
    for (const { name, key } of controls) {
      const slider = dialogElement(this.root, `rng-${name}`, HTMLInputElement);
      // Continuously while the thumb moves, so the sound and the curve follow the hand.
      slider.addEventListener('input', () => this.#slot?.updateSettings({ compressor: { [key]: Number(slider.value) } }), { signal });
    }
  }

  /**
   * Fills the switch and the sliders from `slot`, follows its changes and draws.
   * @param {SoundSlot} slot
   */
  show(slot) {
    this.release();
    this.#slot = slot;
    this.toggle.checked = slot.settings.compressorEnabled;
    for (const { name, key } of controls) this.setControl(name, slot.settings.compressor[key]);
    this.#showReduction(slot.getReduction());
    slot.events.on('settings', (patch) => this.#follow(patch), { signal: this.slotSignal });
    this.drawCompressionCurve();
  }

  /**
   * Whoever changed the slot, the card's switch or a slider here, the section shows it.
   * @param {SettingsPatch} patch
   */
  #follow(patch) {
    const { compressorEnabled, compressor } = patch;
    if (compressorEnabled !== undefined) this.toggle.checked = compressorEnabled;
    for (const { name, key } of controls) {
      const value = compressor?.[key];
      if (value !== undefined) this.setControl(name, value);
    }
    if (compressorEnabled !== undefined || compressor) this.drawCompressionCurve();
  }

  /**
   * Moves slider "rng-NAME" to `value` and writes the value with its unit into "val-NAME"; either
   * is skipped when missing.
   * @param {string} name
   * @param {number} value
   */
  setControl(name, value) {
    const slider = this.root.querySelector(`#rng-${name}`);
    const label = this.root.querySelector(`#val-${name}`);
    const suffix = controls.find((control) => control.name === name)?.suffix ?? '';
    if (slider instanceof HTMLInputElement) slider.value = decimalText(value);
    if (label) label.textContent = `${decimalText(value)}${suffix}`;
  }

  /**
   * Sets the threshold from a pointer `x` pixels right of the graph's left edge; the vertical
   * position never matters. Answers whether there was a slot to set it on.
   * @param {number} x
   */
  handleCompDrag(x) {
    if (!this.#slot) return false;
    this.#slot.updateSettings({ compressor: { threshold: thresholdAt(x, this.#graph.box.width) } });
    return true;
  }

  /**
   * Written only when changed: a write makes the page restyle, and most frames change nothing.
   * @param {number} reduction
   */
  #showReduction(reduction) {
    const value = roundToTenthAwayFromZero(reduction);
    const width = `${meterPercent(reduction)}%`;
    if (this.reductionValue.textContent !== value) this.reductionValue.textContent = value;
    if (this.#reductionWidth !== width) this.reductionBar.style.width = width;
    this.#reductionWidth = width;
  }

  /**
   * The curve for the record and the graph's size, built again only when one of them changed.
   * @param {CompressorSettings} compressor
   */
  #curveFor({ threshold, ratio, outGain }) {
    const { width, height } = this.#graph.box;
    const key = `${width}x${height}:${threshold}:${ratio}:${outGain}`;
    if (this.#curve.key !== key) {
      this.#curve = { key, path: pathThrough(compressionCurvePoints({ threshold, ratio, outGain }, width, height)) };
    }
    return this.#curve;
  }

  /**
   * Draws the graph for the slot shown; the handle's label shows `reduction` while it is audible.
   * A drawing the same as the one on screen is skipped: on most frames only the label can change.
   * @param {number} [reduction] the slot's present reduction, when the caller has read it already
   */
  drawCompressionCurve(reduction = this.#slot?.getReduction() ?? 0) {
    const { context, width: w, height: h } = this.#graph.box;
    const slot = this.#slot;
    if (!slot) {
      this.#graph.startDrawing('no slot');
      return;
    }
    const { compressor, compressorEnabled } = slot.settings;
    const curve = this.#curveFor(compressor);
    const label = kneeLabel(reduction, compressor.threshold);
    if (!this.#graph.startDrawing(`${curve.key}:${compressorEnabled}:${label}`)) return;
    strokeGrid(context, compressorGridLevels.map((db) => mapDbToX(db, w)), compressorGridLevels.map((db) => mapDbToY(db, h)), w, h);
    strokeCurve(context, curve.path, compressorEnabled);
    drawHandle(context, { ...kneeHandle(compressor, w, h), radius: kneeRadius, label });
  }

  /** At the graph's size on screen, which it has only once the dialog is shown. */
  redraw() {
    this.#graph.fit();
    this.drawCompressionCurve();
  }

  /** The readout follows the compressor every frame; the curve only while it can change. */
  drawFrame() {
    const slot = this.#slot;
    if (!slot) return;
    const reduction = slot.getReduction();
    this.#showReduction(reduction);
    if (slot.settings.compressorEnabled) this.drawCompressionCurve(reduction);
  }

  /** A closed dialog's sliders and graph change no slot. */
  release() {
    super.release();
    this.#slot = null;
  }
}
