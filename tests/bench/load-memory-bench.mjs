// Prints the resident memory of the application's processes at start, after many loads into one
// slot one after the other and after a burst of overlapping loads into one slot, each once the
// loads are over and the page's garbage is collected. Not a test: figures only. Run inside a
// private desktop session, after a build:
//   bash scripts/test-session.sh node tests/bench/load-memory-bench.mjs
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { startApp } from '../e2e/app-harness.js';
import { makeTempFolder, removeFolder } from '../support/temp-folder.js';

const clipSeconds = 60;
const loadsInTurn = 300;
const loadsInBurst = 100;
const settleMs = 3000;

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

/** What a process of the application is, from its command line. */
function kindOf(args) {
  const type = /--type=([\w-]+)/.exec(args)?.[1];
  if (!type) return 'host';
  return { renderer: 'renderer', 'gpu-process': 'GPU' }[type] ?? 'other';
}

/** Resident memory in MB of the application's processes, by kind, and of all of them. */
function residentMegabytes(app) {
  const lines = execFileSync('ps', ['-o', 'rss=,args=', '-g', String(app.pid)], { encoding: 'utf8' }).trim().split('\n');
  const byKind = { host: 0, renderer: 0, GPU: 0, other: 0 };
  for (const line of lines) {
    const [, kilobytes, args] = /^\s*(\d+)\s+(.*)$/.exec(line);
    byKind[kindOf(args)] += Number(kilobytes) / 1024;
  }
  return { ...byKind, all: Object.values(byKind).reduce((sum, value) => sum + value, 0) };
}

/** Once the loads are over: a pause, the page's garbage collected, another pause, then the figures. */
async function settledMemory(app) {
  await pause(settleMs);
  const session = await app.page.createCDPSession();
  await session.send('HeapProfiler.collectGarbage');
  await session.detach();
  await pause(settleMs);
  return residentMegabytes(app);
}

/** Loads the clip into slot 0 `count` times, each load once the one before has ended. */
async function loadInTurn(page, clip, count) {
  for (let load = 0; load < count; load++) {
    await page.evaluate(async (clipPath) => (await import('/main.js')).mainPage.soundboard.slots[0].loadFile(clipPath), clip);
  }
  return page.evaluate(async () => Boolean((await import('/main.js')).mainPage.soundboard.slots[0].buffer));
}

/** Starts `count` loads of the clip into slot 0 at once and waits until every one has ended. */
async function loadInBurst(page, clip, count) {
  await page.evaluate(async (clipPath, loads) => {
    const { slots } = (await import('/main.js')).mainPage.soundboard;
    window.burstDone = false;
    Promise.all(Array.from({ length: loads }, () => slots[0].loadFile(clipPath))).then(() => { window.burstDone = true; });
  }, clip, count);
  await page.waitForFunction(() => window.burstDone, { timeout: 0, polling: 500 });
  return page.evaluate(async () => Boolean((await import('/main.js')).mainPage.soundboard.slots[0].buffer));
}

const row = (label, figures, start) => {
  const columns = ['host', 'renderer', 'GPU', 'other', 'all'].map((kind) => `${kind} ${figures[kind].toFixed(0)}`).join(', ');
  const grown = start ? ` (all ${figures.all - start.all >= 0 ? '+' : ''}${(figures.all - start.all).toFixed(0)} MB from the start)` : '';
  console.log(`  ${label}: ${columns} MB${grown}`);
};

const folder = makeTempFolder('ondira-memory-bench-');
try {
  const clip = path.join(folder, 'clip.wav');
  execFileSync('ffmpeg', ['-v', 'error', '-f', 'lavfi', '-i', `sine=frequency=440:sample_rate=48000:duration=${clipSeconds}`, '-ac', '2', '-c:a', 'pcm_s16le', clip]);
  const app = await startApp({ label: 'bench-load-memory' });
  try {
    await app.page.evaluate(() => { window.alert = (message) => { throw new Error(message); }; });
    console.log(`Resident memory of the application's processes, a ${clipSeconds} s stereo 48 kHz WAV loaded into slot 0, each figure settled:`);
    const start = await settledMemory(app);
    row('at start', start);
    const loadedInTurn = await loadInTurn(app.page, clip, loadsInTurn);
    row(`after ${loadsInTurn} loads one after the other${loadedInTurn ? '' : ' (the clip did not load)'}`, await settledMemory(app), start);
    const loadedInBurst = await loadInBurst(app.page, clip, loadsInBurst);
    row(`after a burst of ${loadsInBurst} overlapping loads${loadedInBurst ? '' : ' (the clip did not load)'}`, await settledMemory(app), start);
  } finally {
    await app.stop();
  }
} finally {
  removeFolder(folder);
}
