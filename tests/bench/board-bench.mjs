// Prints how fast the live board answers a key and what its per-frame loop costs, on a board of
// 64 loaded slots and then of 256 (a long show's cues) against the 2 ms the key and each frame
// may take, and the CPU share of the application's processes with one clip playing on either
// drawing path. Not a test: figures only. Run inside a private desktop session, after a build:
//   bash scripts/test-session.sh node tests/bench/board-bench.mjs
import { writeFileSync } from 'node:fs';
import path from 'node:path';
import { startApp } from '../e2e/app-harness.js';
import { cpuTicks } from '../support/process-tree.js';
import { focusWindow, pressKeys } from '../e2e/desktop.js';
import { makeTempFolder, removeFolder } from '../support/temp-folder.js';
import { sineWav } from '../support/wav.js';
import { measureFrames, printFrames, spread, watchFrames } from './frame-costs.js';
import { bindKeyToSlot, fillBoard, measureKeyToStart, measureSoundOnset, ms, percentile, recordKeyDowns } from './key-to-sound.js';

const slotCount = 64;
const largeSlotCount = 256;
const targetMs = 2;
const clipSeconds = 1;
// The last slot: the keyboard handler looks for the bound slot in id order, so this is its longest search.
const boundSlotId = slotCount - 1;
const largeBoundSlotId = largeSlotCount - 1;
const boundKey = 'q';
const presses = 200;
// 20 presses a second.
const pressIntervalMs = 50;
const onsetPresses = 10;
const frameWindowMs = 3000;
const cpuWindowMs = 10000;
const cpuRounds = 2;
const clockTicksPerSecond = 100;

const pause = (milliseconds) => new Promise((resolve) => setTimeout(resolve, milliseconds));

/** Percent of one core used by the host process and by its helpers over `windowMs`. */
async function cpuShare(hostPid, windowMs) {
  const before = cpuTicks(hostPid);
  await pause(windowMs);
  const after = cpuTicks(hostPid);
  const percent = (pids) => (pids.reduce((sum, pid) => sum + after[pid] - (before[pid] ?? 0), 0) / clockTicksPerSecond / (windowMs / 1000)) * 100;
  const helpers = Object.keys(after).filter((pid) => pid !== String(hostPid));
  return { host: percent([String(hostPid)]), helpers: percent(helpers) };
}

/** The application's CPU share idle and with one looping clip whose card moves every frame. */
async function measureCpuShare(drawing, clip) {
  const app = await startApp({ args: ['--drawing', drawing], label: `bench-board-cpu-${drawing}` });
  try {
    await app.page.evaluate(async (clipPath) => {
      const { slots } = (await import('/main.js')).mainPage.soundboard;
      await slots[0].loadFile(clipPath);
      slots[0].updateSettings({ loop: true });
    }, clip);
    const idle = await cpuShare(app.pid, cpuWindowMs / 2);
    await app.page.evaluate(async () => (await import('/main.js')).mainPage.soundboard.slots[0].play());
    const playing = await cpuShare(app.pid, cpuWindowMs);
    return { idle, playing, log: app.output.split('\n').find((line) => line.startsWith('Drawing:')) };
  } finally {
    await app.stop();
  }
}

async function compareDrawingPaths(clip) {
  const percent = (value) => `${value.toFixed(0)}%`;
  for (let round = 1; round <= cpuRounds; round++) {
    for (const drawing of ['gpu', 'software']) {
      const { idle, playing, log } = await measureCpuShare(drawing, clip);
      console.log(`CPU, --drawing ${drawing}, run ${round}: one clip playing ${percent(playing.host + playing.helpers)} of one core `
        + `(host ${percent(playing.host)}, page and helpers ${percent(playing.helpers)}); idle ${percent(idle.host + idle.helpers)}`);
      if (round === 1) console.log(`  ${log}`);
    }
  }
  console.log(`  CPU: user and system time of the host and every process below it over ${cpuWindowMs / 1000} s (idle: ${cpuWindowMs / 2000} s),`);
  console.log('  a 1 s clip looping in slot 1, its card\'s progress moving');
}

async function measureMeterLoop(app, playedSlotId) {
  // The last of the presses before may still be sounding.
  await pressKeys('Escape');
  await watchFrames(app.page);
  const idle = await measureFrames(app.page, frameWindowMs);
  await app.page.evaluate(async (id) => {
    const { slots } = (await import('/main.js')).mainPage.soundboard;
    slots[id].updateSettings({ loop: true });
  }, playedSlotId);
  await pressKeys(boundKey);
  const playing = await measureFrames(app.page, frameWindowMs);
  await pressKeys('Escape');
  return { idle, playing };
}

/** The key moves from the last of the 64 slots to the last of 256, as a user would rebind it. */
async function rebindToSlot(app, fromId, toId) {
  await app.page.evaluate(async (id) => (await import('/main.js')).mainPage.soundboard.slots[id].setKey(null), fromId);
  await bindKeyToSlot(app, toId, boundKey);
  await focusWindow(await app.mainWindow());
}

/**
 * The same board grown to 256 loaded slots: key-down to start and the frame loop with one slot
 * playing, each against the target and as a ratio to the 64-slot figures of the same run.
 */
async function measureLargeBoard(app, clip, small) {
  const board = await fillBoard(app.page, largeSlotCount, clip);
  console.log(`Board: ${board.slots} slots, ${board.loaded} loaded (all loads together: ${ms(board.loadMs, 0)})`);
  await rebindToSlot(app, boundSlotId, largeBoundSlotId);
  const keyToStart = await measureKeyToStart(app.page, boundKey, presses, pressIntervalMs);
  console.log(`Key-down to source start, slot ${largeBoundSlotId + 1} of ${largeSlotCount}: ${spread(keyToStart, 1)}`);
  const frames = await measureMeterLoop(app, largeBoundSlotId);
  printFrames(`${largeSlotCount} slots idle`, frames.idle);
  printFrames('one slot playing', frames.playing);
  const p99 = (values) => percentile(values, 99);
  const mean = (values) => values.reduce((sum, value) => sum + value, 0) / values.length;
  const within = (value) => (value <= targetMs ? 'within' : 'OVER');
  const [keyP99, frameMean, frameP99] = [p99(keyToStart), mean(frames.playing.costs), p99(frames.playing.costs)];
  console.log(`${largeSlotCount} slots, one playing, target ${ms(targetMs, 0)} each:`);
  console.log(`  key-down to start p99 ${ms(keyP99, 1)} (${within(keyP99)}); ${slotCount} slots: ${ms(p99(small.keyToStart), 1)}`);
  console.log(`  frame loop per frame: mean ${ms(frameMean)}, p99 ${ms(frameP99)} (${within(frameP99)}); `
    + `${slotCount} slots: mean ${ms(mean(small.frames.playing.costs))}, ratio ${(frameMean / mean(small.frames.playing.costs)).toFixed(2)}`);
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

  await recordKeyDowns(app.page);
  const keyToStart = await measureKeyToStart(app.page, boundKey, presses, pressIntervalMs);
  console.log(`Key-down to source start, slot ${boundSlotId + 1} of ${slotCount}, ${keyToStart.length} xdotool presses at ${1000 / pressIntervalMs}/s: ${spread(keyToStart, 1)}`);
  console.log('  from the key-down event\'s time stamp (when the input reached the page) to the AudioBufferSourceNode start call, both on');
  console.log('  the page\'s clock, which counts in steps of 0.1 ms');

  const frames = await measureMeterLoop(app, boundSlotId);
  printFrames(`${slotCount} slots idle`, frames.idle);
  printFrames('one slot playing', frames.playing);
  console.log('  callback: the loop\'s own script time; the style and layout its writes cause run after it and are in the main-thread figures');

  const onset = await measureSoundOnset(app.page, boundKey, onsetPresses);
  const listed = (values) => values.map((value) => value.toFixed(1)).join(', ');
  console.log(`Sound onset after a real key press, ${onsetPresses} presses after a silence each (${onset.unheard} not heard before the next):`);
  console.log(`  xdotool started to first sound: median ${ms(percentile(onset.fromXdotool, 50), 1)} (${listed(onset.fromXdotool)})`);
  console.log(`  of which xdotool started to key-down in the page: median ${ms(percentile(onset.inputDelivery, 50), 1)} (xdotool's whole run: median ${ms(percentile(onset.xdotoolMs, 50), 1)})`);
  console.log(`  and key-down in the page to first sound: median ${ms(percentile(onset.fromKeyDown, 50), 1)} (${listed(onset.fromKeyDown)})`);
  console.log('  First sound: the first sample above -20 dBFS in the null sink\'s monitor. Samples are placed on the bench\'s clock by');
  console.log('  the earliest-arriving recording block (a block never arrives before it was mixed); the page\'s clock by the quickest');
  console.log(`  of 20 DevTools round trips (${ms(onset.clockRoundTrip, 1)}, so within half that). Key-down to sound includes the key`);
  console.log('  handler, the audio engine\'s render quantum and output buffer, and the sound server\'s mixing; not a sound card\'s own buffer.');
  await measureLargeBoard(app, clip, { keyToStart, frames });
  await app.stop();
  await compareDrawingPaths(clip);
} finally {
  await app.stop();
  removeFolder(folder);
}
