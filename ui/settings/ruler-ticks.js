// @ts-check
// The time ruler's ticks: a step that suits the visible length, and which ticks are major.

/** Longest visible length (seconds) first; the last row serves every shorter view. */
const STEPS = [
  { above: 300, step: 60 },
  { above: 120, step: 30 },
  { above: 60, step: 15 },
  { above: 30, step: 5 },
  { above: 10, step: 2 },
  { above: 5, step: 1 },
  { above: 2, step: 0.5 },
  { above: 1, step: 0.2 },
  { above: -Infinity, step: 0.1 },
];

/**
 * The tick step, in seconds, for a view `length` seconds long; every fifth step is major.
 * @param {number} length
 */
export function tickStep(length) {
  return /** @type {{step: number}} */ (STEPS.find((row) => length > row.above)).step;
}

/** @typedef {{t: number, x: number, major: boolean}} Tick */

/**
 * The ruler's ticks over the view, from the first whole step at or after its start to its end,
 * at their x in a ruler `width` pixels wide. A tick is major when it falls on five steps.
 * @param {{start: number, end: number}} view
 * @param {number} length the visible length the ticks are spaced for
 * @param {number} width
 * @returns {Tick[]}
 */
export function rulerTicks(view, length, width) {
  const step = tickStep(length);
  /** @type {Tick[]} */
  const ticks = [];
  for (let index = Math.ceil(view.start / step); index * step <= view.end + 0.000001; index++) {
    const t = index * step;
    const x = ((t - view.start) / length) * width;
    if (x < 0 || x > width) continue;
    const fives = t / (5 * step);
    ticks.push({ t, x, major: Math.abs(fives - Math.round(fives)) <= 0.001 });
  }
  return ticks;
}
