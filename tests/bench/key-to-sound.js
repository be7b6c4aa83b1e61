// Times a real key press to the first sound in the null sink, shared by the benchmarks. The
// recording is placed on this process's clock by its blocks' arrival, the page's key-downs by
// DevTools round trips.
import { clickAt, pressKeys, pressKeysPaced } from '../e2e/desktop.js';
import { centreOf } from '../e2e/page-geometry.js';
import { sampleClock, startTimedRecording } from '../e2e/sound-probe.js';

const silenceBeforePressMs = 400;
const soundAfterPressMs = 400;
// Test clips peak at -6 dBFS; their first samples pass -20 dBFS within a tenth of a millisecond.
export const onsetThreshold = 0.1 * 32768;

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const sorted = (values) => [...values].sort((a, b) => a - b);
/** Nearest-rank percentile. */
export const percentile = (values, p) => sorted(values)[Math.max(0, Math.ceil((p / 100) * values.length) - 1)];
export const ms = (value, digits = 2) => `${value.toFixed(digits)} ms`;

/** Clicks the add-slot card until the board has `count` slots, then loads the clip into every slot. */
export async function fillBoard(page, count, clip) {
  return page.evaluate(async (wanted, clipPath) => {
    const { slots } = (await import('/main.js')).mainPage.soundboard;
    while (slots.length < wanted) document.querySelector('.add-slot-card').click();
    const begun = performance.now();
    await Promise.all(slots.map((slot) => slot.loadFile(clipPath)));
    return { slots: slots.length, loaded: slots.filter((slot) => slot.buffer).length, loadMs: performance.now() - begun };
  }, count, clip);
}

/**
 * Times every key-down against the source start it causes, both on the page's clock: the
 * event's time stamp, taken when the input reached the page, and the start call. Installed once
 * per page; the delays collect in `window.keyToStartDelays`.
 */
function watchKeyToStart(page) {
  return page.evaluate(() => {
    if (window.keyToStartDelays) return;
    const delays = [];
    let keyDownAt = null;
    const start = AudioBufferSourceNode.prototype.start;
    AudioBufferSourceNode.prototype.start = function startTimed(...args) {
      if (keyDownAt !== null) delays.push(performance.now() - keyDownAt);
      keyDownAt = null;
      return start.apply(this, args);
    };
    window.addEventListener('keydown', (event) => { keyDownAt = event.timeStamp; }, { capture: true });
    window.keyToStartDelays = delays;
  });
}

/** Presses `key` `presses` times, paced, and answers each press's key-down to source start in ms. */
export async function measureKeyToStart(page, key, presses, intervalMs) {
  await watchKeyToStart(page);
  await page.evaluate(() => { window.keyToStartDelays.length = 0; });
  await pressKeysPaced(intervalMs, ...Array(presses).fill(key));
  await page.waitForFunction((wanted) => window.keyToStartDelays.length >= wanted, { timeout: 10000 }, presses);
  return page.evaluate(() => [...window.keyToStartDelays]);
}

/** Binds `key` to slot `id` as a user does: a click on the card's key badge, then the key. */
export async function bindKeyToSlot(app, id, key) {
  const { inWindow } = await centreOf(app, `#slot-key-${id}`);
  await clickAt(await app.mainWindow(), inWindow.x, inWindow.y);
  await pressKeys(key);
  await app.page.waitForFunction((slotId) => document.getElementById(`slot-key-${slotId}`).textContent !== '...', {}, id);
}

/** Keeps the code and time stamp of every key-down that reaches the page, in `window.keyDowns`. */
export function recordKeyDowns(page) {
  return page.evaluate(() => {
    window.keyDowns = [];
    window.addEventListener('keydown', (event) => {
      window.keyDowns.push({ code: event.code, at: event.timeStamp });
    }, { capture: true });
  });
}

export function firstSampleAbove(samples, from, threshold) {
  for (let index = from; index < samples.length; index++) {
    if (Math.abs(samples[index]) > threshold) return index;
  }
  return -1;
}

/**
 * How far the page's clock is ahead of this process's, from the quickest of a few round trips;
 * off by at most half that round trip.
 */
export async function pageClockOffset(page) {
  let best = { roundTrip: Infinity, offset: 0 };
  for (let trip = 0; trip < 20; trip++) {
    const sent = performance.now();
    const pageNow = await page.evaluate(() => performance.now());
    const received = performance.now();
    if (received - sent < best.roundTrip) best = { roundTrip: received - sent, offset: pageNow - (sent + received) / 2 };
  }
  return best;
}

/** The page's time stamps of `key`'s presses after the first `skip` key-downs, on this process's clock. */
async function keyDownsOf(page, key, skip, offset) {
  const keyDowns = await page.evaluate((from) => window.keyDowns.slice(from), skip);
  return keyDowns.filter(({ code }) => code === `Key${key.toUpperCase()}`).map(({ at }) => at - offset);
}

/**
 * Presses `key` `presses` times, each after a silence, while the sink's output is recorded
 * throughout. Needs `recordKeyDowns` first. Figures in milliseconds, one per press heard before
 * the next; `unheard` counts the others.
 */
export async function measureSoundOnset(page, key, presses) {
  const clockOffset = await pageClockOffset(page);
  const keyDownsBefore = await page.evaluate(() => window.keyDowns.length);
  const recording = startTimedRecording();
  const pressed = [];
  for (let press = 0; press < presses; press++) {
    await pressKeys('Escape');
    await pause(silenceBeforePressMs);
    const before = performance.now();
    await pressKeys(key);
    pressed.push({ at: before, xdotoolMs: performance.now() - before });
    await pause(soundAfterPressMs);
  }
  await pressKeys('Escape');
  const { samples, arrivals } = await recording.stop();
  const clock = sampleClock(arrivals);
  const keyDowns = await keyDownsOf(page, key, keyDownsBefore, clockOffset.offset);
  if (keyDowns.length !== pressed.length) throw new Error(`${pressed.length} presses sent, ${keyDowns.length} reached the page`);
  // A little before the press too, so an alignment that runs early shows as a negative delay;
  // a sound that only comes with the next press was not this press's.
  const heard = pressed.map(({ at }, index) => {
    const onset = firstSampleAbove(samples, clock.indexAt(at - 50), onsetThreshold);
    const nextPress = pressed[index + 1]?.at ?? Infinity;
    return onset >= 0 && clock.timeOf(onset) < nextPress ? { index, onset: clock.timeOf(onset) } : null;
  }).filter((press) => press !== null);
  return {
    fromXdotool: heard.map(({ index, onset }) => onset - pressed[index].at),
    fromKeyDown: heard.map(({ index, onset }) => onset - keyDowns[index]),
    inputDelivery: keyDowns.map((keyDown, index) => keyDown - pressed[index].at),
    xdotoolMs: pressed.map((press) => press.xdotoolMs),
    unheard: pressed.length - heard.length,
    clockRoundTrip: clockOffset.roundTrip,
  };
}
