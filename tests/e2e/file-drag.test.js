import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { writeFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { buildDir } from '../support/repo-paths.js';
import { tempFolder } from '../support/temp-folder.js';
import { sineWav } from '../support/wav.js';
import { startApp } from './app-harness.js';
import { moveMouseTo, pressMouse, releaseMouse, waitForWindow, windowGeometry } from './desktop.js';

const fileDragEvents = ['file-drag-enter', 'file-drag-over', 'file-drag-leave', 'file-drop'];
// Beside the main window (1200 wide at the top left of the screen), so the drag starts outside it.
const sourcePosition = { x: 1250, y: 100 };
// Over the page header, where a drop loads nothing: the host's events are the subject here.
const dropPoint = { x: 300, y: 60 };

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

/** Starts a stand-in file manager window that drags `paths` when pressed. */
async function startDragSource(t, paths) {
  const source = spawn(path.join(buildDir, 'tests/tools/file_drag_source'), [sourcePosition.x, sourcePosition.y, ...paths].map(String), { stdio: 'ignore' });
  t.after(() => source.exitCode === null && source.kill());
  const window = await waitForWindow(source.pid);
  const { x, y, width, height } = await windowGeometry(window);
  return { process: source, centre: { x: x + width / 2, y: y + height / 2 } };
}

/** Presses on the source and moves the pointer along `points` (screen coordinates), then releases. */
async function dragAlong(source, points) {
  await moveMouseTo(source.centre.x, source.centre.y);
  await pressMouse();
  for (const point of points) {
    await moveMouseTo(point.x, point.y);
    await pause(150);
  }
  await releaseMouse();
  await once(source.process, 'exit');
}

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
