// Prints how fast the live board answers a key and what its per-frame loop costs, on a board of
// 64 loaded slots. Not a test: figures only. Run inside a private desktop session, after a build:
//   bash scripts/test-session.sh node tests/bench/board-bench.mjs
import { writeFileSync } from 'node:fs';
import path from 'node:path';
import { startApp } from '../e2e/app-harness.js';
import { clickAt, focusWindow, pressKeys, pressKeysPaced } from '../e2e/desktop.js';
import { centreOf } from '../e2e/page-geometry.js';
import { sampleRate, startTimedRecording } from '../e2e/sound-probe.js';
import { makeTempFolder, removeFolder } from '../support/temp-folder.js';
import { sineWav } from '../support/wav.js';

const slotCount = 64;
const clipSeconds = 1;
// The last slot: the keyboard handler looks for the bound slot in id order, so this is its longest search.
const boundSlotId = slotCount - 1;
const boundKey = 'q';
const presses = 200;
// 20 presses a second.
const pressIntervalMs = 50;
const frameWindowMs = 3000;
const onsetPresses = 10;
const silenceBeforePressMs = 400;
const soundAfterPressMs = 400;
// The clip peaks at -6 dBFS; its first samples pass -20 dBFS within a tenth of a millisecond.
const onsetThreshold = 0.1 * 32768;

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const sorted = (values) => [...values].sort((a, b) => a - b);
/** Nearest-rank percentile. */
const percentile = (values, p) => sorted(values)[Math.max(0, Math.ceil((p / 100) * values.length) - 1)];
const ms = (value, digits = 2) => `${value.toFixed(digits)} ms`;
const spread = (values, digits) => `median ${ms(percentile(values, 50), digits)}, p99 ${ms(percentile(values, 99), digits)}`;

/** Clicks the add-slot card until the board has `count` slots, then loads the clip into every slot. */
async function fillBoard(page, count, clip) {
  return page.evaluate(async (wanted, clipPath) => {
    const { slots } = await import('/engine/slots.js');
    while (slots.length < wanted) document.querySelector('.add-slot-card').click();
    const begun = performance.now();
    await Promise.all(slots.map((slot) => slot.loadFile(clipPath)));
    return { slots: slots.length, loaded: slots.filter((slot) => slot.buffer).length, loadMs: performance.now() - begun };
  }, count, clip);
}

async function bindKeyToSlot(app, id, key) {
  const { inWindow } = await centreOf(app, `#slot-key-${id}`);
  await clickAt(await app.mainWindow(), inWindow.x, inWindow.y);
  await pressKeys(key);
  await app.page.waitForFunction((slotId) => document.getElementById(`slot-key-${slotId}`).textContent !== '...', {}, id);
}

/**
 * Times every key-down against the source start it causes, both on the page's clock: the
 * event's time stamp, taken when the input reached the page, and the start call. Keeps every
 * key-down's time stamp too.
 */
function watchKeyToStart(page) {
  return page.evaluate(() => {
    const delays = [];
    const keyDowns = [];
    let keyDownAt = null;
    const start = AudioBufferSourceNode.prototype.start;
    AudioBufferSourceNode.prototype.start = function startTimed(...args) {
      if (keyDownAt !== null) delays.push(performance.now() - keyDownAt);
      keyDownAt = null;
      return start.apply(this, args);
    };
    window.addEventListener('keydown', (event) => {
      keyDownAt = event.timeStamp;
      keyDowns.push({ code: event.code, at: event.timeStamp });
    }, { capture: true });
    window.keyToStartDelays = delays;
    window.keyDowns = keyDowns;
  });
}

async function measureKeyToStart(page) {
  await watchKeyToStart(page);
  await pressKeysPaced(pressIntervalMs, ...Array(presses).fill(boundKey));
  await page.waitForFunction((wanted) => window.keyToStartDelays.length >= wanted, { timeout: 10000 }, presses);
  return page.evaluate(() => window.keyToStartDelays);
}

/** Times each run of the per-frame loop's callback: the loop asks for its next frame itself. */
function watchFrames(page) {
  return page.evaluate(() => {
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

/** The loop's cost per frame over a window of time, and the renderer's main-thread work in it. */
async function measureFrames(page) {
  await page.evaluate(() => { window.frameTimes = []; });
  const before = await page.metrics();
  await pause(frameWindowMs);
  const after = await page.metrics();
  const frames = await page.evaluate(() => window.frameTimes);
  const intervals = frames.slice(1).map((frame, index) => frame.frameTime - frames[index].frameTime);
  const perFrame = Object.fromEntries(mainThreadMetrics.map((name) => [name, ((after[name] - before[name]) * 1000) / frames.length]));
  return { costs: frames.map((frame) => frame.cost), intervals, perFrame };
}

function printFrames(label, { costs, intervals, perFrame }) {
  console.log(`Meter loop, ${label}: callback ${spread(costs, 1)} per frame over ${costs.length} frames; frame interval ${spread(intervals, 1)}`);
  console.log(`  renderer main thread per frame (mean): all tasks ${ms(perFrame.TaskDuration)}, script ${ms(perFrame.ScriptDuration)}, style ${ms(perFrame.RecalcStyleDuration)}, layout ${ms(perFrame.LayoutDuration)}`);
}

async function measureMeterLoop(app) {
  // The last of the presses before may still be sounding.
  await pressKeys('Escape');
  await watchFrames(app.page);
  const idle = await measureFrames(app.page);
  await app.page.evaluate(async (id) => {
    const { slots } = await import('/engine/slots.js');
    slots[id].settings.loop = true;
  }, boundSlotId);
  await pressKeys(boundKey);
  const playing = await measureFrames(app.page);
  await pressKeys('Escape');
  return { idle, playing };
}

/**
 * Places recorded samples on this process's clock. A block can arrive late but never before its
 * samples were rendered, so the earliest arrival relative to its sample count is the closest bound.
 */
function sampleClock(arrivals) {
  const origin = Math.min(...arrivals.map(({ at, samplesSoFar }) => at - (samplesSoFar * 1000) / sampleRate));
  return {
    timeOf: (index) => origin + (index * 1000) / sampleRate,
    indexAt: (time) => Math.max(0, Math.round(((time - origin) * sampleRate) / 1000)),
  };
}

function firstSampleAbove(samples, from, threshold) {
  for (let index = from; index < samples.length; index++) {
    if (Math.abs(samples[index]) > threshold) return index;
  }
  return -1;
}

/**
 * How far the page's clock is ahead of this process's, from the quickest of a few round trips;
 * off by at most half that round trip.
 */
async function pageClockOffset(page) {
  let best = { roundTrip: Infinity, offset: 0 };
  for (let trip = 0; trip < 20; trip++) {
    const sent = performance.now();
    const pageNow = await page.evaluate(() => performance.now());
    const received = performance.now();
    if (received - sent < best.roundTrip) best = { roundTrip: received - sent, offset: pageNow - (sent + received) / 2 };
  }
  return best;
}

/** The page's time stamps of the bound key's presses after the first `skip` key-downs, on this process's clock. */
async function boundKeyDowns(page, skip, offset) {
  const keyDowns = await page.evaluate((from) => window.keyDowns.slice(from), skip);
  return keyDowns.filter(({ code }) => code === `Key${boundKey.toUpperCase()}`).map(({ at }) => at - offset);
}

/** Presses the key after a silence, each time, while the sink's output is recorded throughout. */
async function measureSoundOnset(page) {
  const clockOffset = await pageClockOffset(page);
  const keyDownsBefore = await page.evaluate(() => window.keyDowns.length);
  const recording = startTimedRecording();
  const pressed = [];
  for (let press = 0; press < onsetPresses; press++) {
    await pressKeys('Escape');
    await pause(silenceBeforePressMs);
    const before = performance.now();
    await pressKeys(boundKey);
    pressed.push({ at: before, xdotoolMs: performance.now() - before });
    await pause(soundAfterPressMs);
  }
  await pressKeys('Escape');
  const { samples, arrivals } = await recording.stop();
  const clock = sampleClock(arrivals);
  const keyDowns = await boundKeyDowns(page, keyDownsBefore, clockOffset.offset);
  if (keyDowns.length !== pressed.length) throw new Error(`${pressed.length} presses sent, ${keyDowns.length} reached the page`);
  // A little before the press too, so an alignment that runs early shows as a negative delay.
  const onsets = pressed.map(({ at }) => {
    const onset = firstSampleAbove(samples, clock.indexAt(at - 50), onsetThreshold);
    if (onset < 0) throw new Error('A press was not heard');
    return clock.timeOf(onset);
  });
  return {
    fromXdotool: onsets.map((onset, index) => onset - pressed[index].at),
    fromKeyDown: onsets.map((onset, index) => onset - keyDowns[index]),
    inputDelivery: keyDowns.map((keyDown, index) => keyDown - pressed[index].at),
    xdotoolMs: pressed.map((press) => press.xdotoolMs),
    clockRoundTrip: clockOffset.roundTrip,
  };
}

const folder = makeTempFolder('ondira-bench-');
const app = await startApp({ label: 'bench-board' });
try {
  const clip = path.join(folder, 'tone.wav');
  writeFileSync(clip, sineWav({ seconds: clipSeconds, amplitude: 0.5 }));
  const board = await fillBoard(app.page, slotCount, clip);
  console.log(`Board: ${board.slots} slots, ${board.loaded} loaded with a ${clipSeconds} s WAV (all loads together: ${ms(board.loadMs, 0)}); meter loop running`);
  await bindKeyToSlot(app, boundSlotId, boundKey);
  await focusWindow(await app.mainWindow());

  const keyToStart = await measureKeyToStart(app.page);
  console.log(`Key-down to source start, slot ${boundSlotId + 1} of ${slotCount}, ${keyToStart.length} xdotool presses at ${1000 / pressIntervalMs}/s: ${spread(keyToStart, 1)}`);
  console.log('  from the key-down event\'s time stamp (when the input reached the page) to the AudioBufferSourceNode start call, both on');
  console.log('  the page\'s clock, which counts in steps of 0.1 ms');

  const frames = await measureMeterLoop(app);
  printFrames(`${slotCount} slots idle`, frames.idle);
  printFrames('one slot playing', frames.playing);
  console.log('  callback: the loop\'s own script time; the style and layout its writes cause run after it and are in the main-thread figures');

  const onset = await measureSoundOnset(app.page);
  const listed = (values) => values.map((value) => value.toFixed(1)).join(', ');
  console.log(`Sound onset after a real key press, ${onsetPresses} presses after a silence each:`);
  console.log(`  xdotool started to first sound: median ${ms(percentile(onset.fromXdotool, 50), 1)} (${listed(onset.fromXdotool)})`);
  console.log(`  of which xdotool started to key-down in the page: median ${ms(percentile(onset.inputDelivery, 50), 1)} (xdotool's whole run: median ${ms(percentile(onset.xdotoolMs, 50), 1)})`);
  console.log(`  and key-down in the page to first sound: median ${ms(percentile(onset.fromKeyDown, 50), 1)} (${listed(onset.fromKeyDown)})`);
  console.log('  First sound: the first sample above -20 dBFS in the null sink\'s monitor. Samples are placed on the bench\'s clock by');
  console.log('  the earliest-arriving recording block (a block never arrives before it was mixed); the page\'s clock by the quickest');
  console.log(`  of 20 DevTools round trips (${ms(onset.clockRoundTrip, 1)}, so within half that). Key-down to sound includes the key`);
  console.log('  handler, the audio engine\'s render quantum and output buffer, and the sound server\'s mixing; not a sound card\'s own buffer.');
} finally {
  await app.stop();
  removeFolder(folder);
}
