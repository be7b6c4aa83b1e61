// Projects in the real window: opened from the command line, saved and loaded through the File
// menu and its dialogs; the help page and the About dialog.
import assert from 'node:assert/strict';
import { chmodSync, existsSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { defaultSettings } from '../../engine/settings.js';
import { tempFolder } from '../support/temp-folder.js';
import { sineWav } from '../support/wav.js';
import { startApp } from './app-harness.js';
import { waitForCard, waitForClip, waitForNotices } from './board-view.js';
import { screenshot } from './desktop.js';
import { answerFileDialog } from './file-dialog.js';
import { chooseMenuItem } from './native-menu.js';
import { listen } from './sound-probe.js';
import { click, pressOnBoard } from './user-actions.js';

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

/**
 * A 4 s sine whose first half is loud (peaks at -6 dBFS) and whose second half is quiet (-26 dBFS),
 * so what is heard tells which part of the clip plays.
 */
function loudThenQuietWav() {
  const wav = sineWav({ seconds: 4, amplitude: 0.05 });
  const loudSamples = 2 * 44100;
  for (let i = 0; i < loudSamples; i++) wav.writeInt16LE(wav.readInt16LE(44 + 2 * i) * 10, 44 + 2 * i);
  return wav;
}

/** A project record as the application writes it, with the default settings. */
function record(id, fields = {}) {
  return { id, filePath: null, key: null, settings: defaultSettings(), isMinimized: false, regionStart: null, regionEnd: null, ...fields };
}

/** Eight records, the application's own text for them. */
function projectText(records) {
  const byId = new Map(records.map((entry) => [entry.id, entry]));
  return JSON.stringify([...Array(8).keys()].map((id) => byId.get(id) ?? record(id)), null, 2);
}

/**
 * A stand-in for the system's opener: Qt hands a link to the first xdg-open on PATH, so one placed
 * first there records each address it is given instead of starting a browser or mail program.
 * Answers the environment that puts it in place and the addresses it has been given.
 */
function recordingOpener(t) {
  const folder = tempFolder(t);
  const record = path.join(folder, 'opened.txt');
  const script = path.join(folder, 'xdg-open');
  writeFileSync(record, '');
  writeFileSync(script, `#!/bin/sh\nprintf '%s\\n' "$@" >> '${record}'\n`);
  chmodSync(script, 0o755);
  const opened = () => readFileSync(record, 'utf8').split('\n').filter(Boolean);
  const waitUntilOpened = async (count, timeoutMs = 10000) => {
    const deadline = Date.now() + timeoutMs;
    while (opened().length < count) {
      if (Date.now() > deadline) throw new Error(`The system opener got ${JSON.stringify(opened())}, expected ${count} addresses`);
      await pause(100);
    }
  };
  return { env: { PATH: `${folder}:${process.env.PATH}` }, opened, waitUntilOpened };
}

/** Whether card `id` shows its minimized form. */
function isMinimized(app, id) {
  return app.page.$eval(`#slot-card-${id}`, (card) => card.classList.contains('minimized'));
}

test('a project named on the command line opens restored, and its key plays only its region', async (t) => {
  const folder = tempFolder(t);
  const levels = path.join(folder, 'levels.wav');
  const bell = path.join(folder, 'bell.wav');
  writeFileSync(levels, loudThenQuietWav());
  writeFileSync(bell, sineWav({ seconds: 1 }));
  const show = path.join(folder, 'show.ond');
  writeFileSync(show, projectText([
    record(0, { filePath: levels, key: 'KeyQ', regionStart: 2.5, regionEnd: 3.5 }),
    record(1, { filePath: bell, key: 'KeyW', isMinimized: true }),
  ]));

  const app = await startApp({ args: [show], t });
  await waitForCard(app.page, 0, { name: 'levels.wav', total: '0:01', key: 'Q' });
  await waitForCard(app.page, 1, { name: 'bell.wav', total: '0:01', key: 'W', miniKey: 'W' });
  assert.equal(await waitForClip(app.page, 0), 4);
  assert.equal(await waitForClip(app.page, 1), 1);
  assert.equal(await isMinimized(app, 1), true);
  await app.page.waitForSelector('#add-slot-col');
  await screenshot(await app.mainWindow(), 'project-from-command-line');

  await pressOnBoard(app, 'q');
  const heard = await listen(1);
  assert.ok(heard.peakDb > -28 && heard.peakDb < -24, `the quiet region alone, heard at ${heard.peakDb} dBFS`);
});

test('File > Save Project writes the board to the file typed in the save dialog, in the file layout', async (t) => {
  const folder = tempFolder(t);
  const bell = path.join(folder, 'bell.wav');
  writeFileSync(bell, sineWav({ seconds: 1 }));
  const app = await startApp({ t });
  await app.page.evaluate(async (clip) => {
    const { slots } = (await import('/main.js')).mainPage.soundboard;
    await slots[2].loadFile(clip);
    slots[2].setKey('KeyB');
  }, bell);
  await click(app, '#slot-card-2 .btn-minimize');
  await waitForCard(app.page, 2, { name: 'bell.wav', key: 'B' });

  const target = path.join(folder, 'saved show.ond');
  await chooseMenuItem(app, 'File', 'Save Project (.ond)');
  await answerFileDialog(app, target);
  while (!existsSync(target)) await pause(50);
  assert.equal(readFileSync(target, 'utf8'), projectText([record(2, { filePath: bell, key: 'KeyB', isMinimized: true })]));
});

test('File > Load Project restores the file picked, reporting a clip that is missing', async (t) => {
  const folder = tempFolder(t);
  const bell = path.join(folder, 'bell.wav');
  writeFileSync(bell, sineWav({ seconds: 1 }));
  const gone = path.join(folder, 'gone.wav');
  const show = path.join(folder, 'show.ond');
  writeFileSync(show, projectText([record(0, { filePath: gone, key: 'KeyG' }), record(1, { filePath: bell, key: 'KeyB' })]));
  const app = await startApp({ t });

  await chooseMenuItem(app, 'File', 'Load Project (.ond)');
  await answerFileDialog(app, show);
  const [report] = await waitForNotices(app.page, 1);
  await screenshot(await app.mainWindow(), 'project-missing-clip-notice');

  await waitForCard(app.page, 1, { name: 'bell.wav', key: 'B' });
  assert.equal(await waitForClip(app.page, 1), 1);
  await waitForCard(app.page, 0, { name: 'gone.wav', key: 'G', total: '0:00' });
  assert.deepEqual(report.groups, [{ text: 'Error loading file: No such file or directory (os error 2)', items: ['Slot 1 · gone.wav'], itemActions: ['Locate…'] }]);
  await app.page.waitForSelector('#add-slot-col');
});

test('Help leads to the quick guide and Back to Ondira to a fresh board with the command-line project', async (t) => {
  const folder = tempFolder(t);
  const show = path.join(folder, 'show.ond');
  writeFileSync(show, projectText([record(0, { key: 'KeyH' })]));
  const app = await startApp({ args: [show], t });
  await waitForCard(app.page, 0, { key: 'H' });
  await app.page.evaluate(async () => (await import('/main.js')).mainPage.soundboard.slots[1].setKey('KeyU'));
  await waitForCard(app.page, 1, { key: 'U' });

  await click(app, '.page-header-links a');
  await app.page.waitForFunction(() => document.title === 'Help - Ondira');
  await screenshot(await app.mainWindow(), 'help-page');
  await click(app, '.help-header a');
  await app.page.waitForFunction(() => document.title === 'Ondira' && document.getElementById('add-slot-col') !== null);
  await waitForCard(app.page, 0, { key: 'H' });
  await waitForCard(app.page, 1, { key: '-' });
});

test('Help > About Ondira Pro opens the About dialog, and choosing it again closes it', async (t) => {
  const app = await startApp({ t });
  const aboutShown = () => app.page.$eval('#aboutModal', (dialog) => dialog.classList.contains('show') && getComputedStyle(dialog).opacity === '1');

  await chooseMenuItem(app, 'Help', 'About Ondira Pro');
  await app.page.waitForFunction(() => document.getElementById('aboutModal').classList.contains('show'));
  await pause(500);
  assert.equal(await aboutShown(), true);
  await screenshot(await app.mainWindow(), 'about-dialog');

  await chooseMenuItem(app, 'Help', 'About Ondira Pro');
  await app.page.waitForFunction(() => getComputedStyle(document.getElementById('aboutModal')).display === 'none');
});

test('A link in the About dialog opens in the system browser on a plain left click only, and the app keeps its page', async (t) => {
  const opener = recordingOpener(t);
  const app = await startApp({ t, env: opener.env });
  const site = '#aboutModal a[href^="https:"]';
  const contact = '#aboutModal a[href^="mailto:"]';
  const stillOnBoard = () => app.page.evaluate(() => document.title === 'Ondira' && document.getElementById('aboutModal') !== null);
  await chooseMenuItem(app, 'Help', 'About Ondira Pro');
  await app.page.waitForFunction(() => document.getElementById('aboutModal').classList.contains('show'));
  await pause(500);

  const refusedClicks = [
    { how: 'middle click', button: 2, holding: [] },
    { how: 'ctrl+click', button: 1, holding: ['ctrl'] },
    { how: 'shift+click', button: 1, holding: ['shift'] },
  ];
  for (const { button, holding } of refusedClicks) await click(app, site, { button, holding });
  // Time for a wrongly opened link to reach the opener before the plain clicks follow.
  await pause(1500);
  assert.deepEqual(opener.opened(), [], 'a middle, ctrl+ or shift+click reached the system opener');
  assert.equal(await stillOnBoard(), true);

  await click(app, site);
  await opener.waitUntilOpened(1);
  await click(app, contact);
  await opener.waitUntilOpened(2);
  await pause(500);
  assert.deepEqual(opener.opened(), ['https://ondira.example.org/', 'mailto:contact@ondira.example.org']);
  assert.equal(await stillOnBoard(), true);
  assert.deepEqual((await app.browser.pages()).map((page) => page.url()), [app.page.url()]);
});
