// Prints the host's memory around one load of a ten-minute 48 kHz / 24-bit stereo WAV through
// decode_audio_file: at rest before, the peak while it decodes and the page fetches the samples,
// and settled after, once the page has them; the same for a load abandoned half way. Not a test:
// figures only. Run inside a private desktop session, after a build:
//   bash scripts/test-session.sh node tests/bench/decode-memory-bench.mjs
import { spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { startApp } from '../e2e/app-harness.js';
import { makeTempFolder, removeFolder } from '../support/temp-folder.js';

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function residentMegabytes(pid) {
  const status = readFileSync(`/proc/${pid}/status`, 'utf8');
  return Number(/VmRSS:\s+(\d+) kB/.exec(status)[1]) / 1024;
}

/** Runs `operation` while sampling the host's resident memory every 10 ms; answers the peak. */
async function peakDuring(pid, operation) {
  let peak = residentMegabytes(pid);
  let running = true;
  const sampler = (async () => {
    while (running) {
      peak = Math.max(peak, residentMegabytes(pid));
      await pause(10);
    }
  })();
  await operation();
  running = false;
  await sampler;
  return peak;
}

/** The host's memory once it has stopped changing. */
async function settledMegabytes(pid) {
  let last = residentMegabytes(pid);
  for (let round = 0; round < 20; round += 1) {
    await pause(250);
    const now = residentMegabytes(pid);
    if (Math.abs(now - last) < 1) return now;
    last = now;
  }
  return last;
}

function loadInPage(page, clipPath, { abandonAt = null } = {}) {
  return page.evaluate(async (filePath, abandonFraction) => {
    const loadId = `bench-${performance.now()}`;
    const decode = host.invoke('decode_audio_file', { path: filePath, sampleRate: 48000, loadId });
    if (abandonFraction !== null) {
      let stop;
      const stopped = new Promise((resolve) => { stop = resolve; });
      const unlisten = await host.listen('decode-progress', (progress) => {
        if (progress.loadId === loadId && progress.fraction >= abandonFraction) stop();
      });
      await stopped;
      unlisten();
      await host.invoke('cancel_audio_decode', { loadId });
      return decode.then(() => 'decoded', (error) => String(error));
    }
    const clip = await decode;
    window.benchSamples = new Uint8Array(clip.channels * clip.frames * 4 + clip.channels * clip.summaryBlocks * 8);
    await clip.read((range, offset) => window.benchSamples.set(range, offset));
    return `${clip.channels} x ${clip.frames} frames`;
  }, clipPath, abandonAt);
}

const folder = makeTempFolder();
const clipPath = path.join(folder, 'bed-10min.wav');
const made = spawnSync('ffmpeg', ['-v', 'error', '-y', '-f', 'lavfi', '-i',
  'aevalsrc=0.4*sin(2*PI*220*t)|0.4*sin(2*PI*330*t):s=48000:d=600', '-c:a', 'pcm_s24le', clipPath], { encoding: 'utf8' });
if (made.status !== 0) throw new Error(made.stderr);
const app = await startApp({ label: 'decode-memory-bench' });
try {
  const mb = (value) => `${Math.round(value)} MB`;
  const start = await settledMegabytes(app.pid);
  let outcome;
  const peak = await peakDuring(app.pid, async () => { outcome = await loadInPage(app.page, clipPath); });
  const after = await settledMegabytes(app.pid);
  console.log(`one load of a 10-minute 48 kHz 24-bit stereo WAV (${outcome}, 230 MB of samples): host ${mb(start)} at rest, peak ${mb(peak)} (+${mb(peak - start)}), settled ${mb(after)} (+${mb(after - start)})`);
  const abandonedPeak = await peakDuring(app.pid, async () => { outcome = await loadInPage(app.page, clipPath, { abandonAt: 0.5 }); });
  const afterAbandoned = await settledMegabytes(app.pid);
  console.log(`the same load abandoned half way (${outcome}): peak ${mb(abandonedPeak)} (+${mb(abandonedPeak - after)}), settled ${mb(afterAbandoned)} (+${mb(afterAbandoned - after)})`);
} finally {
  await app.stop();
  removeFolder(folder);
}
