// A stand-in file manager: a small window beside the main window that drags files when pressed,
// and the pointer moves that carry the drag over the display.
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import path from 'node:path';
import { buildDir } from '../support/repo-paths.js';
import { moveMouseTo, pressMouse, releaseMouse, waitForWindow, windowGeometry } from './desktop.js';

// Beside the main window (1200 wide at the top left of the screen), so the drag starts outside it.
const sourcePosition = { x: 1250, y: 100 };
// Each step gives the window's drag handling time to report the pointer's position.
const stepPauseMs = 150;

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

/**
 * Opens the source window, which drags `paths` once pressed; it is closed when the test ends.
 * @param {import('node:test').TestContext} t
 * @param {string[]} paths
 */
export async function startDragSource(t, paths) {
  const source = spawn(path.join(buildDir, 'tests/tools/file_drag_source'), [sourcePosition.x, sourcePosition.y, ...paths].map(String), { stdio: 'ignore' });
  // Watched from the start: a drag can end, and the source with it, before the release is reported.
  const exited = once(source, 'exit');
  t.after(() => source.exitCode === null && source.kill());
  const window = await waitForWindow(source.pid);
  const { x, y, width, height } = await windowGeometry(window);
  return { exited, centre: { x: x + width / 2, y: y + height / 2 } };
}

/**
 * Presses on the source, moves the pointer along `points` (screen pixels) and releases on the last.
 * @param {Awaited<ReturnType<typeof startDragSource>>} source
 * @param {{x: number, y: number}[]} points
 */
export async function dragAlong(source, points) {
  await moveMouseTo(source.centre.x, source.centre.y);
  await pressMouse();
  for (const point of points) {
    await moveMouseTo(point.x, point.y);
    await pause(stepPauseMs);
  }
  await releaseMouse();
  await source.exited;
}
