// Key-down delays while an operation runs on the page, next to an idle board: an unbound key is
// pressed every 20 ms through xdotool, and each press's delay to the page's key-down handler is
// set beside the page's longest task in that time. The part of it spent in the web engine, from
// the event's time stamp to the handler, is measured too: other work on the machine slows
// xdotool and the display server far more than it does the page.
import { focusWindow, pressKeys } from '../e2e/desktop.js';
import { ms, pageClockOffset, percentile } from './key-to-sound.js';
import { withLongestTask } from './longest-task.js';

export const pressGapMs = 20;
export const idlePresses = 100;
// A key bound to no slot: only its delivery is measured.
const probeKey = 'z';

const pause = (milliseconds) => new Promise((resolve) => setTimeout(resolve, milliseconds));

/**
 * The time every key-down reaches the page's script, on the page's clock, and how long after its
 * time stamp it did.
 */
export function recordKeyHandling(page) {
  return page.evaluate(() => {
    window.keyHandledAt = [];
    window.keyWaitedMs = [];
    window.addEventListener('keydown', (event) => {
      // The display server repeats a key whose release comes late; a repeat is no press.
      if (event.repeat) return;
      const now = performance.now();
      window.keyHandledAt.push(now);
      window.keyWaitedMs.push(now - event.timeStamp);
    }, { capture: true });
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
  const { handled, waits } = await app.page.evaluate((from) => ({ handled: window.keyHandledAt.slice(from), waits: window.keyWaitedMs.slice(from) }), before);
  return { delays: handled.map((at, index) => at - offset - pressedAt[index]), waits, operationMs, longestTaskMs, longestTaskCpuMs, result };
}

export function printDelays(label, { delays, waits, operationMs, longestTaskMs, longestTaskCpuMs }, idle) {
  const p99 = percentile(delays, 99);
  const max = Math.max(...delays);
  const ratio = (p, idleFigures) => (idle ? ` (${(p / percentile(idleFigures, 99)).toFixed(2)}x the idle p99 of ${ms(percentile(idleFigures, 99), 1)})` : '');
  const waitP99 = percentile(waits, 99);
  const took = idle ? `, operation ${ms(operationMs, 0)}` : '';
  console.log(`${label}: ${delays.length} presses${took}; key-down delay median ${ms(percentile(delays, 50), 1)}, p99 ${ms(p99, 1)}${ratio(p99, idle?.delays)}, max ${ms(max, 1)}; `
    + `in the web engine median ${ms(percentile(waits, 50), 1)}, p99 ${ms(waitP99, 1)}${ratio(waitP99, idle?.waits)}; `
    + `the page's longest task ${ms(longestTaskMs, 1)} by the clock, ${ms(longestTaskCpuMs, 1)} by its thread's running time`);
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
  console.log('In the web engine: from the key event\'s time stamp, given when the application passed it to the web engine, to the');
  console.log('page\'s keydown handler.');
  console.log('The page\'s longest task: the longest task of the renderer\'s main thread while the operation ran, with the microtasks');
  console.log('run after it, from a DevTools trace; by the clock, and by the time the thread itself ran, which a machine busy with');
  console.log('other work does not stretch.');
}
