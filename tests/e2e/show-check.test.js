import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { tempFolder } from '../support/temp-folder.js';
import { sineWav } from '../support/wav.js';
import { startApp } from './app-harness.js';
import { waitForClip } from './board-view.js';
import { screenshot } from './desktop.js';
import { chooseMenuItem } from './native-menu.js';
import { levelOf, listen, recordOutput } from './sound-probe.js';
import { click, pressOnBoard } from './user-actions.js';

const silentDb = -70;

test('with the show check open a bound key plays its clip and Escape stops it; the panel lists the host\'s facts too', async (t) => {
  const clip = path.join(tempFolder(t), 'tone.wav');
  // A 1 kHz sine at -20 dBFS in both channels measures -20 LUFS.
  writeFileSync(clip, sineWav({ seconds: 3, frequency: 1000, amplitude: 0.1, channels: 2 }));
  const app = await startApp({ t });
  await app.page.evaluate(async (clipPath) => {
    const { slots } = (await import('/main.js')).mainPage.soundboard;
    slots[0].loadFile(clipPath);
  }, clip);
  await waitForClip(app.page, 0);
  const integrated = await app.page.evaluate(async () => (await import('/main.js')).mainPage.soundboard.slots[0].loudness.integrated);
  assert.ok(Math.abs(integrated - -20) < 0.2, `the clip measures ${integrated} LUFS`);
  await click(app, '#slot-key-0');
  await pressOnBoard(app, 'q');

  await chooseMenuItem(app, 'File', 'Check Show…');
  await app.page.waitForFunction(() => document.querySelector('#show-check-panel .show-check-fact')?.textContent.startsWith('Buffer: '));
  const texts = await app.page.$$eval('#show-check-panel .show-check-text', (items) => items.map((item) => item.textContent));
  assert.ok(texts.includes('The board has changes since it was last saved or restored'), texts.join('\n'));
  await screenshot(await app.mainWindow(), 'show-check-panel');

  await pressOnBoard(app, 'q');
  const playing = await listen(1);
  assert.ok(playing.peakDb > -26, `the clip is heard with the panel open: peak ${playing.peakDb.toFixed(1)} dBFS`);
  await pressOnBoard(app, 'Escape');
  const samples = await recordOutput(1);
  const stopped = levelOf(samples.subarray(samples.length / 2));
  assert.ok(stopped.rmsDb < silentDb, `silent after Escape: ${stopped.rmsDb.toFixed(1)} dBFS`);
  assert.equal(await app.page.$eval('#show-check-panel', (panel) => panel.hidden), false);
});
