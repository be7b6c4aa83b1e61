// @ts-check
// Where a playing slot stands, from the context clock alone; views read it once a frame.
import { regionInForce } from './region.js';

/** @typedef {import('./sound-slot.js').SoundSlot} SoundSlot */

/**
 * Where a playing slot stands, as its card's slider shows it, or null for an idle slot. The
 * position comes from the clock only. Looping follows what the playing start was made with, so
 * switching the setting mid-play does not stop the slider while the sound still loops.
 * @param {Pick<SoundSlot, 'activeSource' | 'buffer' | 'startTime' | 'startOffset' | 'regionStart' | 'regionEnd'>} slot
 * @param {number} now the slot's context clock
 * @returns {{length: number, shown: number} | null} slider maximum and value, in seconds
 */
export function playbackProgress(slot, now) {
  const { activeSource, buffer } = slot;
  if (!activeSource || !buffer) return null;
  const { duration } = buffer;
  const region = regionInForce(slot);
  const low = region ? region.start : 0;
  const high = region ? region.end : duration;
  let length = Math.max(0, high - low);
  let position = slot.startOffset + (now - slot.startTime);
  if (activeSource.loop && !region) {
    if (duration > 0) position %= duration;
  } else {
    position = Math.min(Math.max(position, low), high);
  }
  if (!(length > 0)) length = duration;
  return { length, shown: position - low };
}
