// @ts-check
// Telling the user why a key was not bound, wherever a key is bound: a key may start only one slot.
import { keyHolder } from '../engine/soundboard.js';

/** @typedef {import('../engine/sound-slot.js').SoundSlot} SoundSlot */

/**
 * Refuses `code` for `slot` when another slot holds it, telling the user the first such slot.
 * @param {readonly SoundSlot[]} slots
 * @param {SoundSlot} slot
 * @param {string} code
 * @param {(text: string) => void} showRefusal
 * @returns {boolean} whether another slot holds the code
 */
export function refuseHeldKey(slots, slot, code, showRefusal) {
  const holder = keyHolder(slots, slot, code);
  if (holder) showRefusal(`Key ${code} is already used by Slot ${holder.id + 1}`);
  return holder !== undefined;
}
