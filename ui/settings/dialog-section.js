// @ts-check
// What the settings dialog asks of each of its editor sections.

/**
 * One section of the settings dialog that follows the dialog's slot.
 * @typedef {object} DialogEditor
 * @property {(slot: import('../../engine/sound-slot.js').SoundSlot) => void} show  Fills the section from the slot, subscribes to it and draws; releases any earlier slot first.
 * @property {() => void} redraw  Draws again at the views' on-screen size, once the dialog is shown.
 * @property {() => void} drawFrame  Called on every display frame while the dialog is open.
 * @property {() => void} release  Unsubscribes from the slot; called when the dialog closes or the page is disposed.
 */

export {};
