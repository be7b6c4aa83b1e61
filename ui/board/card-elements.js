// @ts-check

/**
 * A widget of a slot's card, found by its id `${prefix}-${slotId}` ("slot-seek", 3 -> "slot-seek-3").
 * Null while the card does not exist.
 * @param {string} prefix
 * @param {number} slotId
 * @returns {any}
 */
export function cardElement(prefix, slotId) {
  return document.getElementById(`${prefix}-${slotId}`);
}
