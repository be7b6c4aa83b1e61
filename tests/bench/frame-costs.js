// What the page's per-frame loop costs, shared by the benchmarks: its callback's own time, the
// interval between frames, and the renderer's main-thread work per frame.
import { ms, percentile } from './key-to-sound.js';

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

export const spread = (values, digits) => `median ${ms(percentile(values, 50), digits)}, p99 ${ms(percentile(values, 99), digits)}`;

/**
 * Times each run of the per-frame loop's callback: the loop asks for its next frame itself.
 * Installed once per page, so a second call does not count every frame twice.
 */
export function watchFrames(page) {
  return page.evaluate(() => {
    if (window.frameTimes) return;
    const requestFrame = window.requestAnimationFrame;
    window.frameTimes = [];
    window.requestAnimationFrame = (callback) => requestFrame.call(window, (frameTime) => {
      const begun = performance.now();
      callback(frameTime);
      window.frameTimes.push({ frameTime, cost: performance.now() - begun });
    });
  });
}

const mainThreadMetrics = ['TaskDuration', 'ScriptDuration', 'RecalcStyleDuration', 'LayoutDuration'];

/** The loop's cost per frame over `windowMs`, and the renderer's main-thread work in it. */
export async function measureFrames(page, windowMs) {
  await page.evaluate(() => { window.frameTimes = []; });
  const before = await page.metrics();
  await pause(windowMs);
  const after = await page.metrics();
  const frames = await page.evaluate(() => window.frameTimes);
  const intervals = frames.slice(1).map((frame, index) => frame.frameTime - frames[index].frameTime);
  const perFrame = Object.fromEntries(mainThreadMetrics.map((name) => [name, ((after[name] - before[name]) * 1000) / frames.length]));
  return { costs: frames.map((frame) => frame.cost), intervals, perFrame };
}

export function printFrames(label, { costs, intervals, perFrame }) {
  if (costs.length === 0) {
    console.log(`Meter loop, ${label}: at rest, no frame asked for`);
    return;
  }
  console.log(`Meter loop, ${label}: callback ${spread(costs, 1)} per frame over ${costs.length} frames; frame interval ${spread(intervals, 1)}`);
  console.log(`  renderer main thread per frame (mean): all tasks ${ms(perFrame.TaskDuration)}, script ${ms(perFrame.ScriptDuration)}, style ${ms(perFrame.RecalcStyleDuration)}, layout ${ms(perFrame.LayoutDuration)}`);
}
