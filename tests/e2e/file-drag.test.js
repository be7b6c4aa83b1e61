import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { tempFolder } from '../support/temp-folder.js';
import { sineWav } from '../support/wav.js';
import { startApp } from './app-harness.js';
import { windowGeometry } from './desktop.js';
import { dragAlong, startDragSource } from './file-drag-source.js';

const fileDragEvents = ['file-drag-enter', 'file-drag-over', 'file-drag-leave', 'file-drop'];
// Over the page header, where a drop loads nothing: the host's events are the subject here.
const dropPoint = { x: 300, y: 60 };

async function listenToFileDrags(page) {
  await page.evaluate((names) => {
    window.heardFileDrags = [];
    return Promise.all(names.map((name) => host.listen(name, (payload) => window.heardFileDrags.push([name, payload]))));
  }, fileDragEvents);
}

async function startAppWithClips(t) {
  const folder = tempFolder(t);
  const clips = ['one.wav', 'two.wav'].map((name) => path.join(folder, name));
  for (const clip of clips) writeFileSync(clip, sineWav({ seconds: 0.1 }));
  const app = await startApp({ t });
  await listenToFileDrags(app.page);
  // The page starts below the menu bar; the host gives positions in the page's own pixels.
  const { height } = await windowGeometry(await app.mainWindow());
  const menuBarHeight = height - await app.page.evaluate(() => window.innerHeight);
  return { app, clips, toScreen: (point) => ({ x: point.x, y: point.y + menuBarHeight }) };
}

test('files dragged from outside and dropped reach the page as file-drag events with page positions', async (t) => {
  const { app, clips, toScreen } = await startAppWithClips(t);
  const source = await startDragSource(t, clips);

  await dragAlong(source, [toScreen({ x: 200, y: 40 }), toScreen({ x: 290, y: 50 }), toScreen(dropPoint)]);

  await app.page.waitForFunction(() => window.heardFileDrags.some(([name]) => name === 'file-drop'));
  const heard = await app.page.evaluate(() => window.heardFileDrags);
  assert.equal(heard[0][0], 'file-drag-enter');
  assert.equal(heard[0][1], null);
  const overs = heard.filter(([name]) => name === 'file-drag-over').map(([, position]) => position);
  assert.ok(overs.length > 0, 'drag-over events while the pointer moves');
  assert.deepEqual(overs.at(-1), dropPoint);
  assert.deepEqual(heard.at(-1), ['file-drop', { paths: clips, ...dropPoint }]);
  assert.ok(!heard.some(([name]) => name === 'file-drag-leave'));
});

test('files dragged across the window and out again end with file-drag-leave and no drop', async (t) => {
  const { app, clips, toScreen } = await startAppWithClips(t);
  const source = await startDragSource(t, clips);

  await dragAlong(source, [toScreen(dropPoint), toScreen({ x: 320, y: 60 }), { x: 1300, y: 400 }]);

  await app.page.waitForFunction(() => window.heardFileDrags.some(([name]) => name === 'file-drag-leave'));
  const names = (await app.page.evaluate(() => window.heardFileDrags)).map(([name]) => name);
  assert.equal(names[0], 'file-drag-enter');
  assert.equal(names.at(-1), 'file-drag-leave');
  assert.ok(!names.includes('file-drop'));
});
