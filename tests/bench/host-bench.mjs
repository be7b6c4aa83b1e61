// Prints how fast the host starts the page and hands a large clip to it. Not a test: figures only.
// Run inside a private desktop session, after a build:
//   bash scripts/test-session.sh node tests/bench/host-bench.mjs
import { execFileSync } from 'node:child_process';
import { statSync } from 'node:fs';
import path from 'node:path';
import { startApp } from '../e2e/app-harness.js';
import { makeTempFolder, removeFolder } from '../support/temp-folder.js';

const startRuns = 5;
const clipRuns = 3;
// 300 s of stereo at 192 kbit/s: about 7 MB, the size of a long music bed.
const clipSeconds = 300;

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const ms = (value) => `${value.toFixed(0)} ms`;

async function measureStart() {
  const app = await startApp({ label: 'bench-start' });
  try {
    // Module scripts run before DOMContentLoaded, so its start marks the page's script running.
    const contentLoaded = await app.page.evaluate(() => performance.timing.domContentLoadedEventStart);
    return contentLoaded - app.spawnedAt;
  } finally {
    await app.stop();
  }
}

function makeLongMp3(folder) {
  const file = path.join(folder, 'long.mp3');
  execFileSync('ffmpeg', [
    '-v', 'error', '-f', 'lavfi', '-i', `sine=frequency=440:sample_rate=44100:duration=${clipSeconds}`,
    '-ac', '2', '-c:a', 'libmp3lame', '-b:a', '192k', file,
  ]);
  return file;
}

/** In the page: the time for the host to hand over the bytes, then to decode them. */
function transferThenDecode(page, clip) {
  return page.evaluate(async (clipPath) => {
    const context = new AudioContext();
    const requested = performance.now();
    const bytes = await host.invoke('read_audio_file', { path: clipPath });
    const received = performance.now();
    await context.decodeAudioData(bytes.buffer);
    const decoded = performance.now();
    await context.close();
    return { transfer: received - requested, decode: decoded - received, bytes: bytes.length };
  }, clip);
}

async function measureClip() {
  const folder = makeTempFolder('ondira-bench-');
  const app = await startApp({ label: 'bench-clip' });
  try {
    const clip = makeLongMp3(folder);
    const runs = [];
    for (let run = 0; run < clipRuns; run++) runs.push(await transferThenDecode(app.page, clip));
    return { size: statSync(clip).size, runs };
  } finally {
    await app.stop();
    removeFolder(folder);
  }
}

const starts = [];
for (let run = 0; run < startRuns; run++) starts.push(await measureStart());
console.log(`Start-up, spawn to the page's script running: median ${ms(median(starts))} (runs: ${starts.map(ms).join(', ')})`);

const { size, runs } = await measureClip();
console.log(`Clip: ${(size / 1e6).toFixed(1)} MB MP3, ${clipSeconds} s`);
for (const [index, { transfer, decode }] of runs.entries()) {
  console.log(`  run ${index + 1}: read_audio_file ${ms(transfer)}, decodeAudioData ${ms(decode)}, ratio ${(transfer / decode).toFixed(2)}`);
}
const transfer = median(runs.map((run) => run.transfer));
const decode = median(runs.map((run) => run.decode));
console.log(`Median: read_audio_file ${ms(transfer)}, decodeAudioData ${ms(decode)}, transfer / decode ${(transfer / decode).toFixed(2)} (target: at most 0.5)`);
