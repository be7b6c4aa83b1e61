// @ts-check
// The page-wide list of slots.

/**
 * Every slot on the board; a slot's position is its id. Slots are only ever appended.
 * @type {import('./sound-slot.js').SoundSlot[]}
 */
export const slots = [];
