// @ts-check

/**
 * Every slot on the board; a slot's position is its id. Slots are only ever appended.
 * @type {import('./sound-slot.js').SoundSlot[]}
 */
export const slots = [];

/**
 * The slot the settings dialog was last opened for, or null before the first opening.
 * @type {number | null}
 */
export let currentSlotId = null;

/** @param {number | null} id */
export function setCurrentSlotId(id) {
  currentSlotId = id;
}

/**
 * Whether the settings dialog shows this slot, so the engine keeps the dialog's widgets in step.
 * @param {{id: number}} slot
 */
export function isDialogSlot(slot) {
  return slot.id === currentSlotId;
}
