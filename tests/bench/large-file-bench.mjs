// Prints how late key presses reach the page, and the page's longest task, while large clips load
// and while large texts move between host and page, each next to an idle board measured just
// before; each clip's load time next to decodeAudioData of the same bytes in the same run; the
// same figures while the host decodes the clip and the page takes none of it, which shows what
// the work off the page's thread alone costs the keys; and what the page's longest tasks are made
// of while each clip loads once more, traced in detail. Not a test: figures only.
// Run inside a private desktop session, after a build:
//   bash scripts/test-session.sh node tests/bench/large-file-bench.mjs [wav-megabytes...]
import { createReadStream, statSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import path from 'node:path';
import { startApp } from '../e2e/app-harness.js';
import { makeTempFolder, removeFolder } from '../support/temp-folder.js';
import { idleKeyDelays, idlePresses, keyDelaysDuring, printDelays, printKeyDelayNotes } from './key-delays.js';
import { ms } from './key-to-sound.js';
import { longClips, writeSilentWav } from './long-clips.js';
import { printTaskParts, withLongestTaskParts } from './longest-task.js';

const megabyte = 1024 * 1024;
const projectMegabytes = 50;
const tasksTakenApart = 3;
// Parts of a task below this running time are left out of its anatomy.
const smallestPartMs = 0.3;
const clips = [
  ...longClips,
  ...process.argv.slice(2).map(Number).map((megabytes) => ({
    name: `clip-${megabytes}mb.wav`, label: `${megabytes} MB WAV (16-bit stereo 48 kHz, silent)`, make: (file) => writeSilentWav(file, megabytes * megabyte),
  })),
];

/** Serves the files of `folder` to the page, so it can hand a clip's bytes to decodeAudioData itself. */
async function serveFolder(folder) {
  const server = createServer((request, response) => {
    const file = path.join(folder, path.basename(decodeURIComponent(request.url)));
    response.writeHead(200, { 'Access-Control-Allow-Origin': '*', 'Content-Length': statSync(file).size });
    createReadStream(file).pipe(response);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { url: `http://127.0.0.1:${server.address().port}`, close: () => server.close() };
}

/** Lets the page's garbage go, so one measurement does not pay for the last one's memory. */
async function collectGarbage(page) {
  const session = await page.createCDPSession();
  await session.send('HeapProfiler.collectGarbage');
  await session.detach();
}

/** A project text of about `megabytes` MB: many slots with long paths. */
function projectText(megabytes) {
  const slot = JSON.stringify({ path: `/clips/${'long folder name/'.repeat(20)}clip ♪.wav`, key: 'KeyA', volume: 0.8 });
  return `{"slots":[${Array(Math.ceil((megabytes * megabyte) / slot.length)).fill(slot).join(',')}]}`;
}

/**
 * Waits for what the page put in `window.benchResult`, however long it takes: one protocol call
 * awaiting a long load would time out.
 */
async function benchResult(page) {
  await page.waitForFunction(() => window.benchResult !== undefined, { timeout: 0, polling: 200 });
  return page.evaluate(() => window.benchResult);
}

/** Loads the clip into slot 0 as a user's load does; answers what came of it and how long it took. */
async function loadClip(page, clip) {
  await page.evaluate(async (clipPath) => {
    const { slots } = (await import('/main.js')).mainPage.soundboard;
    let alerted = '';
    window.alert = (message) => { alerted = message; };
    window.benchResult = undefined;
    const started = performance.now();
    slots[0].loadFile(clipPath).then(() => {
      const loadMs = performance.now() - started;
      window.benchResult = { loadMs, outcome: slots[0].buffer ? `loaded, ${Math.round(slots[0].buffer.duration)} s` : `failed: ${alerted}` };
    });
  }, clip);
  return benchResult(page);
}

/** The clip decoded by the host, its samples released unread; answers how long the decode took. */
async function decodeAlone(page, clip) {
  await page.evaluate(async (clipPath) => {
    const { audioCtx } = await import('/engine/audio-context.js');
    window.benchResult = undefined;
    const started = performance.now();
    host.invoke('decode_audio_file', { path: clipPath, sampleRate: audioCtx.sampleRate, loadId: `bench-${started}` }).then(
      async (decoded) => {
        const loadMs = performance.now() - started;
        await decoded.release();
        return { loadMs, outcome: `decoded, ${Math.round(decoded.frames / decoded.sampleRate)} s, released unread` };
      },
      (error) => ({ loadMs: performance.now() - started, outcome: `failed: ${error}` }),
    ).then((result) => { window.benchResult = result; });
  }, clip);
  return benchResult(page);
}

/** The same bytes decoded by the web engine itself, fetched first; answers how long the decode took. */
async function decodeInPage(page, url) {
  await page.evaluate(async (address) => { window.clipBytes = await (await fetch(address)).arrayBuffer(); }, url);
  await page.evaluate(async () => {
    const { audioCtx } = await import('/engine/audio-context.js');
    window.benchResult = undefined;
    const started = performance.now();
    audioCtx.decodeAudioData(window.clipBytes).then(
      (decoded) => ({ loadMs: performance.now() - started, outcome: `decoded, ${Math.round(decoded.duration)} s` }),
      (error) => ({ loadMs: performance.now() - started, outcome: `failed: ${error}` }),
    ).then((result) => {
      window.clipBytes = null;
      window.benchResult = result;
    });
  });
  return benchResult(page);
}

const folder = makeTempFolder('ondira-bench-');
const served = await serveFolder(folder);
const app = await startApp({ label: 'bench-large-files' });

/**
 * Key delays while `operation` runs, printed under the label `labelOf` gives its result, next to
 * an idle board measured just before it: a machine whose other work comes and goes then weighs on
 * both alike. Answers the figures while it ran.
 */
async function nextToIdle(labelOf, operation) {
  const idle = await keyDelaysDuring(app, async () => {}, idlePresses);
  const during = await keyDelaysDuring(app, operation);
  printDelays(labelOf(during.result), during, idle);
  return during;
}

try {
  printDelays('Idle board', await idleKeyDelays(app));

  for (const { name, label, make } of clips) {
    const clip = path.join(folder, name);
    make(clip);
    const size = `${(statSync(clip).size / megabyte).toFixed(0)} MB`;
    const load = await nextToIdle(({ outcome, loadMs }) => `Clip load, ${label}, ${size} (${outcome} in ${ms(loadMs, 0)})`, () => loadClip(app.page, clip));
    await app.page.evaluate(async () => (await import('/main.js')).mainPage.soundboard.slots[0].unloadClip());
    await collectGarbage(app.page);
    await nextToIdle(({ outcome, loadMs }) => `  the host's decode alone (${outcome}, in ${ms(loadMs, 0)})`, () => decodeAlone(app.page, clip));
    await collectGarbage(app.page);
    const reference = await nextToIdle(({ outcome, loadMs }) => `  decodeAudioData of the same bytes (${outcome} in ${ms(loadMs, 0)})`, () => decodeInPage(app.page, `${served.url}/${name}`));
    const bothDecoded = !load.result.outcome.startsWith('failed') && !reference.result.outcome.startsWith('failed');
    console.log(`  load / decodeAudioData: ${bothDecoded ? (load.result.loadMs / reference.result.loadMs).toFixed(2) : 'none, one of them failed'}`);
    await collectGarbage(app.page);
    const traced = await withLongestTaskParts(app.page, () => loadClip(app.page, clip), tasksTakenApart);
    console.log(`  the ${tasksTakenApart} longest tasks of the page's thread while it loads again (${traced.result.outcome}), traced in detail, by running time:`);
    printTaskParts(traced.tasks, smallestPartMs);
    await app.page.evaluate(async () => (await import('/main.js')).mainPage.soundboard.slots[0].unloadClip());
    await collectGarbage(app.page);
  }

  const project = path.join(folder, 'large.ond');
  writeFileSync(project, projectText(projectMegabytes));
  await nextToIdle(() => `Project read, ${projectMegabytes} MB (read_text_file)`, () => app.page.evaluate(async (file) => (await host.invoke('read_text_file', { path: file })).length, project));

  // Saves no longer send their text as an argument (recovery-bench.mjs measures how they go now);
  // the same text sent along with a command shows what a long argument still costs.
  await app.page.evaluate((text) => { window.largeProject = text; }, projectText(projectMegabytes));
  await nextToIdle(() => `${projectMegabytes} MB of text sent to the host as a command's argument`, () => app.page.evaluate(() => host.invoke('read_text_file', { path: '/nonexistent.ond', content: window.largeProject }).catch(String)));
  printKeyDelayNotes();
} finally {
  await app.stop();
  served.close();
  removeFolder(folder);
}
