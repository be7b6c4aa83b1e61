// @ts-check
// What the equalizer does to the sound: the combined response of the filters the chain passes.

/** @typedef {import('./sound-slot.js').SoundSlot} SoundSlot */

/**
 * The equalizer's gain as a factor at each of `frequencies` (in Hz), for the filters in the
 * slot's chain with their present values: 1 throughout while the equalizer is off.
 * @param {SoundSlot} slot
 * @param {Float32Array<ArrayBuffer>} frequencies
 */
export function eqResponse(slot, frequencies) {
  const magnitude = new Float32Array(frequencies.length).fill(1);
  const filterMagnitude = new Float32Array(frequencies.length);
  const phase = new Float32Array(frequencies.length);
  for (const filter of slot.chain.eqFilters(slot.settings)) {
    filter.getFrequencyResponse(frequencies, filterMagnitude, phase);
    for (let i = 0; i < magnitude.length; i++) magnitude[i] *= filterMagnitude[i];
  }
  return magnitude;
}
