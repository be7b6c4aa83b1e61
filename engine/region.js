// @ts-check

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
