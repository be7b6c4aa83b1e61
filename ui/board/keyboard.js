// @ts-check
// The page's one keyboard handler: bound keys start their slots, Escape stops everything, and a
// clicked key badge takes the next key press as its slot's binding.
import { slots } from '../../engine/slots.js';
import { cardElement } from './card-elements.js';

/** The slot whose badges wait for a key, or null. */
export let recordingKeySlotId = /** @type {number | null} */ (null);

/**
 * What a key badge shows: "..." while recording, the key code without its first "Key" when bound
 * ("KeyA" -> "A", "Digit1" unchanged), "-" when unbound.
 * @param {string | null} key
 * @param {boolean} recording
 */
export function keyBadgeText(key, recording) {
  if (recording) return '...';
  return key ? key.replace('Key', '') : '-';
}

/**
 * Brings both badges of the slot's card (full and minimized) in line with its binding and recording state.
 * @param {{id: number, key: string | null}} slot
 */
export function updateKeyBadges(slot) {
  const recording = slot.id === recordingKeySlotId;
  for (const prefix of ['slot-key', 'slot-key-mini']) {
    const badge = cardElement(prefix, slot.id);
    if (!badge) continue;
    badge.textContent = keyBadgeText(slot.key, recording);
    badge.classList.toggle('recording', recording);
  }
}

/**
 * Puts slot `id` in recording mode, ending any recording under way (the same slot's included).
 * @param {number} id
 */
export function startKeyRecording(id) {
  const previousId = recordingKeySlotId;
  recordingKeySlotId = id;
  if (previousId !== null) updateKeyBadges(slots[previousId]);
  updateKeyBadges(slots[id]);
}

/** The dialogs mark the body while they are open, closing fade included. */
function isModalOpen() {
  return document.body.classList.contains('modal-open');
}

/** @param {KeyboardEvent} event */
export function handleKeydown(event) {
  const code = event.code;
  if (recordingKeySlotId !== null) {
    event.preventDefault();
    finishKeyRecording(code);
    return;
  }
  if (code === 'Escape') {
    for (const slot of slots) slot.stop();
    return;
  }
  if (isModalOpen()) return;
  slots.find((slot) => slot.key === code)?.play();
}

/**
 * Ends recording mode with the pressed code: binds it, unless another slot holds it (alert) or it
 * is Escape (cancel). The collision test comes first, so a slot bound to Escape makes Escape collide.
 * @param {string} code
 */
function finishKeyRecording(code) {
  const slot = slots[/** @type {number} */ (recordingKeySlotId)];
  recordingKeySlotId = null;
  const holder = slots.find((other) => other !== slot && other.key === code);
  if (holder) {
    updateKeyBadges(slot);
    alert(`Key ${code} is already used by Slot ${holder.id + 1}`);
    return;
  }
  if (code !== 'Escape') slot.key = code;
  updateKeyBadges(slot);
}
