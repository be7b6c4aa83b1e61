import assert from 'node:assert/strict';
import { test } from 'node:test';
import { startApp } from './app-harness.js';
import { levelOf, listen, recordOutput } from './sound-probe.js';

// A 440 Hz sine at half scale measures about -9 dBFS; silence from the null sink is exact zeros.
const audibleDb = -30;
const silentDb = -70;

/** Starts a tone in the page, with no click first, as a key press on the board would. */
async function playTone(page) {
  await page.evaluate(() => {
    const context = new AudioContext();
    const oscillator = new OscillatorNode(context, { frequency: 440 });
    oscillator.connect(new GainNode(context, { gain: 0.5 })).connect(context.destination);
    oscillator.start();
    window.toneContext = context;
  });
  await page.waitForFunction(() => window.toneContext.state === 'running', { timeout: 5000 });
}

test('the sound probe hears a tone the page plays and silence when it stops', async (t) => {
  const app = await startApp({ t });

  const before = await listen(0.5);
  assert.ok(before.rmsDb < silentDb, `silent before anything plays: ${before.rmsDb.toFixed(1)} dBFS`);

  await playTone(app.page);
  const playing = await listen(1);
  assert.ok(playing.rmsDb > audibleDb, `the tone is heard: ${playing.rmsDb.toFixed(1)} dBFS`);

  await app.page.evaluate(() => window.toneContext.close());
  // Judge the second half only: what the output had buffered still drains at first.
  const afterStop = await recordOutput(1);
  const stopped = levelOf(afterStop.subarray(afterStop.length / 2));
  assert.ok(stopped.rmsDb < silentDb, `silent after the tone stops: ${stopped.rmsDb.toFixed(1)} dBFS`);
});
