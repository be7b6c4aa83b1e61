// Prints, for each audio output buffer size, with and without real-time priority for the audio
// threads and on either drawing path, how soon a key press is heard and how often a continuous
// tone drops out while the machine is busy. Not a test: figures only. Run inside a private
// desktop session, after a build, as root (real-time priority is refused by dropping the
// process's CAP_SYS_NICE):
//   bash scripts/test-session.sh node tests/bench/audio-output-bench.mjs \
//     [--frames 128,256,512] [--realtime on,off] [--drawing software,gpu] [--rounds 2] [--seconds 60]
//     [--server-realtime]
// --server-realtime gives the sound server's threads real-time priority first, as a desktop's
// RealtimeKit does: on a machine busy with other work, the server's own dropouts then do not
// hide the application's.
import { execFileSync, spawn } from 'node:child_process';
import { readdirSync, readFileSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { parseArgs } from 'node:util';
import { startApp } from '../e2e/app-harness.js';
import { focusWindow, pressKeys } from '../e2e/desktop.js';
import { sampleRate, startTimedRecording } from '../e2e/sound-probe.js';
import { commandLineOf, processTree, threadsOf } from '../support/process-tree.js';
import { appPath } from '../support/repo-paths.js';
import { makeTempFolder, removeFolder } from '../support/temp-folder.js';
import { sineWav } from '../support/wav.js';
import { bindKeyToSlot, measureSoundOnset, ms, percentile, recordKeyDowns } from './key-to-sound.js';

const { values: options } = parseArgs({
  options: {
    frames: { type: 'string', default: '128,256,512' },
    realtime: { type: 'string', default: 'on,off' },
    drawing: { type: 'string', default: 'software,gpu' },
    rounds: { type: 'string', default: '2' },
    seconds: { type: 'string', default: '60' },
    'server-realtime': { type: 'boolean', default: false },
  },
});
const listed = (text) => text.split(',').filter(Boolean);
const bufferSizes = listed(options.frames).map(Number);
const rounds = Number(options.rounds);
const onsetPresses = 20;
const toneSeconds = Number(options.seconds);
const setups = listed(options.drawing).flatMap((drawing) => listed(options.realtime).map((realtime) => ({ drawing, realtime })));
const loadingSlots = 64;
const key = 'q';
// 100 samples a period: a one-second clip holds whole periods, so its loop has no seam.
const toneFrequency = sampleRate / 100;
const toneAmplitude = 0.5;
// A clean tone is predicted by its two samples before to within a few steps of 16-bit rounding;
// a gap, a click or a repeated block misses the prediction by far more.
const jumpThreshold = 0.01 * toneAmplitude * 32768;
// Both edges of one gap, and the ringing of one click, count once.
const sameEventSamples = Math.round(0.05 * sampleRate);
// The tone's own start and end are no dropouts.
const edgeSamples = Math.round(0.2 * sampleRate);

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

/** Places in a recorded tone where a sample departs from the sine its two samples before predict. */
function countDiscontinuities(samples, frequency) {
  const loud = [];
  for (let index = 0; index < samples.length; index++) if (Math.abs(samples[index]) > 0.1 * 32768) loud.push(index);
  if (loud.length === 0) throw new Error('The tone was not heard');
  const from = loud[0] + edgeSamples;
  const to = loud[loud.length - 1] - edgeSamples;
  const twiceCosine = 2 * Math.cos((2 * Math.PI * frequency) / sampleRate);
  let count = 0;
  let lastJump = -Infinity;
  for (let index = from; index < to; index++) {
    const miss = samples[index] - twiceCosine * samples[index - 1] + samples[index - 2];
    if (Math.abs(miss) <= jumpThreshold) continue;
    if (index - lastJump > sameEventSamples) count++;
    lastJump = index;
  }
  return { count, seconds: (to - from) / sampleRate };
}

/**
 * Keeps every core busy at a lower priority than the application, as other work on the machine
 * would. Each loop also ends by itself once this process has gone, however it ended.
 */
function loadEveryCore() {
  const whileBenchRuns = `while kill -0 ${process.pid} 2>/dev/null; do :; done`;
  const workers = os.cpus().map(() => spawn('nice', ['-n', '10', 'sh', '-c', whileBenchRuns], { stdio: 'ignore' }));
  return () => workers.forEach((worker) => worker.kill('SIGKILL'));
}

/** The sound server of this desktop session, which the session names in a file of its own. */
const soundServerPid = () => readFileSync(`${process.env.ONDIRA_TEST_SESSION}/pulseaudio.pid`, 'utf8').trim();

/** The scheduling policy of the sound server's threads, as /proc tells it. */
function soundServerScheduling() {
  const policies = ['SCHED_OTHER', 'SCHED_FIFO', 'SCHED_RR', 'SCHED_BATCH', 'SCHED_ISO', 'SCHED_IDLE'];
  const server = soundServerPid();
  if (!server) return 'no pulseaudio process found';
  const threads = readdirSync(`/proc/${server}/task`).map((tid) => {
    // Fields after the command's closing parenthesis; rt_priority and policy are the 40th and 41st.
    const fields = readFileSync(`/proc/${server}/task/${tid}/stat`, 'utf8').split(') ')[1].split(' ');
    return `${policies[Number(fields[38])]} ${fields[37]}`;
  });
  return [...new Set(threads)].join(', ');
}

/** The scheduling of the application's audio threads, in the host and the page's process. */
function audioThreadScheduling(hostPid) {
  const renderers = processTree(hostPid).filter((pid) => commandLineOf(pid).includes(' --type=renderer '));
  const threads = [...threadsOf(hostPid), ...renderers.flatMap(threadsOf)]
    .filter(({ name }) => ['AudioOutputDevi', 'AudioThread', 'threaded-ml'].includes(name));
  return [...new Set(threads.map(({ policy, priority }) => `${policy} ${priority}`))].join(', ');
}

/** Loads the clip into every slot but the first, over and over, until `until` (page clock). */
function keepLoadingClips(page, clip, until) {
  return page.evaluate(async (clipPath, endAt) => {
    const { slots } = (await import('/main.js')).mainPage.soundboard;
    let rounds = 0;
    while (performance.now() < endAt) {
      await Promise.all(slots.slice(1).map((slot) => slot.loadFile(clipPath)));
      rounds++;
    }
    return rounds;
  }, clip, until);
}

async function prepareBoard(app, tone) {
  await app.page.evaluate(async (tonePath, wanted) => {
    const { slots } = (await import('/main.js')).mainPage.soundboard;
    while (slots.length < wanted) document.querySelector('.add-slot-card').click();
    await slots[0].loadFile(tonePath);
    slots[0].updateSettings({ loop: true });
  }, tone, loadingSlots + 1);
  await bindKeyToSlot(app, 0, key);
  await focusWindow(await app.mainWindow());
  await recordKeyDowns(app.page);
}

/** Plays the looping tone for a minute while clips load, the meters run and every core is busy. */
async function measureDropouts(app, clip) {
  const recording = startTimedRecording();
  const stopLoad = loadEveryCore();
  try {
    await pressKeys(key);
    const until = await app.page.evaluate((seconds) => performance.now() + seconds * 1000, toneSeconds);
    const loadRounds = await keepLoadingClips(app.page, clip, until);
    await pressKeys('Escape');
    await pause(200);
    const { samples } = await recording.stop();
    return { ...countDiscontinuities(samples, toneFrequency), loadRounds };
  } finally {
    stopLoad();
  }
}

/** Starts the application as asked: without CAP_SYS_NICE it may not promote its audio threads. */
function startAsked(frames, { drawing, realtime }) {
  const args = ['--audio-buffer-frames', String(frames), '--drawing', drawing];
  const label = `bench-audio-${frames}-${drawing}-rt-${realtime}`;
  if (realtime === 'on') return startApp({ args, label });
  return startApp({
    program: 'setpriv', args: ['--inh-caps=-sys_nice', '--bounding-set=-sys_nice', appPath, ...args], label,
    env: { DBUS_SYSTEM_BUS_ADDRESS: 'unix:path=/nonexistent/system_bus_socket' },
  });
}

async function measureBufferSize(frames, setup, tone, clip) {
  const app = await startAsked(frames, setup);
  try {
    await prepareBoard(app, tone);
    const scheduling = audioThreadScheduling(app.pid);
    const onset = await measureSoundOnset(app.page, key, onsetPresses);
    const dropouts = await measureDropouts(app, clip);
    return { onset: onset.fromKeyDown, unheard: onset.unheard, dropouts, scheduling };
  } finally {
    await app.stop();
  }
}

const folder = makeTempFolder('ondira-bench-');
try {
  const tone = path.join(folder, 'tone.wav');
  writeFileSync(tone, sineWav({ seconds: 1, frequency: toneFrequency, amplitude: toneAmplitude, sampleRate }));
  const clip = path.join(folder, 'clip.mp3');
  execFileSync('ffmpeg', ['-v', 'error', '-f', 'lavfi', '-i', 'sine=frequency=330:duration=5', '-ac', '2', '-c:a', 'libmp3lame', clip]);

  if (options['server-realtime']) execFileSync('chrt', ['--all-tasks', '--rr', '--pid', '9', soundServerPid()]);
  const rows = setups.flatMap((setup) => bufferSizes.map((frames) => ({ ...setup, frames, onsets: [], unheard: 0, dropouts: [], scheduling: '' })));
  for (let round = 0; round < rounds; round++) {
    for (const row of rows) {
      const { onset, unheard, dropouts, scheduling } = await measureBufferSize(row.frames, row, tone, clip);
      Object.assign(row, { scheduling, unheard: row.unheard + unheard });
      row.onsets.push(...onset);
      row.dropouts.push(dropouts);
      console.log(`round ${round + 1}, ${row.frames} frames, drawing ${row.drawing}, real-time ${row.realtime} (${scheduling}): `
        + `key-down to sound median ${ms(percentile(onset, 50), 1)}; `
        + `${dropouts.count} discontinuities in ${dropouts.seconds.toFixed(1)} s of tone (${dropouts.loadRounds} rounds of ${loadingSlots} clip loads)`);
    }
  }
  console.log(`\nSound server threads: ${soundServerScheduling()}; busy load: one 'nice 10' loop per core (${os.cpus().length})`);
  console.log('| drawing | real-time | buffer (frames) | audio threads | key-down to sound, median | p95 | presses not heard | discontinuities (per run) |');
  console.log('|---|---|---|---|---|---|---|---|');
  for (const { drawing, realtime, frames, scheduling, onsets, unheard, dropouts } of rows) {
    console.log(`| ${drawing} | ${realtime} | ${frames} | ${scheduling} | ${ms(percentile(onsets, 50), 1)} | ${ms(percentile(onsets, 95), 1)} | ${unheard} | ${dropouts.map((run) => run.count).join(', ')} |`);
  }
  console.log(`Key-down to sound: ${onsetPresses} presses a run, each after a silence; first sample above -20 dBFS in the null sink`);
  console.log('before the next press; a press not heard by then counts apart.');
  console.log(`Discontinuities: a ${toneFrequency} Hz looping tone played for ${toneSeconds} s through slot 1 while ${loadingSlots} other slots`);
  console.log('load a 5 s MP3 over and over; a sample that misses the sine its two predecessors predict by more than 1 % of');
  console.log('the amplitude marks one (jumps within 50 ms count once). Gaps, clicks and repeated blocks all show so.');
} finally {
  removeFolder(folder);
}
