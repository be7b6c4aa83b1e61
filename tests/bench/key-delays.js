// Key-down delays while an operation runs on the page, next to an idle board: an unbound key is
// pressed every 20 ms through xdotool, and each press's delay to the page's key-down handler is
// set beside the page's longest task in that time.
import { focusWindow, pressKeys } from '../e2e/desktop.js';
import { ms, pageClockOffset, percentile } from './key-to-sound.js';
import { withLongestTask } from './longest-task.js';

export const pressGapMs = 20;
export const idlePresses = 100;
// A key bound to no slot: only its delivery is measured.
const probeKey = 'z';

const pause = (milliseconds) => new Promise((resolve) => setTimeout(resolve, milliseconds));

/** The time every key-down reaches the page's script, on the page's clock. */
export function recordKeyHandling(page) {
  return page.evaluate(() => {
    window.keyHandledAt = [];
    window.addEventListener('keydown', () => window.keyHandledAt.push(performance.now()), { capture: true });
  });
}

/**
 * Presses the probe key again and again while `operation` runs (and `presses` times at least),
 * and answers each press's delay from xdotool's start to the page's key-down handler.
 */
export async function keyDelaysDuring(app, operation, presses = 0) {
  const { offset } = await pageClockOffset(app.page);
  const before = await app.page.evaluate(() => window.keyHandledAt.length);
  const pressedAt = [];
  let done = false;
  const presser = (async () => {
    while (!done || pressedAt.length < presses) {
      pressedAt.push(performance.now());
      await pressKeys(probeKey);
      await pause(pressGapMs);
    }
  })();
  const started = performance.now();
  const { result, longestTaskMs, longestTaskCpuMs } = await withLongestTask(app.page, operation);
  const operationMs = performance.now() - started;
  done = true;
  await presser;
  await app.page.waitForFunction((count) => window.keyHandledAt.length >= count, { timeout: 120000 }, before + pressedAt.length);
  const handled = await app.page.evaluate((from) => window.keyHandledAt.slice(from), before);
  return { delays: handled.map((at, index) => at - offset - pressedAt[index]), operationMs, longestTaskMs, longestTaskCpuMs, result };
}

export function printDelays(label, { delays, operationMs, longestTaskMs, longestTaskCpuMs }, idle) {
  const p99 = percentile(delays, 99);
  const max = Math.max(...delays);
  const ratio = idle ? ` (${(p99 / percentile(idle.delays, 99)).toFixed(2)}x idle p99)` : '';
  const took = idle ? `, operation ${ms(operationMs, 0)}` : '';
  console.log(`${label}: ${delays.length} presses${took}; key-down delay median ${ms(percentile(delays, 50), 1)}, p99 ${ms(p99, 1)}${ratio}, max ${ms(max, 1)}; the page's longest task ${ms(longestTaskMs, 1)} by the clock, ${ms(longestTaskCpuMs, 1)} by its thread's running time`);
}

/** Starts recording key-downs and focuses the board, then answers the delays of an idle board. */
export async function idleKeyDelays(app) {
  await recordKeyHandling(app.page);
  await focusWindow(await app.mainWindow());
  return keyDelaysDuring(app, async () => {}, idlePresses);
}

/** How the figures were taken, for the end of a bench's output. */
export function printKeyDelayNotes() {
  console.log('Key-down delay: from starting xdotool to the page\'s keydown handler, on the bench\'s clock (the page\'s clock placed');
  console.log(`by the quickest of 20 DevTools round trips); a press every ${pressGapMs} ms after the previous one was sent.`);
  console.log('The page\'s longest task: the longest task of the renderer\'s main thread while the operation ran, with the microtasks');
  console.log('run after it, from a DevTools trace; by the clock, and by the time the thread itself ran, which a machine busy with');
  console.log('other work does not stretch.');
}
