// File > Collect Show… in the real window: the board's clips copied through the real folder
// dialog into a folder that holds the show on its own.
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, readdirSync, renameSync, rmSync, writeFileSync } from 'node:fs';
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

const missingFile = 'No such file or directory (os error 2)';

/** A project record as the application writes it, with the default settings. */
function record(id, fields = {}) {
  return { id, filePath: null, key: null, settings: defaultSettings(), isMinimized: false, regionStart: null, regionEnd: null, ...fields };
}

/** Writes `seconds` of sine to `file`, with its folders. */
function clip(file, seconds) {
  mkdirSync(path.dirname(file), { recursive: true });
  writeFileSync(file, sineWav({ seconds }));
  return file;
}

test('File > Collect Show… copies each clip once into clips/ and writes a project there that restores on its own', async (t) => {
  const folder = tempFolder(t);
  const show = path.join(folder, 'show');
  const doorA = clip(path.join(show, 'a', 'door.wav'), 1);
  const doorB = clip(path.join(show, 'b', 'door.wav'), 2);
  const bell = clip(path.join(show, 'bell.wav'), 3);
  const gone = clip(path.join(show, 'gone.wav'), 1);
  const project = path.join(show, 'show.ond');
  const paths = [doorA, doorB, bell, bell, gone];
  writeFileSync(project, JSON.stringify(paths.map((filePath, id) => record(id, { filePath })), null, 2));
  const app = await startApp({ args: [project], t });
  for (const id of paths.keys()) await waitForClip(app.page, id);
  // Loaded, then gone from the disk before the show is collected.
  rmSync(gone);
  const tour = path.join(folder, 'tour');
  mkdirSync(tour);

  await chooseMenuItem(app, 'File', 'Collect Show…');
  await answerFileDialog(app, tour);
  const [report] = await waitForNotices(app.page, 1);
  await screenshot(await app.mainWindow(), 'collect-show-report');

  assert.deepEqual(report, {
    kind: 'error',
    text: `Show collected in ${tour}`,
    detail: '3 clips copied into clips/, the project written as tour.ond',
    groups: [{ text: `Not copied, its old path kept: ${missingFile}`, items: ['Slot 5 · gone.wav'] }],
  });
  assert.deepEqual(readdirSync(tour).sort(), ['clips', 'tour.ond']);
  const clips = path.join(tour, 'clips');
  assert.deepEqual(readdirSync(clips).sort(), ['bell.wav', 'door-2.wav', 'door.wav']);
  const copies = { 'door.wav': doorA, 'door-2.wav': doorB, 'bell.wav': bell };
  for (const [name, source] of Object.entries(copies)) assert.ok(readFileSync(path.join(clips, name)).equals(readFileSync(source)), name);
  const collected = JSON.parse(readFileSync(path.join(tour, 'tour.ond'), 'utf8'));
  const copyOf = (name) => path.join(clips, name);
  assert.deepEqual(collected.map((entry) => entry.filePath),
    [copyOf('door.wav'), copyOf('door-2.wav'), copyOf('bell.wav'), copyOf('bell.wav'), gone, null, null, null]);
  assert.deepEqual(await app.page.evaluate(async () => (await import('/main.js')).mainPage.soundboard.slots.map((slot) => slot.filePath)),
    [...paths, null, null, null], 'the board keeps its own paths');
  await app.stop();

  // The show's own folder gone and the collected one carried elsewhere, it alone restores every
  // clip it copied.
  rmSync(show, { recursive: true });
  const carried = path.join(folder, 'stage', 'tour');
  mkdirSync(path.dirname(carried));
  renameSync(tour, carried);
  const restored = await startApp({ args: [path.join(carried, 'tour.ond')], t, label: 'collected show restored' });
  const seconds = [];
  for (const id of [0, 1, 2, 3]) seconds.push(await waitForClip(restored.page, id));
  assert.deepEqual(seconds, [1, 2, 3, 3]);
  const [restoreReport] = await waitForNotices(restored.page, 1);
  assert.equal(restoreReport.detail, `4 clips found under ${carried}/ after a move`);
  assert.deepEqual(restoreReport.groups, [{ text: `Error loading file: ${missingFile}`, items: ['Slot 5 · gone.wav'], itemActions: ['Locate…'] }]);
});
