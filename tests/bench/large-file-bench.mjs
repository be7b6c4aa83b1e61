// Prints how late key presses reach the page while large files move between host and page: the
// largest clip the host reads, a 50 MB project read and a 50 MB project sent to be saved, each next to the
// same presses on an idle board. Not a test: figures only. Run inside a private desktop session,
// after a build:
//   bash scripts/test-session.sh node tests/bench/large-file-bench.mjs [clip-megabytes...]
import { openSync, closeSync, writeSync, ftruncateSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { startApp } from '../e2e/app-harness.js';
import { focusWindow, pressKeys } from '../e2e/desktop.js';
import { makeTempFolder, removeFolder } from '../support/temp-folder.js';
import { ms, pageClockOffset, percentile } from './key-to-sound.js';

const megabyte = 1024 * 1024;
// The host's limits; a clip of exactly the limit is the largest it reads.
const clipLimitMegabytes = 64;
const projectMegabytes = 50;
const pressGapMs = 20;
const idlePresses = 100;
// A key bound to no slot: only its delivery is measured.
const probeKey = 'z';

const pause = (milliseconds) => new Promise((resolve) => setTimeout(resolve, milliseconds));

/** The time every key-down reaches the page's script, on the page's clock. */
function recordKeyHandling(page) {
  return page.evaluate(() => {
    window.keyHandledAt = [];
    window.addEventListener('keydown', () => window.keyHandledAt.push(performance.now()), { capture: true });
  });
}

/**
 * Presses the probe key again and again while `operation` runs (and `presses` times at least),
 * and answers each press's delay from xdotool's start to the page's key-down handler.
 */
async function keyDelaysDuring(app, operation, presses = 0) {
  const { offset } = await pageClockOffset(app.page);
  const before = await app.page.evaluate(() => window.keyHandledAt.length);
  const pressedAt = [];
  let done = false;
  const presser = (async () => {
    while (!done || pressedAt.length < presses) {
      pressedAt.push(performance.now());
      await pressKeys(probeKey);
      await pause(pressGapMs);
    }
  })();
  const started = performance.now();
  await operation();
  const operationMs = performance.now() - started;
  done = true;
  await presser;
  await app.page.waitForFunction((count) => window.keyHandledAt.length >= count, { timeout: 120000 }, before + pressedAt.length);
  const handled = await app.page.evaluate((from) => window.keyHandledAt.slice(from), before);
  return { delays: handled.map((at, index) => at - offset - pressedAt[index]), operationMs };
}

function printDelays(label, { delays, operationMs }, idle) {
  const p99 = percentile(delays, 99);
  const max = Math.max(...delays);
  const ratio = idle ? ` (${(p99 / percentile(idle.delays, 99)).toFixed(1)}x idle p99)` : '';
  const took = operationMs === undefined ? '' : `, operation ${ms(operationMs, 0)}`;
  console.log(`${label}: ${delays.length} presses${took}; key-down delay median ${ms(percentile(delays, 50), 1)}, p99 ${ms(p99, 1)}${ratio}, max ${ms(max, 1)}`);
}

/** A 16-bit stereo 48 kHz WAV file of exactly `bytes` bytes, silent, written without holding it in memory. */
function writeSilentWav(file, bytes) {
  const header = Buffer.alloc(44);
  header.write('RIFF', 0, 'ascii');
  header.writeUInt32LE(bytes - 8, 4);
  header.write('WAVEfmt ', 8, 'ascii');
  header.writeUInt32LE(16, 16);
  header.writeUInt16LE(1, 20);
  header.writeUInt16LE(2, 22);
  header.writeUInt32LE(48000, 24);
  header.writeUInt32LE(48000 * 4, 28);
  header.writeUInt16LE(4, 32);
  header.writeUInt16LE(16, 34);
  header.write('data', 36, 'ascii');
  header.writeUInt32LE(bytes - 44, 40);
  const fd = openSync(file, 'w');
  writeSync(fd, header);
  ftruncateSync(fd, bytes);
  closeSync(fd);
}

/** A project text of about `megabytes` MB: many slots with long paths. */
function projectText(megabytes) {
  const slot = JSON.stringify({ path: `/clips/${'long folder name/'.repeat(20)}clip ♪.wav`, key: 'KeyA', volume: 0.8 });
  return `{"slots":[${Array(Math.ceil((megabytes * megabyte) / slot.length)).fill(slot).join(',')}]}`;
}

async function loadClip(page, clip) {
  return page.evaluate(async (clipPath) => {
    const { slots } = await import('/engine/slots.js');
    await slots[0].loadFile(clipPath);
    return slots[0].buffer ? `decoded, ${Math.round(slots[0].buffer.duration)} s` : 'failed';
  }, clip);
}

const folder = makeTempFolder('ondira-bench-');
const app = await startApp({ label: 'bench-large-files' });
try {
  const clipSizes = process.argv.slice(2).map(Number);
  await recordKeyHandling(app.page);
  await focusWindow(await app.mainWindow());
  const idle = await keyDelaysDuring(app, async () => {}, idlePresses);
  printDelays('Idle board', idle);

  for (const megabytes of clipSizes.length ? clipSizes : [clipLimitMegabytes]) {
    const clip = path.join(folder, `clip-${megabytes}.wav`);
    writeSilentWav(clip, megabytes * megabyte);
    let outcome = '';
    const during = await keyDelaysDuring(app, async () => { outcome = await loadClip(app.page, clip); });
    printDelays(`Clip load, ${megabytes} MB WAV (${outcome})`, during, idle);
    await app.page.evaluate(async () => {
      const { slots } = await import('/engine/slots.js');
      slots[0].buffer = null;
    });
  }

  const project = path.join(folder, 'large.ond');
  writeFileSync(project, projectText(projectMegabytes));
  const read = await keyDelaysDuring(app, () => app.page.evaluate(async (file) => (await host.invoke('read_text_file', { path: file })).length, project));
  printDelays(`Project read, ${projectMegabytes} MB (read_text_file)`, read, idle);

  // A save's dialog would take the key presses; the same text sent along with a command that
  // opens none crosses the bridge the same way. The write itself runs on a worker thread.
  await app.page.evaluate((text) => { window.largeProject = text; }, projectText(projectMegabytes));
  const save = await keyDelaysDuring(app, () => app.page.evaluate(() => host.invoke('read_text_file', { path: '/nonexistent.ond', content: window.largeProject }).catch(String)));
  printDelays(`Project save, ${projectMegabytes} MB of content sent to the host (its dialog and write left out)`, save, idle);
  console.log('Key-down delay: from starting xdotool to the page\'s keydown handler, on the bench\'s clock (the page\'s clock placed');
  console.log(`by the quickest of 20 DevTools round trips); a press every ${pressGapMs} ms after the previous one was sent.`);
} finally {
  await app.stop();
  removeFolder(folder);
}
