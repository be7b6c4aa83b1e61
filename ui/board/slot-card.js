// @ts-check
// One slot's card: the full form and the minimized form, both always present, and its controls.
import { loadFileForSlot } from './board.js';
import { acceptPageDrags } from './file-drop.js';
import { formatTime, volumeLabel } from './format.js';
import { startKeyRecording } from './keyboard.js';

/** @typedef {import('../../engine/sound-slot.js').SoundSlot} SoundSlot */

/** @param {number} id */
function cardMarkup(id) {
  return `
  <div class="card slot-card" id="slot-card-${id}">
    <div class="card-body slot-full">
      <div class="d-flex align-items-center justify-content-between mb-3">
        <span class="key-badge key-badge-full" id="slot-key-${id}" title="Click to bind key">-</span>
        <div class="d-flex align-items-center">
          <button type="button" class="btn btn-outlined btn-gear me-2" title="Settings"><i class="bi bi-gear-fill"></i></button>
          <button type="button" class="btn-fold btn-minimize" title="Minimize"><i class="bi bi-arrows-angle-contract"></i></button>
        </div>
      </div>
      <div class="slot-name mb-3" id="slot-name-${id}">Empty</div>
      <div class="mb-3" id="slot-empty-controls-${id}">
        <button type="button" class="btn btn-outlined btn-load w-100"><i class="bi bi-folder-plus"></i> Load</button>
      </div>
      <div class="slot-small d-flex justify-content-between px-1">
        <span id="slot-time-elapsed-${id}">0:00</span>
        <span id="slot-time-total-${id}">0:00</span>
      </div>
      <input type="range" class="form-range mb-3" id="slot-seek-${id}" min="0" value="0" step="0.1" disabled>
      <div class="slot-small d-flex justify-content-between mb-1">
        <span>Volume</span>
        <span id="slot-vol-val-${id}">0.0 dB</span>
      </div>
      <input type="range" class="form-range mb-3" id="slot-vol-${id}" min="0" max="1" step="0.01" value="1">
      <div class="d-flex align-items-center justify-content-between">
        <span class="slot-small">Gain Reduction<span class="slot-gr-val" id="slot-gr-val-${id}">0.0 dB</span></span>
        <div class="form-check form-switch slot-comp-switch">
          <input class="form-check-input" type="checkbox" role="switch" id="slot-comp-toggle-${id}" title="Toggle Compressor">
        </div>
      </div>
      <div class="gr-meter" title="Gain Reduction"><div class="gr-meter-fill" id="slot-meter-${id}" style="width: 0%"></div></div>
    </div>
    <div class="slot-mini">
      <div class="slot-mini-left">
        <span class="key-badge key-badge-mini" id="slot-key-mini-${id}" title="Click to bind key">-</span>
        <span class="slot-name-mini" id="slot-name-mini-${id}">Empty</span>
      </div>
      <button type="button" class="btn btn-outlined btn-gear btn-gear-mini me-2" title="Settings"><i class="bi bi-gear-fill"></i></button>
      <button type="button" class="btn-fold btn-expand" title="Expand"><i class="bi bi-arrows-angle-expand"></i></button>
    </div>
  </div>`;
}

/**
 * Shows the card's minimized or full form and records the choice on the slot, which the project stores.
 * @param {SoundSlot} slot
 * @param {boolean} minimized
 */
export function setCardMinimized(slot, minimized) {
  slot.isMinimized = minimized;
  document.getElementById(`slot-card-${slot.id}`)?.classList.toggle('minimized', minimized);
}

/**
 * Builds the grid cell holding the card of `slot`, with its controls wired to the slot.
 * @param {SoundSlot} slot
 * @returns {HTMLElement}
 */
export function buildSlotCell(slot) {
  const cell = document.createElement('div');
  cell.className = 'col';
  cell.innerHTML = cardMarkup(slot.id);
  const card = /** @type {HTMLElement} */ (cell.firstElementChild);
  wireCardControls(card, slot);
  acceptPageDrags(card);
  return cell;
}

/**
 * @param {HTMLElement} card
 * @param {SoundSlot} slot
 */
function wireCardControls(card, slot) {
  const find = (/** @type {string} */ selector) => /** @type {HTMLInputElement} */ (card.querySelector(selector));
  for (const badge of card.querySelectorAll('.key-badge')) {
    badge.addEventListener('click', () => startKeyRecording(slot.id));
  }
  find('.btn-load').addEventListener('click', () => loadFileForSlot(slot.id));
  find('.btn-minimize').addEventListener('click', () => setCardMinimized(slot, true));
  find('.btn-expand').addEventListener('click', () => setCardMinimized(slot, false));
  wireVolume(find(`#slot-vol-${slot.id}`), find(`#slot-vol-val-${slot.id}`), slot);
  wireSeek(find(`#slot-seek-${slot.id}`), find(`#slot-time-elapsed-${slot.id}`), slot);
  const compressorSwitch = find(`#slot-comp-toggle-${slot.id}`);
  compressorSwitch.addEventListener('change', () => slot.toggleCompressor(compressorSwitch.checked));
}

/**
 * The fader follows every movement at once, also during playback.
 * @param {HTMLInputElement} slider
 * @param {HTMLElement} label
 * @param {SoundSlot} slot
 */
function wireVolume(slider, label, slot) {
  slider.addEventListener('input', () => {
    const volume = Number(slider.value);
    slot.settings.volume = volume;
    slot.applySettings();
    label.textContent = volumeLabel(volume);
  });
}

/**
 * While the thumb is held the progress loop keeps off the slider and the elapsed label follows the
 * thumb; the sound moves only when the value is committed.
 * @param {HTMLInputElement} slider
 * @param {HTMLElement} elapsedLabel
 * @param {SoundSlot} slot
 */
function wireSeek(slider, elapsedLabel, slot) {
  slider.addEventListener('input', () => {
    slot.isDraggingSeek = true;
    elapsedLabel.textContent = formatTime(Number(slider.value));
  });
  slider.addEventListener('change', () => {
    slot.isDraggingSeek = false;
    slot.seek(Number(slider.value));
  });
}
