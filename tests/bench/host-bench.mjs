// Prints how fast the host starts the page, next to a bare web view started the same way, and how
// fast it hands a large clip to the page. Not a test: figures only.
// Run inside a private desktop session, after a build:
//   bash scripts/test-session.sh node tests/bench/host-bench.mjs
import { execFileSync } from 'node:child_process';
import { statSync } from 'node:fs';
import path from 'node:path';
import { startApp } from '../e2e/app-harness.js';
import { buildDir } from '../support/repo-paths.js';
import { makeTempFolder, removeFolder } from '../support/temp-folder.js';

const startRuns = 5;
const clipRuns = 3;
// 300 s of stereo at 192 kbit/s: about 7 MB, the size of a long music bed.
const clipSeconds = 300;

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const ms = (value) => `${value.toFixed(0)} ms`;

const bareWebView = { program: path.join(buildDir, 'tests/tools/bare_web_view'), windowTitle: 'Bare web view' };

/**
 * Process spawn to the page's DOMContentLoaded. Module scripts run before it, so for Ondira it
 * marks the board ready: the entry script has built the eight cards by then.
 */
async function measureStart(options) {
  const app = await startApp({ label: 'bench-start', ...options });
  try {
    const { contentLoaded, cards } = await app.page.evaluate(() => ({
      contentLoaded: performance.timing.domContentLoadedEventStart,
      cards: document.querySelectorAll('[id^="slot-card-"]').length,
    }));
    if (!options.program && cards !== 8) throw new Error(`the board had ${cards} cards, not 8`);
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

// Alternating, so that whatever else the machine does weighs on both alike.
const starts = { ondira: [], bare: [] };
for (let run = 0; run < startRuns; run++) {
  starts.ondira.push(await measureStart({}));
  starts.bare.push(await measureStart(bareWebView));
}
const runsOf = (values) => values.map(ms).join(', ');
console.log(`Start-up, process spawn to the page ready, median of ${startRuns} starts each, alternating:`);
console.log(`  Ondira, board ready: ${ms(median(starts.ondira))} (runs: ${runsOf(starts.ondira)})`);
console.log(`  bare web view, one-line page with a script: ${ms(median(starts.bare))} (runs: ${runsOf(starts.bare)})`);
console.log(`  Ondira / bare: ${(median(starts.ondira) / median(starts.bare)).toFixed(2)} (target: at most 1.2)`);

const { size, runs } = await measureClip();
console.log(`Clip: ${(size / 1e6).toFixed(1)} MB MP3, ${clipSeconds} s`);
for (const [index, { transfer, decode }] of runs.entries()) {
  console.log(`  run ${index + 1}: read_audio_file ${ms(transfer)}, decodeAudioData ${ms(decode)}, ratio ${(transfer / decode).toFixed(2)}`);
}
const transfer = median(runs.map((run) => run.transfer));
const decode = median(runs.map((run) => run.decode));
console.log(`Median: read_audio_file ${ms(transfer)}, decodeAudioData ${ms(decode)}, transfer / decode ${(transfer / decode).toFixed(2)} (target: at most 0.5)`);
