// @ts-check
// The project file's text: one record per slot, in slot-id order, in the file's fixed layout.

/** @typedef {import('../engine/sound-slot.js').SoundSlot} SoundSlot */

/**
 * What the file keeps of a slot, members in the file's order. The settings record goes whole,
 * with the member order it was loaded with and any members this version does not know.
 * @param {SoundSlot} slot
 */
export function projectRecord(slot) {
  const { id, filePath, key, settings, isMinimized, regionStart, regionEnd } = slot;
  return { id, filePath, key, settings, isMinimized, regionStart, regionEnd };
}

/**
 * The board as project text: two-space indentation, a line per member and element, numbers in
 * their shortest exact form, non-finite numbers as null, non-ASCII characters as they are.
 * @param {SoundSlot[]} slots
 */
export function projectText(slots) {
  return JSON.stringify(slots.map(projectRecord), null, 2);
}
