// The test display as a user meets it: windows found by name or process, the pointer, the keyboard
// and screenshots. The display has no window manager, so windows are focused directly and
// coordinates are relative to a window's top-left corner.
import { execFile } from 'node:child_process';
import path from 'node:path';
import { promisify } from 'node:util';
import { artifactPath, buildDir } from '../support/repo-paths.js';

const run = promisify(execFile);
const closeWindowTool = path.join(buildDir, 'tests/tools/close_window');

export function requireDisplay() {
  if (!process.env.DISPLAY) throw new Error('No DISPLAY: run the end-to-end tests through scripts/test.sh');
}

async function xdotool(...args) {
  const { stdout } = await run('xdotool', args.map(String));
  return stdout.trim();
}

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

/** Visible top-level windows of a process, optionally only those whose name matches a pattern. */
export async function visibleWindows(pid, namePattern = '') {
  const args = ['search', '--onlyvisible', '--pid', pid];
  if (namePattern) args.push('--name', namePattern);
  // xdotool exits with 1 when nothing matches.
  const found = await xdotool(...args).catch(() => '');
  return found ? found.split('\n') : [];
}

/** Waits for a visible window of the process that is not one of `known`, and answers its id. */
export async function waitForWindow(pid, { namePattern = '', known = [], timeoutMs = 20000 } = {}) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const fresh = (await visibleWindows(pid, namePattern)).filter((id) => !known.includes(id));
    if (fresh.length > 0) return fresh[0];
    if (Date.now() > deadline) throw new Error(`No new window ${namePattern} of process ${pid} within ${timeoutMs} ms`);
    await pause(100);
  }
}

/** Reads xdotool's --shell output, one KEY=number a line, as a lookup by key. */
function shellValues(shell) {
  return (key) => Number(new RegExp(`^${key}=(\\d+)$`, 'm').exec(shell)[1]);
}

/** @returns {Promise<{x: number, y: number, width: number, height: number}>} */
export async function windowGeometry(id) {
  const value = shellValues(await xdotool('getwindowgeometry', '--shell', id));
  return { x: value('X'), y: value('Y'), width: value('WIDTH'), height: value('HEIGHT') };
}

export async function focusWindow(id) {
  await xdotool('windowraise', id);
  await xdotool('windowfocus', '--sync', id);
}

/**
 * Clicks with a mouse button (1 left, 2 middle, 3 right) while holding the given keys, as
 * xdotool spells them ("ctrl", "shift").
 */
export async function clickAt(id, x, y, { button = 1, holding = [] } = {}) {
  const window = await windowGeometry(id);
  await moveMouseTo(window.x + x, window.y + y);
  for (const key of holding) await xdotool('keydown', key);
  try {
    await xdotool('click', button);
  } finally {
    for (const key of holding) await xdotool('keyup', key);
  }
}

/** Key names as xdotool spells them: "Return", "Escape", "ctrl+a". */
export async function pressKeys(...keys) {
  await xdotool('key', '--clearmodifiers', ...keys);
}

/** Presses the keys one after the other, each press taking `intervalMs`, as a hand would. */
export async function pressKeysPaced(intervalMs, ...keys) {
  await xdotool('key', '--clearmodifiers', '--delay', intervalMs, ...keys);
}

export async function typeText(text) {
  await xdotool('type', '--delay', '5', '--', text);
}

/**
 * Moves the pointer to a place on the screen. xdotool's --sync waits until the pointer has moved:
 * asked to move it where it already is, it waits out a time-out of its own of about 15 s.
 */
export async function moveMouseTo(x, y) {
  const at = shellValues(await xdotool('getmouselocation', '--shell'));
  if (at('X') === x && at('Y') === y) return;
  await xdotool('mousemove', '--sync', x, y);
}

export async function pressMouse() {
  await xdotool('mousedown', '1');
}

export async function releaseMouse() {
  await xdotool('mouseup', '1');
}

/** Asks the window to close, as a window manager's close button would. */
export async function closeWindow(id) {
  await run(closeWindowTool, [id]);
}

/** Saves a picture of the window (or the whole screen for "root") under tests/.artifacts. */
export async function screenshot(id, name) {
  const file = artifactPath(`${name}.png`);
  await run('import', ['-window', id, file]);
  return file;
}
