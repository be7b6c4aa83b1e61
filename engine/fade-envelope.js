// @ts-check
// The gain schedule of a start's fades: planned as data, then scheduled.

/**
 * @typedef {{time: number, value: number, ramp: boolean}} GainPoint
 * A gain value at a context time, reached by a linear ramp from the previous point or set there.
 */

/**
 * The gain schedule of one start: a linear fade-in from `now`, a linear fade-out that ends with
 * the play time. When the play time is too short for both, the gain follows the lower of the two
 * ramps, rising until they cross and falling from there, so it never jumps and never sits silent.
 * @param {{now: number, fadeIn: number, fadeOut: number, playTime: number}} timing
 *   fade lengths and play time in seconds; 0 means no fade, and no fade-out without a play time
 * @returns {GainPoint[]}
 */
export function fadeEnvelope({ now, fadeIn, fadeOut, playTime }) {
  const rise = fadeIn > 0
    ? [{ time: now, value: 0, ramp: false }, { time: now + fadeIn, value: 1, ramp: true }]
    : [{ time: now, value: 1, ramp: false }];
  if (!(fadeOut > 0 && playTime > 0)) return rise;

  const end = now + playTime;
  const fallStart = Math.max(now, end - fadeOut);
  if (fadeIn > 0 && now + fadeIn > fallStart) {
    const fall = end - fallStart;
    const crossing = (end * fadeIn + now * fall) / (fadeIn + fall);
    const peak = (end - now) / (fadeIn + fall);
    return [
      { time: now, value: 0, ramp: false },
      { time: crossing, value: peak, ramp: true },
      { time: end, value: 0, ramp: true },
    ];
  }
  return [...rise, { time: fallStart, value: 1, ramp: false }, { time: end, value: 0, ramp: true }];
}

/**
 * @param {AudioParam} param
 * @param {GainPoint[]} points
 */
export function scheduleEnvelope(param, points) {
  for (const { time, value, ramp } of points) {
    if (ramp) param.linearRampToValueAtTime(value, time);
    else param.setValueAtTime(value, time);
  }
}
