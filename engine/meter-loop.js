// @ts-check
import { cardElement } from '../ui/board/card-elements.js';
import { formatDecibels, formatTime, roundToTenthAwayFromZero } from '../ui/board/format.js';
import { dialogHooks } from './dialog-hooks.js';
import { regionInForce } from './region.js';
import { currentSlotId, isDialogSlot, slots } from './slots.js';

/** @typedef {import('./sound-slot.js').SoundSlot} SoundSlot */

/** The meter spans 0 to -30 dB of gain reduction, linear in dB. */
const meterRangeDb = 30;

/**
 * Where a playing slot stands, as its card's slider shows it, or null for an idle slot. The
 * position comes from the clock only. Looping follows what the playing start was made with, so
 * switching the setting mid-play does not stop the slider while the sound still loops.
 * @param {Pick<SoundSlot, 'activeSource' | 'buffer' | 'startTime' | 'startOffset' | 'regionStart' | 'regionEnd'>} slot
 * @param {number} now the slot's context clock
 * @returns {{length: number, shown: number} | null} slider maximum and value, in seconds
 */
export function playbackProgress(slot, now) {
  const { activeSource, buffer } = slot;
  if (!activeSource || !buffer) return null;
  const { duration } = buffer;
  const region = regionInForce(slot);
  const low = region ? region.start : 0;
  const high = region ? region.end : duration;
  let length = Math.max(0, high - low);
  let position = slot.startOffset + (now - slot.startTime);
  if (activeSource.loop && !region) {
    if (duration > 0) position %= duration;
  } else {
    position = Math.min(Math.max(position, low), high);
  }
  if (!(length > 0)) length = duration;
  return { length, shown: position - low };
}

/**
 * How much of the gain-reduction meter is filled, in percent.
 * @param {number} reduction dB, 0 or below
 */
export function meterPercent(reduction) {
  return Math.min((Math.abs(reduction) * 100) / meterRangeDb, 100);
}

/**
 * @param {SoundSlot} slot
 * @param {{length: number, shown: number}} progress
 */
function showProgress(slot, { length, shown }) {
  const seekSlider = cardElement('slot-seek', slot.id);
  if (seekSlider) {
    seekSlider.max = String(length);
    seekSlider.value = String(shown);
  }
  const elapsed = cardElement('slot-time-elapsed', slot.id);
  if (elapsed) elapsed.textContent = formatTime(shown);
}

/**
 * @param {SoundSlot} slot
 * @param {number} reduction
 */
function showReduction(slot, reduction) {
  const percent = `${meterPercent(reduction)}%`;
  const meter = cardElement('slot-meter', slot.id);
  if (meter) meter.style.width = percent;
  const label = cardElement('slot-gr-val', slot.id);
  if (label) label.textContent = formatDecibels(reduction);
  if (!isDialogSlot(slot)) return;
  const dialogValue = document.getElementById('val-reduction');
  if (dialogValue) dialogValue.textContent = roundToTenthAwayFromZero(reduction);
  const dialogBar = document.getElementById('modal-reduction-bar');
  if (dialogBar) dialogBar.style.width = percent;
}

/** The dialog's live graphs, only while a dialog is open and only for a block that is on. */
function redrawDialogGraphs() {
  if (currentSlotId === null || !document.body.classList.contains('modal-open')) return;
  const slot = slots[currentSlotId];
  if (!slot) return;
  if (slot.settings.eqEnabled) dialogHooks.drawEqCurve();
  if (slot.settings.compressorEnabled) dialogHooks.drawCompressionCurve();
}

/** One frame: every slot's progress and meter, then the dialog's graphs. */
export function updateMeters() {
  for (const slot of slots) {
    const progress = playbackProgress(slot, slot.context.currentTime);
    if (progress && !slot.isDraggingSeek) showProgress(slot, progress);
    showReduction(slot, slot.getReduction());
  }
  redrawDialogGraphs();
}

function updateEachFrame() {
  // Asked for first, so one failing update can never stop the board's meters for good.
  requestAnimationFrame(updateEachFrame);
  updateMeters();
}

/** Runs the board's update once now and then once every display frame, for the page's life. */
export function startMeterLoop() {
  updateEachFrame();
}
