// @ts-check
// The region of a clip that plays, and how long a slot plays.

/**
 * The part of the clip that plays: the slot's region when one is in force (both ends are numbers
 * and the end lies after the start), otherwise null and the whole clip counts.
 * @param {{regionStart: number | null, regionEnd: number | null}} slot
 * @returns {{start: number, end: number} | null}
 */
export function regionInForce(slot) {
  const { regionStart, regionEnd } = slot;
  if (typeof regionStart !== 'number' || typeof regionEnd !== 'number' || !(regionEnd > regionStart)) return null;
  return { start: regionStart, end: regionEnd };
}

/**
 * How long the slot plays from the start of what counts: nothing without a decoded clip, the
 * region's length when one is in force, otherwise the clip's duration.
 * @param {{buffer: AudioBuffer | null, regionStart: number | null, regionEnd: number | null}} slot
 */
export function playableLength(slot) {
  if (!slot.buffer) return 0;
  const region = regionInForce(slot);
  return region ? region.end - region.start : slot.buffer.duration;
}
