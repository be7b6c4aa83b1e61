// @ts-check
// How a notice names a slot and its clip: "Slot 31 · c30.wav", so the user knows what to fix.

/**
 * @param {number} slotId
 * @param {string | null} fileName null for a slot without a clip
 */
export function slotLabel(slotId, fileName) {
  return fileName === null ? `Slot ${slotId + 1}` : `Slot ${slotId + 1} · ${fileName}`;
}
