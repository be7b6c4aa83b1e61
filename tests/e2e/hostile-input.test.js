import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { closeSync, ftruncateSync, mkdirSync, openSync, symlinkSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { makeTempFolder, removeFolder } from '../support/temp-folder.js';
import { sineWav } from '../support/wav.js';
import { startApp } from './app-harness.js';
import { waitForCard, waitForClip, waitForNotices } from './board-view.js';
import { focusWindow, pressKeys } from './desktop.js';
import { answerFileDialog } from './file-dialog.js';
import { recordOutput, levelOf } from './sound-probe.js';
import { click } from './user-actions.js';

// The test clips are sines at half scale: peaks at -6 dBFS.
const clipPeakDb = -6;
const levelToleranceDb = 1;
const settleTimeoutMs = 10000;
const clipLimitBytes = 64 * 1024 * 1024;

/** Files a hostile user would hand the app, made in `folder`. */
function makeHostileFiles(folder) {
  const files = {
    clip: path.join(folder, 'tone.wav'),
    pipe: path.join(folder, 'f.mp3'),
    zero: path.join(folder, 'zero.mp3'),
    folder: path.join(folder, 'folder.wav'),
    overLimit: path.join(folder, 'big.wav'),
  };
  writeFileSync(files.clip, sineWav({ seconds: 3, amplitude: 0.5 }));
  execFileSync('mkfifo', [files.pipe]);
  symlinkSync('/dev/zero', files.zero);
  mkdirSync(files.folder);
  const big = openSync(files.overLimit, 'w');
  ftruncateSync(big, clipLimitBytes + 1);
  closeSync(big);
  return files;
}

/**
 * Runs `expression` (a call of host.invoke, as page script) and answers how it settled: the answer,
 * the rejection's text, or that it did not settle within ten seconds.
 */
function settleOf(page, expression) {
  return page.evaluate(`Promise.race([
    (async () => ${expression})().then((answer) => ({ answer }), (error) => ({ rejected: String(error) })),
    new Promise((resolve) => setTimeout(resolve, ${settleTimeoutMs}, { unsettled: true })),
  ])`);
}

/** Binds `key` to slot `id` the user's way, after loading `clip` into it. */
async function loadAndBind(app, id, clip, key) {
  await app.page.evaluate(async (slotId, clipPath) => {
    const { slots } = (await import('/main.js')).mainPage.soundboard;
    await slots[slotId].loadFile(clipPath);
  }, id, clip);
  await waitForClip(app.page, id);
  await click(app, `#slot-key-${id}`);
  await focusWindow(await app.mainWindow());
  await pressKeys(key);
  await waitForCard(app.page, id, { key: key.toUpperCase() });
}

/** The bound key still starts its slot, and the clip reaches the null sink. */
async function assertKeySounds(app, id, key, after) {
  await focusWindow(await app.mainWindow());
  await pressKeys(key);
  await waitForCard(app.page, id, { playing: true });
  const playing = levelOf(await recordOutput(0.5));
  await pressKeys('Escape');
  assert.ok(Math.abs(playing.peakDb - clipPeakDb) < levelToleranceDb, `${after}: the key sounds, peak ${playing.peakDb.toFixed(1)} dBFS`);
  await waitForCard(app.page, id, { playing: false });
}

/** Resident memory of the application and every process it started, in MB. */
function residentMegabytes(app) {
  const sizes = execFileSync('ps', ['-o', 'rss=', '-g', String(app.pid)], { encoding: 'utf8' });
  return sizes.split('\n').filter(Boolean).reduce((sum, kilobytes) => sum + Number(kilobytes), 0) / 1024;
}

describe('hostile files and calls', () => {
  let app;
  let folder;
  let files;
  before(async () => {
    folder = makeTempFolder();
    files = makeHostileFiles(folder);
    app = await startApp({ label: 'hostile-input' });
    await loadAndBind(app, 0, files.clip, 'q');
  });
  after(async () => {
    await app?.stop();
    removeFolder(folder);
  });

  test('each hostile call settles at once with its error, and the bound key still sounds after it', async () => {
    const quoted = (value) => JSON.stringify(value);
    const cases = [
      ['a named pipe', `host.invoke('read_audio_file', { path: ${quoted(files.pipe)} })`, '"f.mp3" is a named pipe, not a regular file'],
      ['the duration of a named pipe', `host.invoke('get_audio_duration', { path: ${quoted(files.pipe)} })`, '"f.mp3" is a named pipe, not a regular file'],
      ['/dev/zero through a link', `host.invoke('read_audio_file', { path: ${quoted(files.zero)} })`, '"zero.mp3" is a device, not a regular file'],
      ['a device as a project', "host.invoke('read_text_file', { path: '/dev/null' })", '"null" is a device, not a regular file'],
      ['a folder', `host.invoke('read_audio_file', { path: ${quoted(files.folder)} })`, 'Is a directory (os error 21)'],
      ['a sparse file over the clip limit', `host.invoke('read_audio_file', { path: ${quoted(files.overLimit)} })`, '"big.wav" is too large for a clip: 65 MB (limit 64 MB)'],
      ['NUL in a text path', "host.invoke('read_text_file', { path: '/etc/hostname\\u0000.ond' })", 'command read_text_file needs the argument "path" without NUL characters'],
      ['NUL in a clip path', "host.invoke('read_audio_file', { path: '/etc/passwd\\u0000/tone.mp3' })", 'command read_audio_file needs the argument "path" without NUL characters'],
      ['a project upload that never arrived', "host.invoke('save_project', { upload: '/upload/made-up' })", 'the upload /upload/made-up has not arrived'],
      ['arguments nested 1,100 deep', "host.invoke('read_text_file', { path: 'x.ond', deep: JSON.parse('['.repeat(1100) + ']'.repeat(1100)) })", 'the arguments of command read_text_file could not be read: too deeply nested document'],
      ['arguments nested 10,000 deep', "host.invoke('read_text_file', { path: 'x.ond', deep: JSON.parse('['.repeat(10000) + ']'.repeat(10000)) })", /^the arguments of command read_text_file (could not be read: too deeply nested document|cannot be sent: Maximum call stack size exceeded)$/],
      ['circular arguments', "(() => { const args = { path: 'x.ond' }; args.self = args; return host.invoke('read_text_file', args); })()", /^the arguments of command read_text_file cannot be sent: Converting circular structure to JSON/],
      ['a BigInt', "host.invoke('read_text_file', { path: 'x.ond', size: 10n })", 'the arguments of command read_text_file cannot be sent: Do not know how to serialize a BigInt'],
      ['a name whose conversion to text throws', "host.invoke({ toString() { throw new Error('no name'); } }, {})", "the host command's name must be a string, not object"],
    ];
    for (const [hostile, expression, error] of cases) {
      const settled = await settleOf(app.page, expression);
      if (error instanceof RegExp) assert.match(settled.rejected ?? JSON.stringify(settled), error, hostile);
      else assert.deepEqual(settled, { rejected: error }, hostile);
      await assertKeySounds(app, 0, 'q', hostile);
    }
  });

  test('reading /dev/zero through a link and a file just over the clip limit leaves memory where it was', async () => {
    const before = residentMegabytes(app);
    for (const file of [files.zero, files.overLimit]) {
      const settled = await settleOf(app.page, `host.invoke('read_audio_file', { path: ${JSON.stringify(file)} })`);
      assert.ok(settled.rejected, `${file} is refused: ${JSON.stringify(settled)}`);
    }
    const grown = residentMegabytes(app) - before;
    assert.ok(grown < 50, `resident memory grew by ${grown.toFixed(0)} MB`);
  });
});

test('loads that would never end leave the Load button and the bound key working', async (t) => {
  const folder = makeTempFolder();
  t.after(() => removeFolder(folder));
  const files = makeHostileFiles(folder);
  const app = await startApp({ t });
  await loadAndBind(app, 0, files.clip, 'q');

  // One per core: before, each held a thread that painting waits on, for ever.
  await app.page.evaluate(async (stuck) => {
    const { slots } = (await import('/main.js')).mainPage.soundboard;
    stuck.forEach((file, index) => slots[index + 1].loadFile(file));
  }, [files.pipe, files.zero]);
  // Each refused load is reported in a notice of its own, naming its slot and clip.
  const notices = await waitForNotices(app.page, 2);
  assert.deepEqual(notices.map(({ text, detail }) => [text, detail]).sort(), [
    ['Error loading file: "f.mp3" is a named pipe, not a regular file', 'Slot 2 · f.mp3'],
    ['Error loading file: "zero.mp3" is a device, not a regular file', 'Slot 3 · zero.mp3'],
  ]);
  await click(app, '#slot-empty-controls-3 .btn-load');
  await answerFileDialog(app, files.clip);

  await waitForCard(app.page, 3, { name: 'tone.wav', total: '0:03' });
  assert.equal(await waitForClip(app.page, 3), 3);
  await assertKeySounds(app, 0, 'q', 'after two stuck loads and a third');
});
