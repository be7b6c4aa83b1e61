import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { tempFolder } from '../support/temp-folder.js';
import { sineWav } from '../support/wav.js';
import { startApp } from './app-harness.js';
import { waitForCard, waitForClip } from './board-view.js';
import { focusWindow, moveMouseTo, pressKeys, pressMouse, releaseMouse, screenshot } from './desktop.js';
import { boxOf } from './page-geometry.js';
import { sampleRate, startTimedRecording } from './sound-probe.js';
import { click, closeSettings, openSettings } from './user-actions.js';

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

/** How long the output was louder than `threshold` (of full scale), from its first to its last such sample. */
function soundingSeconds(samples, threshold = 0.05) {
  const loud = (sample) => Math.abs(sample / 32768) > threshold;
  const first = samples.findIndex(loud);
  if (first < 0) return 0;
  return (samples.findLastIndex(loud) - first) / sampleRate;
}

test('a region dragged on the waveform is all that the slot\'s key plays', async (t) => {
  const clip = path.join(tempFolder(t), 'four-seconds.wav');
  writeFileSync(clip, sineWav({ seconds: 4, amplitude: 0.5 }));
  const app = await startApp({ t });
  await app.page.evaluate(async (clipPath) => {
    const { slots } = (await import('/main.js')).mainPage.soundboard;
    slots[0].loadFile(clipPath);
  }, clip);
  await waitForClip(app.page, 0);
  await click(app, '#slot-key-0');
  await focusWindow(await app.mainWindow());
  await pressKeys('r');
  await waitForCard(app.page, 0, { key: 'R' });

  await openSettings(app, 0);
  const view = await boxOf(app, '#waveform-canvas');
  const y = Math.round(view.onScreen.y + view.height / 2);
  const xAt = (fraction) => Math.round(view.onScreen.x + 1 + fraction * (view.width - 2));
  await moveMouseTo(xAt(0.25), y);
  await pressMouse();
  for (const fraction of [0.3, 0.4, 0.5]) {
    await pause(30);
    await moveMouseTo(xAt(fraction), y);
  }
  await releaseMouse();

  const [start, end] = await app.page.evaluate(async () => {
    const { slots } = (await import('/main.js')).mainPage.soundboard;
    return [slots[0].regionStart, slots[0].regionEnd];
  });
  const pixelSeconds = 4 / (view.width - 2);
  assert.ok(Math.abs(start - 1) <= 2 * pixelSeconds && Math.abs(end - 2) <= 2 * pixelSeconds, `region ${start}..${end}`);
  await waitForCard(app.page, 0, { total: '0:01' });
  await screenshot(await app.mainWindow(), 'settings-dialog-region');

  await closeSettings(app);
  const recording = startTimedRecording();
  await pause(300);
  await focusWindow(await app.mainWindow());
  await pressKeys('r');
  await pause(2500);
  const { samples } = await recording.stop();
  const heard = soundingSeconds(samples);
  // The whole clip would sound for 4 s; a busy machine may stretch what the sink receives a little.
  assert.ok(Math.abs(heard - (end - start)) < 0.25, `heard ${heard.toFixed(3)} s of a ${(end - start).toFixed(3)} s region`);
});
