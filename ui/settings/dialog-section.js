// @ts-check
// What the settings dialog asks of each of its sections: its own fields and the three editors.

/**
 * One section of the settings dialog. Its lifetime runs from its constructor to `dispose`; while
 * it shows a slot, from `show` to `release`, it follows that slot.
 * @typedef {object} DialogSection
 * @property {(slot: import('../../engine/sound-slot.js').SoundSlot) => void} show  Fills the section from the slot, follows it and draws; releases any earlier slot first.
 * @property {() => void} redraw  Draws again at the views' on-screen size, once the dialog is shown.
 * @property {() => void} drawFrame  Called on every display frame while the dialog is open.
 * @property {() => void} release  Lets go of the slot; called when the dialog closes.
 * @property {() => void} dispose  Lets go of the slot and of every listener the section holds.
 */

export {};
