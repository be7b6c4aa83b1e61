// Prints how many presses of a bound key are heard at one audio buffer size while the machine is
// busy, and for each press not heard, how far it got: the page's key-down, the source's start, the
// audio clock's run while the press should sound, the sink. Not a test: figures only. Run inside
// a private desktop session, after a build, as root:
//   bash scripts/test-session.sh node tests/bench/press-heard-bench.mjs [--frames 128] [--presses 400]
//     [--load idle|busy|loading] [--realtime on|off]
// busy: one 'nice 10' loop per core; loading: that, and every other slot loading a clip all along.
import { execFileSync, spawn } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { parseArgs } from 'node:util';
import { startApp } from '../e2e/app-harness.js';
import { appPath } from '../support/repo-paths.js';
import { focusWindow, pressKeys } from '../e2e/desktop.js';
import { sampleClock, sampleRate, startTimedRecording } from '../e2e/sound-probe.js';
import { makeTempFolder, removeFolder } from '../support/temp-folder.js';
import { sineWav } from '../support/wav.js';
import { bindKeyToSlot, ms, pageClockOffset, percentile, recordKeyDowns } from './key-to-sound.js';

const { values: options } = parseArgs({
  options: {
    frames: { type: 'string', default: '128' },
    presses: { type: 'string', default: '400' },
    load: { type: 'string', default: 'busy' },
    realtime: { type: 'string', default: 'on' },
  },
});
const presses = Number(options.presses);
const key = 'q';
const silenceBeforePressMs = 400;
const soundAfterPressMs = 400;
const onsetThreshold = 0.1 * 32768;
const loadingSlots = 64;
const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function loadEveryCore() {
  const whileBenchRuns = `while kill -0 ${process.pid} 2>/dev/null; do :; done`;
  const workers = os.cpus().map(() => spawn('nice', ['-n', '10', 'sh', '-c', whileBenchRuns], { stdio: 'ignore' }));
  return () => workers.forEach((worker) => worker.kill('SIGKILL'));
}

/** Starts loading the clip into every slot but the first, over and over, until `stopLoading()`. */
function keepLoadingClips(page, clip) {
  return page.evaluate(async (clipPath) => {
    const { slots } = (await import('/main.js')).mainPage.soundboard;
    window.keepLoading = true;
    (async () => {
      while (window.keepLoading) await Promise.all(slots.slice(1).map((slot) => slot.loadFile(clipPath)));
    })();
  }, clip);
}

/** Notes each source start and each Escape with the page's clock and the audio clock. */
function watchStarts(page) {
  return page.evaluate(() => {
    window.starts = [];
    window.escapes = [];
    const start = AudioBufferSourceNode.prototype.start;
    AudioBufferSourceNode.prototype.start = function startNoted(...args) {
      window.starts.push({ at: performance.now(), contextTime: this.context.currentTime, when: args[0] ?? 0 });
      return start.apply(this, args);
    };
    window.addEventListener('keydown', (event) => {
      if (event.code === 'Escape') window.escapes.push({ at: event.timeStamp, contextTime: window.audioContextForBench?.currentTime });
    }, { capture: true });
  });
}

function firstSampleAbove(samples, from, to, threshold) {
  for (let index = from; index < Math.min(to, samples.length); index++) if (Math.abs(samples[index]) > threshold) return index;
  return -1;
}

/** Starts the application; without CAP_SYS_NICE and a system bus it gets no real-time priority. */
function startAsked(frames) {
  const args = ['--audio-buffer-frames', String(frames)];
  const label = `bench-press-heard-${frames}-rt-${options.realtime}`;
  if (options.realtime === 'on') return startApp({ args, label });
  return startApp({
    program: 'setpriv', args: ['--inh-caps=-sys_nice', '--bounding-set=-sys_nice', appPath, ...args], label,
    env: { DBUS_SYSTEM_BUS_ADDRESS: 'unix:path=/nonexistent/system_bus_socket' },
  });
}

async function run(frames, tone, clip) {
  const app = await startAsked(frames);
  const stopLoad = options.load === 'idle' ? () => {} : loadEveryCore();
  try {
    await app.page.evaluate(async (tonePath, wanted) => {
      const { soundboard } = (await import('/main.js')).mainPage;
      while (soundboard.slots.length < wanted) document.querySelector('.add-slot-card').click();
      await soundboard.slots[0].loadFile(tonePath);
    }, tone, loadingSlots + 1);
    await bindKeyToSlot(app, 0, key);
    await focusWindow(await app.mainWindow());
    await recordKeyDowns(app.page);
    await watchStarts(app.page);
    if (options.load === 'loading') await keepLoadingClips(app.page, clip);
    const { offset } = await pageClockOffset(app.page);
    const recording = startTimedRecording();
    const pressed = [];
    for (let press = 0; press < presses; press++) {
      await pressKeys('Escape');
      await pause(silenceBeforePressMs);
      const at = performance.now();
      await pressKeys(key);
      pressed.push(at);
      await pause(soundAfterPressMs);
    }
    await pressKeys('Escape');
    const { samples, arrivals } = await recording.stop();
    await app.page.evaluate(() => { window.keepLoading = false; });
    const page = await app.page.evaluate(() => ({ keyDowns: window.keyDowns, starts: window.starts }));
    return { ...judge(pressed, samples, arrivals, page, offset), recorded: samples.length / sampleRate, arrivals };
  } finally {
    stopLoad();
    await app.stop();
  }
}

// The sink's clock and this process's drift apart by a few in ten thousand: over a long run each
// press is placed by the recorder's blocks of the seconds around it.
const alignmentWindowMs = 3000;

/** Each press: heard (with its delay from key-down), or where it stopped. */
function judge(pressed, samples, arrivals, { keyDowns, starts }, offset) {
  const downs = keyDowns.filter(({ code }) => code === `Key${key.toUpperCase()}`).map(({ at }) => at - offset);
  const startTimes = starts.map(({ at }) => at - offset);
  const delays = [];
  const lost = [];
  pressed.forEach((at, index) => {
    const clock = sampleClock(arrivals.filter((arrival) => Math.abs(arrival.at - at) < alignmentWindowMs));
    const end = pressed[index + 1] ?? at + silenceBeforePressMs + soundAfterPressMs;
    const keyDown = downs.find((time) => time >= at - 5 && time < end);
    const started = startTimes.find((time) => keyDown !== undefined && time >= keyDown && time < end);
    const onset = firstSampleAbove(samples, clock.indexAt(at - 50), clock.indexAt(end), onsetThreshold);
    if (onset >= 0 && keyDown !== undefined) { delays.push(clock.timeOf(onset) - keyDown); return; }
    lost.push({
      press: index + 1,
      keyDown: keyDown === undefined ? 'never reached the page' : `${ms(keyDown - at, 1)} after the press`,
      start: started === undefined ? 'no source started' : `${ms(started - keyDown, 1)} after key-down`,
      sink: onset >= 0 ? 'heard' : 'nothing above -20 dBFS before the next press',
    });
  });
  return { delays, lost };
}

const folder = makeTempFolder('ondira-bench-');
try {
  const tone = path.join(folder, 'tone.wav');
  writeFileSync(tone, sineWav({ seconds: 1, frequency: 441, amplitude: 0.5, sampleRate }));
  const clip = path.join(folder, 'clip.mp3');
  execFileSync('ffmpeg', ['-v', 'error', '-f', 'lavfi', '-i', 'sine=frequency=330:duration=5', '-ac', '2', '-c:a', 'libmp3lame', clip]);
  for (const frames of options.frames.split(',').map(Number)) {
    const { delays, lost, recorded, arrivals } = await run(frames, tone, clip);
    const gaps = arrivals.slice(1).map((arrival, index) => arrival.at - arrivals[index].at);
    console.log(`${frames} frames, real-time ${options.realtime}, load ${options.load}: ${delays.length} of ${presses} presses heard; key-down to sound median `
      + `${ms(percentile(delays, 50), 1)}, p99 ${ms(percentile(delays, 99), 1)}; ${recorded.toFixed(1)} s recorded, longest gap between `
      + `recorder blocks ${ms(Math.max(...gaps), 1)}`);
    for (const press of lost) console.log(`  press ${press.press}: key-down ${press.keyDown}; ${press.start}; sink: ${press.sink}`);
  }
} finally {
  removeFolder(folder);
}
