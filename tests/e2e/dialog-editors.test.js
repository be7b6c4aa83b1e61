import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { tempFolder } from '../support/temp-folder.js';
import { sineWav } from '../support/wav.js';
import { startApp } from './app-harness.js';
import { waitForCard, waitForClip } from './board-view.js';
import { focusWindow, moveMouseTo, pressKeys, pressMouse, releaseMouse, screenshot } from './desktop.js';
import { centreOf } from './page-geometry.js';
import { click, closeSettings, openSettings } from './user-actions.js';

const checked = (app, selector) => app.page.$eval(selector, (toggle) => toggle.checked);

/** Flips a switch with a click and waits until the page has taken the click. */
async function flipSwitch(app, selector) {
  const before = await checked(app, selector);
  await click(app, selector);
  await app.page.waitForFunction((toggle, was) => document.querySelector(toggle).checked !== was, {}, selector, before);
}

/** The screen position of a point of a graph, from its top-left corner inside the border. */
async function pointOnGraph(app, canvasId, x, y) {
  const { onScreen } = await centreOf(app, `#${canvasId}`);
  const fromCentre = await app.page.$eval(`#${canvasId}`, (canvas, at) => ({
    x: canvas.clientLeft + at.x - canvas.offsetWidth / 2,
    y: canvas.clientTop + at.y - canvas.offsetHeight / 2,
  }), { x, y });
  return { x: Math.round(onScreen.x + fromCentre.x), y: Math.round(onScreen.y + fromCentre.y) };
}

/** Drags with the real pointer from one graph point to another, in a few steps. */
async function dragOnGraph(app, canvasId, from, to) {
  const start = await pointOnGraph(app, canvasId, ...from);
  const end = await pointOnGraph(app, canvasId, ...to);
  await moveMouseTo(start.x, start.y);
  await pressMouse();
  for (const step of [1, 2, 3, 4]) await moveMouseTo(Math.round(start.x + ((end.x - start.x) * step) / 4), Math.round(start.y + ((end.y - start.y) * step) / 4));
  await releaseMouse();
}

/** A graph's size inside its border. */
const graphSize = (app, canvasId) => app.page.$eval(`#${canvasId}`, (canvas) => ({ w: canvas.clientWidth, h: canvas.clientHeight }));

test('the compressor switched on in the dialog shows on the card, and switched off on the card shows in the dialog', async (t) => {
  const app = await startApp({ t });

  await openSettings(app, 2);
  await flipSwitch(app, '#modal-comp-toggle');
  assert.equal(await checked(app, '#slot-comp-toggle-2'), true);
  await closeSettings(app);

  await flipSwitch(app, '#slot-comp-toggle-2');
  await openSettings(app, 2);
  assert.equal(await checked(app, '#modal-comp-toggle'), false);
  assert.equal(await app.page.evaluate(async () => (await import('/main.js')).mainPage.soundboard.slots[2].settings.compressorEnabled), false);
});

test('over a playing clip, the dialog\'s compressor knee and an EQ handle are dragged with the pointer and the graphs follow the sound', async (t) => {
  const clip = path.join(tempFolder(t), 'tone.wav');
  writeFileSync(clip, sineWav({ seconds: 4, amplitude: 0.5 }));
  const app = await startApp({ t });
  await app.page.evaluate(async (clipPath) => {
    const { slots } = (await import('/main.js')).mainPage.soundboard;
    slots[0].updateSettings({ loop: true });
    await slots[0].loadFile(clipPath);
  }, clip);
  await waitForClip(app.page, 0);
  await click(app, '#slot-key-0');
  await focusWindow(await app.mainWindow());
  await pressKeys('q');
  await pressKeys('q');
  await waitForCard(app.page, 0, { playing: true });

  await openSettings(app, 0);
  await flipSwitch(app, '#modal-comp-toggle');
  const compressor = await graphSize(app, 'compressor-canvas');
  // From the knee at -24 dB to the middle of the graph: -50 dB.
  await dragOnGraph(app, 'compressor-canvas', [0.76 * compressor.w, 10], [compressor.w / 2, compressor.h - 5]);
  await app.page.waitForFunction(() => Number(document.getElementById('val-reduction').textContent) < -10);
  assert.equal(await app.page.$eval('#val-threshold', (label) => label.textContent), '-50 dB');
  assert.equal(await checked(app, '#slot-comp-toggle-0'), true);

  await flipSwitch(app, '#modal-eq-toggle');
  const eq = await graphSize(app, 'eq-canvas');
  const xOf = (freq) => (Math.log10(freq / 20) / 3) * eq.w;
  const yOf = (db) => eq.h - ((db + 20) / 40) * eq.h;
  await dragOnGraph(app, 'eq-canvas', [xOf(800), yOf(0)], [xOf(440), yOf(9)]);
  const band = await app.page.evaluate(async () => (await import('/main.js')).mainPage.soundboard.slots[0].settings.eq.bands[1]);
  assert.ok(Math.abs(band.freq - 440) < 10 && band.gain === 9, JSON.stringify(band));
  assert.equal(await app.page.$eval('#eq-b2-gain', (field) => field.value), '9');
  // The tone's spectrum rises at 440 Hz, under the curve.
  const spectrumTint = await app.page.$eval('#eq-canvas', (canvas, x) => {
    const ratio = canvas.width / canvas.clientWidth;
    return Array.from(canvas.getContext('2d').getImageData(Math.round(x * ratio), canvas.height - 4, 1, 1).data.slice(0, 3));
  }, xOf(440));
  assert.notDeepEqual(spectrumTint, [248, 249, 250]);

  await moveMouseTo(0, 0);
  await screenshot(await app.mainWindow(), 'dialog-compressor-and-eq-over-a-playing-clip');
  await app.page.$eval('#eq-canvas', (canvas) => canvas.scrollIntoView({ block: 'end', behavior: 'instant' }));
  await screenshot(await app.mainWindow(), 'dialog-eq-over-a-playing-clip');
});
