// @ts-check
import { cardElement } from '../ui/board/card-elements.js';
import { formatTime } from '../ui/board/format.js';
import { updateSlotDurationUi } from '../ui/board/slot-duration.js';
import { dialogHooks } from './dialog-hooks.js';
import { isDialogSlot } from './slots.js';

/** @typedef {import('./sound-slot.js').SoundSlot} SoundSlot */

/**
 * The latest load asked for, per slot. Loads into one slot can overlap; only the latest may
 * touch the slot or its card once it has waited, so a slow earlier load never overwrites it.
 * @type {WeakMap<SoundSlot, object>}
 */
const latestLoads = new WeakMap();

/**
 * The display name: the last component of a path with either kind of separator.
 * @param {string} path
 */
export function fileNameOf(path) {
  return path.slice(Math.max(path.lastIndexOf('/'), path.lastIndexOf('\\')) + 1);
}

/**
 * @param {SoundSlot} slot
 * @param {string} path
 */
function showFile(slot, path) {
  slot.filePath = path;
  slot.fileName = fileNameOf(path);
  for (const prefix of ['slot-name', 'slot-name-mini']) {
    const label = cardElement(prefix, slot.id);
    if (label) label.textContent = slot.fileName;
  }
}

/**
 * @param {SoundSlot} slot
 * @param {number} max
 */
function enableSeekSlider(slot, max) {
  const seekSlider = cardElement('slot-seek', slot.id);
  if (!seekSlider) return;
  seekSlider.max = String(max);
  seekSlider.disabled = false;
  seekSlider.step = '0.01';
}

/**
 * Asks the host for the duration from the file's headers, so the card shows the clip's length
 * long before the whole file is read and decoded.
 * @param {SoundSlot} slot
 * @param {string} path
 * @param {() => boolean} isLatest
 */
async function showQuickDuration(slot, path, isLatest) {
  let duration;
  try {
    duration = await host.invoke('get_audio_duration', { path });
  } catch (error) {
    console.warn('Could not get quick duration:', error);
    return;
  }
  console.info(`Slot ${slot.id}: Quick Duration: ${duration}`);
  if (!isLatest()) return;
  const totalLabel = cardElement('slot-time-total', slot.id);
  if (totalLabel) totalLabel.textContent = formatTime(duration);
  enableSeekSlider(slot, duration);
  const seekSlider = cardElement('slot-seek', slot.id);
  if (seekSlider) seekSlider.value = '0';
}

/**
 * The decoder takes over the bytes' memory, and must get exactly the file's bytes.
 * @param {Uint8Array} bytes
 */
function ownBuffer(bytes) {
  const { buffer, byteOffset, byteLength } = bytes;
  return byteOffset === 0 && byteLength === buffer.byteLength ? buffer : buffer.slice(byteOffset, byteOffset + byteLength);
}

/** @param {SoundSlot} slot */
function showDecodedClip(slot) {
  const buffer = /** @type {AudioBuffer} */ (slot.buffer);
  enableSeekSlider(slot, buffer.duration);
  const elapsed = cardElement('slot-time-elapsed', slot.id);
  if (elapsed) elapsed.textContent = '0:00';
  updateSlotDurationUi(slot);
  if (isDialogSlot(slot)) {
    dialogHooks.updateWaveformSelectionLabel();
    dialogHooks.drawWaveform();
    dialogHooks.updateWaveformScrollUi();
  }
}

/**
 * A failed load leaves an empty slot under the new name, so it can never play the previous
 * clip while the card names the new file.
 * @param {SoundSlot} slot
 */
function dropClip(slot) {
  slot.stop();
  slot.buffer = null;
  updateSlotDurationUi(slot);
  const seekSlider = cardElement('slot-seek', slot.id);
  if (seekSlider) seekSlider.disabled = true;
}

/**
 * Puts the clip at `path` into the slot: stops it, names the file at once, shows the quick
 * duration, then reads and decodes the whole file. Failures are reported to the user here and
 * never passed to the caller.
 * @param {SoundSlot} slot
 * @param {string} path
 */
export async function loadFile(slot, path) {
  const load = {};
  latestLoads.set(slot, load);
  const isLatest = () => latestLoads.get(slot) === load;
  try {
    slot.stop();
    showFile(slot, path);
    slot.regionStart = null;
    slot.regionEnd = null;
    await showQuickDuration(slot, path, isLatest);
    const bytes = await host.invoke('read_audio_file', { path });
    if (!isLatest()) return;
    const buffer = await slot.context.decodeAudioData(ownBuffer(bytes));
    if (!isLatest()) return;
    slot.buffer = buffer;
    showDecodedClip(slot);
  } catch (error) {
    console.error('Failed to load file:', error);
    if (!isLatest()) return;
    dropClip(slot);
    alert('Error loading file: ' + error);
  }
}
