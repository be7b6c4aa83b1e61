// Prints how long the sound is gone when Ondira's output moves to another device: chosen in the
// Audio menu, its device unplugged (the server's fallback takes over) and plugged again. A looping
// tone is recorded from both devices' monitors at once; the gap is the time from the last sound
// on the device left to the first on the device reached (negative: both sounded for a moment),
// placed in time by the earliest of each recorder's block arrivals. An unplugged
// device's recording ends with an error and is not placed: there the figure is the time from the
// unplugging to the first sound on the fallback. Not a test.
//   bash scripts/test-session.sh node tests/bench/output-move-bench.mjs
import { writeFileSync } from 'node:fs';
import path from 'node:path';
import { defaultSettings } from '../../engine/settings.js';
import { startApp } from '../e2e/app-harness.js';
import { chooseOutputDevice } from '../e2e/native-menu.js';
import { monitorOf, sampleClock, startTimedRecording } from '../e2e/sound-probe.js';
import { addOutputDevice, devicesPlayingFrom, removeOutputDevice } from '../e2e/sound-server.js';
import { pressOnBoard } from '../e2e/user-actions.js';
import { makeTempFolder, removeFolder } from '../support/temp-folder.js';
import { sineWav } from '../support/wav.js';

const rounds = 5;
const fallback = 'ondira_test_output';
const deviceItems = ['System Default', 'Null Output', 'Stage', 'Booth'];
// A null sink's silence is exact zeros; the tone peaks at half scale.
const soundThreshold = 100;
const settleMs = 1500;

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function until(check) {
  const deadline = Date.now() + 10000;
  while (!check()) {
    if (Date.now() > deadline) throw new Error('the output did not move within 10 s');
    await pause(20);
  }
}

/** When sample `index` of a timed recording was recorded, on this process's clock. */
const timeOfSample = ({ arrivals }, index) => sampleClock(arrivals).timeOf(index);

function lastSound(recording) {
  for (let i = recording.samples.length - 1; i >= 0; i--) if (Math.abs(recording.samples[i]) > soundThreshold) return i;
  return -1;
}

function firstSound(recording) {
  return recording.samples.findIndex((sample) => Math.abs(sample) > soundThreshold);
}

/**
 * Records both devices while `move` sends the sound from `from` to `to`; answers the gap in ms. A
 * device that `move` itself plugs in is recorded from the moment it exists, which may miss its
 * first sound by a few milliseconds: that gap is an upper bound.
 */
async function measureGap(app, from, to, move, { plugsIn = false, unplugs = false } = {}) {
  const left = startTimedRecording(monitorOf(from));
  let reached = plugsIn ? null : startTimedRecording(monitorOf(to));
  await pause(500);
  const movedAt = performance.now();
  await move();
  reached ??= startTimedRecording(monitorOf(to));
  await until(() => devicesPlayingFrom(app.pid).join() === to);
  await pause(settleMs);
  const [leftRecording, reachedRecording] = await Promise.all([left.stop().catch(() => null), reached.stop()]);
  const soundReached = timeOfSample(reachedRecording, firstSound(reachedRecording));
  return leftRecording && !unplugs ? soundReached - timeOfSample(leftRecording, lastSound(leftRecording)) : soundReached - movedAt;
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const folder = makeTempFolder('ondira-bench-');
const stage = addOutputDevice('stage', 'Stage');
let booth = addOutputDevice('booth', 'Booth');
const tone = path.join(folder, 'tone.wav');
writeFileSync(tone, sineWav({ seconds: 1, amplitude: 0.5 }));
const show = path.join(folder, 'show.ond');
writeFileSync(show, JSON.stringify([...Array(8).keys()].map((id) => ({
  id, filePath: id === 0 ? tone : null, key: id === 0 ? 'KeyQ' : null, settings: { ...defaultSettings(), loop: true },
  isMinimized: false, regionStart: null, regionEnd: null,
}))));
const app = await startApp({ label: 'bench-output-move', args: ['--output-device', 'stage', show], env: { XDG_CONFIG_HOME: folder } });
try {
  await app.page.waitForFunction(async () => (await import('/main.js')).mainPage.soundboard.slots[0]?.buffer !== null);
  await until(() => devicesPlayingFrom(app.pid).join() === 'stage');
  await pressOnBoard(app, 'q');
  const gaps = { chosen: [], 'unplugged (unplug to sound)': [], pluggedAgain: [] };
  for (let round = 0; round < rounds; round++) {
    gaps.chosen.push(await measureGap(app, 'stage', 'booth', () => chooseOutputDevice(app, deviceItems, 'Booth')));
    gaps['unplugged (unplug to sound)'].push(await measureGap(app, 'booth', fallback, async () => removeOutputDevice(booth), { unplugs: true }));
    gaps.pluggedAgain.push(await measureGap(app, fallback, 'booth', async () => { booth = addOutputDevice('booth', 'Booth'); }, { plugsIn: true }));
    await chooseOutputDevice(app, deviceItems, 'Stage');
    await until(() => devicesPlayingFrom(app.pid).join() === 'stage');
  }
  console.log(`Gap in the sound when the output moves (ms, ${rounds} rounds; median, then each):`);
  for (const [what, values] of Object.entries(gaps)) {
    console.log(`  ${what.padEnd(28)} ${median(values).toFixed(0).padStart(5)}   ${values.map((value) => value.toFixed(0)).join(' ')}`);
  }
} finally {
  await app.stop();
  removeOutputDevice(booth);
  removeOutputDevice(stage);
  removeFolder(folder);
}
