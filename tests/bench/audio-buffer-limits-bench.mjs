// Prints how large an AudioBuffer the web engine makes and fills, and what the page's process
// then holds: the measurements behind the host's clip length limit. Not a test: figures only.
// Run inside a private desktop session, after a build, on a machine with a few GB free:
//   bash scripts/test-session.sh node tests/bench/audio-buffer-limits-bench.mjs
import { readFileSync, readdirSync } from 'node:fs';
import { startApp } from '../e2e/app-harness.js';

const megabyte = 1024 * 1024;
const rate = 48000;

/** The resident memory of the application's processes that run `--type=renderer`, in MB. */
function rendererMegabytes(app) {
  let total = 0;
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const processGroup = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[2]);
      if (processGroup !== app.pid) continue;
      if (!readFileSync(`/proc/${entry}/cmdline`, 'utf8').includes('--type=renderer')) continue;
      const resident = /VmRSS:\s+(\d+) kB/.exec(readFileSync(`/proc/${entry}/status`, 'utf8'));
      total += Number(resident[1]) / 1024;
    } catch {
      // A process that ended while it was read counts for nothing.
    }
  }
  return Math.round(total);
}

/**
 * Makes a buffer of `frames` per channel the given way and fills every channel with a ramp, 4 MB
 * a call as the page fills a clip; answers what happened and how long it took.
 */
function makeAndFill(page, { frames, channels, how }) {
  return page.evaluate(async (length, numberOfChannels, way, sampleRate) => {
    const started = performance.now();
    let buffer;
    try {
      buffer = way === 'constructor'
        ? new AudioBuffer({ length, numberOfChannels, sampleRate })
        : new AudioContext({ sampleRate }).createBuffer(numberOfChannels, length, sampleRate);
    } catch (error) {
      return { made: false, error: `${error.name}: ${error.message}` };
    }
    const madeMs = performance.now() - started;
    const slice = new Float32Array(1024 * 1024);
    for (let index = 0; index < slice.length; index += 1) slice[index] = (index % 1000) / 1000;
    try {
      for (let channel = 0; channel < numberOfChannels; channel += 1) {
        for (let offset = 0; offset < length; offset += slice.length) {
          buffer.copyToChannel(offset + slice.length <= length ? slice : slice.subarray(0, length - offset), channel, offset);
        }
      }
    } catch (error) {
      return { made: true, madeMs, filled: false, error: `${error.name}: ${error.message}` };
    }
    const last = buffer.getChannelData(numberOfChannels - 1)[length - 1];
    window.keptBuffer = buffer;
    return { made: true, madeMs, filled: true, fillMs: performance.now() - started - madeMs, last };
  }, frames, channels, how, rate);
}

async function measure(label, shape) {
  const app = await startApp({ label: 'audio-buffer-limits' });
  try {
    const before = rendererMegabytes(app);
    const outcome = await makeAndFill(app.page, shape);
    const after = rendererMegabytes(app);
    const bytes = shape.frames * shape.channels * 4;
    const what = outcome.filled
      ? `made in ${outcome.madeMs.toFixed(0)} ms, filled in ${outcome.fillMs.toFixed(0)} ms`
      : `${outcome.made ? 'made, not filled' : 'not made'}: ${outcome.error}`;
    console.log(`${label} (${shape.how}, ${shape.channels} x ${shape.frames} frames, ${Math.round(bytes / megabyte)} MB): ${what}; page process ${before} MB -> ${after} MB`);
  } catch (error) {
    console.log(`${label} (${shape.how}): the page failed: ${error.message.split('\n')[0]}`);
  } finally {
    await app.stop();
  }
}

const minutes = (count) => count * 60 * rate;
const shapes = [
  ['90 minutes stereo at 48 kHz', { frames: minutes(90), channels: 2 }],
  ['3 hours mono at 48 kHz', { frames: minutes(180), channels: 1 }],
  ['2 GB in one channel less a frame', { frames: 512 * megabyte - 1, channels: 1 }],
  ['2 GB in one channel', { frames: 512 * megabyte, channels: 1 }],
  ['4 GB in one channel', { frames: 1024 * megabyte, channels: 1 }],
  ['2.5 hours stereo at 48 kHz', { frames: minutes(150), channels: 2 }],
];
for (const how of ['constructor', 'createBuffer']) {
  for (const [label, shape] of shapes) await measure(label, { ...shape, how });
}
