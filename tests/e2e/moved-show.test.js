// A show folder that moves: its project restored after the move finds every clip beside it, a
// save writes where they are now, and after a second move that renamed a folder of clips, one
// "Locate…" through the real file dialog finds the rest.
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readFileSync, renameSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { defaultSettings } from '../../engine/settings.js';
import { tempFolder } from '../support/temp-folder.js';
import { sineWav } from '../support/wav.js';
import { startApp } from './app-harness.js';
import { waitForClip, waitForNotices } from './board-view.js';
import { screenshot } from './desktop.js';
import { answerFileDialog } from './file-dialog.js';
import { chooseMenuItem } from './native-menu.js';
import { click } from './user-actions.js';

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

/** The show's clips, by their place in its folder, each of its own length in seconds. */
const clips = [['sfx', 'door.wav', 1], ['sfx', 'bell.wav', 2], ['music', 'intro.wav', 3]];

/** A show folder: its clips and a project naming them by their full paths, as Ondira saves it. */
function makeShow(folder) {
  const records = clips.map(([sub, name, seconds], id) => {
    mkdirSync(path.join(folder, sub), { recursive: true });
    const filePath = path.join(folder, sub, name);
    writeFileSync(filePath, sineWav({ seconds }));
    return { id, filePath, key: null, settings: defaultSettings(), isMinimized: false, regionStart: null, regionEnd: null };
  });
  writeFileSync(path.join(folder, 'show.ond'), JSON.stringify(records, null, 2));
}

/** Each slot's clip length, once all of the show's clips are in. */
function clipLengths(app) {
  return Promise.all(clips.map((_, id) => waitForClip(app.page, id)));
}

test('a moved show restores completely, saves its new paths, and one "Locate…" mends a renamed folder of clips', async (t) => {
  const root = tempFolder(t);
  const built = path.join(root, 'play');
  makeShow(built);
  const stage = path.join(root, 'stage');
  renameSync(built, stage);

  const app = await startApp({ t, args: [path.join(stage, 'show.ond')] });
  const [moved] = await waitForNotices(app.page, 1);
  assert.deepEqual(moved, {
    kind: 'info', text: 'Project restored: 3 of 3 records', detail: `3 clips found under ${stage}/ after a move`, groups: [],
  });
  assert.deepEqual(await clipLengths(app), [1, 2, 3]);
  await screenshot(await app.mainWindow(), 'moved-show-found');

  const saved = path.join(stage, 'saved.ond');
  await chooseMenuItem(app, 'File', 'Save Project (.ond)');
  await answerFileDialog(app, saved);
  while (!existsSync(saved)) await pause(50);
  const savedPaths = JSON.parse(readFileSync(saved, 'utf8')).slice(0, 3).map((record) => record.filePath);
  assert.deepEqual(savedPaths, clips.map(([sub, name]) => path.join(stage, sub, name)));

  const tour = path.join(root, 'tour');
  renameSync(stage, tour);
  renameSync(path.join(tour, 'sfx'), path.join(tour, 'effects'));
  await chooseMenuItem(app, 'File', 'Load Project (.ond)');
  await answerFileDialog(app, path.join(tour, 'saved.ond'));
  await app.page.waitForFunction(() => document.querySelector('.notice-text')?.textContent === 'Project restored: 6 of 8 records');
  const [partly] = await waitForNotices(app.page, 1);
  assert.deepEqual(partly, {
    kind: 'error',
    text: 'Project restored: 6 of 8 records',
    detail: `1 clip found under ${tour}/ after a move`,
    groups: [{ text: 'Error loading file: No such file or directory (os error 2)', items: ['Slot 1 · door.wav', 'Slot 2 · bell.wav'], itemActions: ['Locate…', 'Locate…'] }],
  });
  await screenshot(await app.mainWindow(), 'moved-show-missing');

  await click(app, '.notice-item .notice-action');
  await answerFileDialog(app, path.join(tour, 'effects', 'door.wav'));
  assert.deepEqual(await clipLengths(app), [1, 2, 3]);
  await app.page.waitForFunction(() => document.querySelector('.notice-text')?.textContent === 'Project restored: 8 of 8 records');
  const [mended] = await waitForNotices(app.page, 1);
  assert.deepEqual(mended, {
    kind: 'info',
    text: 'Project restored: 8 of 8 records',
    detail: `1 clip found under ${tour}/ after a move\n2 clips found under ${tour}/effects/`,
    groups: [],
  });
  const paths = await app.page.evaluate(async () => (await import('/main.js')).mainPage.soundboard.slots.slice(0, 3).map((slot) => slot.filePath));
  assert.deepEqual(paths, [path.join(tour, 'effects', 'door.wav'), path.join(tour, 'effects', 'bell.wav'), path.join(tour, 'music', 'intro.wav')]);
  await screenshot(await app.mainWindow(), 'moved-show-located');
});
