// Failures told in the window's notices while the board plays on: no window opens, the keys and
// Escape keep working, and a restore reports its failures once.
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { defaultSettings } from '../../engine/settings.js';
import { tempFolder } from '../support/temp-folder.js';
import { sineWav } from '../support/wav.js';
import { startApp } from './app-harness.js';
import { waitForCard, waitForClip, waitForNotices } from './board-view.js';
import { focusWindow, pressKeys, screenshot, visibleWindows } from './desktop.js';
import { answerFileDialog } from './file-dialog.js';
import { listen, sampleClock, startTimedRecording } from './sound-probe.js';
import { click, pressOnBoard } from './user-actions.js';
import { pageClockOffset, recordKeyDowns } from '../bench/key-to-sound.js';

// The clips are sines at half scale: peaks at -6 dBFS; silence from the null sink is exact zeros.
const clipPeakDb = -6;
const levelToleranceDb = 1;
const loud = 0.05 * 32768;
const escapeStopsWithinMs = 100;
const missingFile = 'No such file or directory (os error 2)';

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

/** Loads `clip` into slot `id`, loops it when asked, and binds `key` to it from its badge. */
async function loadAndBind(app, id, clip, key, { loop = false } = {}) {
  await app.page.evaluate(async (slotId, clipPath, looping) => {
    const { slots } = (await import('/main.js')).mainPage.soundboard;
    await slots[slotId].loadFile(clipPath);
    slots[slotId].updateSettings({ loop: looping });
  }, id, clip, loop);
  await waitForClip(app.page, id);
  await click(app, `#slot-key-${id}`);
  await pressOnBoard(app, key);
  await waitForCard(app.page, id, { key: key.toUpperCase() });
}

/** The clip is heard at its own level now. */
async function assertSounding(what) {
  const { peakDb } = await listen(0.5);
  assert.ok(Math.abs(peakDb - clipPeakDb) < levelToleranceDb, `${what}: peak ${peakDb.toFixed(1)} dBFS`);
}

/** Within a second, no window of the application but the main one shows. */
async function assertNoOtherWindow(app) {
  const mainWindow = await app.mainWindow();
  for (let check = 0; check < 10; check++) {
    assert.deepEqual(await visibleWindows(app.pid), [mainWindow], 'a window opened beside the board');
    await pause(100);
  }
}

/**
 * Presses Escape while the sink's output is recorded, and answers how long after the key-down
 * reached the page the last loud sample was heard, in ms; the press's delivery, which the page
 * does not control, is left out.
 */
async function soundAfterEscape(app) {
  await recordKeyDowns(app.page);
  await focusWindow(await app.mainWindow());
  const recording = startTimedRecording();
  await pause(400);
  await pressKeys('Escape');
  await pause(600);
  const { samples, arrivals } = await recording.stop();
  const { offset } = await pageClockOffset(app.page);
  const keyDownAt = (await app.page.evaluate(() => window.keyDowns.find(({ code }) => code === 'Escape').at)) - offset;
  const clock = sampleClock(arrivals);
  const beforeKeyDown = samples.subarray(clock.indexAt(keyDownAt - 200), clock.indexAt(keyDownAt));
  assert.ok(beforeKeyDown.some((sample) => Math.abs(sample) > loud), 'the loop sounded up to the key-down');
  let last = samples.length - 1;
  while (last >= 0 && Math.abs(samples[last]) <= loud) last -= 1;
  return clock.timeOf(last) - keyDownAt;
}

test('a clip that fails through the Load button is told in a notice while the loop plays on, and Escape stops it at once', async (t) => {
  const folder = tempFolder(t);
  const tone = path.join(folder, 'tone.wav');
  writeFileSync(tone, sineWav({ seconds: 2, amplitude: 0.5 }));
  const damaged = path.join(folder, 'c30.wav');
  writeFileSync(damaged, 'RIFF, but no audio after it');
  const app = await startApp({ t });
  await loadAndBind(app, 0, tone, 'q', { loop: true });
  await pressOnBoard(app, 'q');
  await waitForCard(app.page, 0, { playing: true });

  await click(app, '#slot-empty-controls-3 .btn-load');
  await answerFileDialog(app, damaged);
  const [notice] = await waitForNotices(app.page, 1);
  assert.match(notice.text, /^Error loading file: "c30\.wav" is (not in an audio format the decoder knows|damaged: .+)$/);
  assert.deepEqual([notice.kind, notice.detail], ['error', 'Slot 4 · c30.wav']);
  await assertNoOtherWindow(app);
  await screenshot(await app.mainWindow(), 'notice-failed-load');
  await assertSounding('the loop plays on beside the notice');

  const lastSoundMs = await soundAfterEscape(app);
  assert.ok(lastSoundMs < escapeStopsWithinMs, `the loop was heard ${lastSoundMs.toFixed(1)} ms after Escape`);
  await waitForCard(app.page, 0, { playing: false });
});

test('a project whose five clips are missing restores the rest and reports the five once', async (t) => {
  const folder = tempFolder(t);
  const records = [...Array(8).keys()].map((id) => ({
    id, filePath: null, key: null, settings: defaultSettings(), isMinimized: false, regionStart: null, regionEnd: null,
  }));
  const present = [0, 3, 6];
  for (const record of records) {
    record.filePath = path.join(folder, present.includes(record.id) ? `here${record.id}.wav` : `gone/c${record.id}.wav`);
    if (present.includes(record.id)) writeFileSync(record.filePath, sineWav({ seconds: 1, amplitude: 0.5 }));
  }
  records[3].key = 'KeyR';
  const show = path.join(folder, 'show.ond');
  writeFileSync(show, JSON.stringify(records, null, 2));

  const app = await startApp({ args: [show], t });
  const notices = await waitForNotices(app.page, 1);
  assert.deepEqual(notices, [{
    kind: 'error',
    text: 'Project restored: 3 of 8 records',
    detail: null,
    groups: [{
      text: `Error loading file: ${missingFile}`,
      items: ['Slot 2 · c1.wav', 'Slot 3 · c2.wav', 'Slot 5 · c4.wav', 'Slot 6 · c5.wav', 'Slot 8 · c7.wav'],
      itemActions: Array(5).fill('Locate…'),
    }],
  }]);
  for (const id of present) assert.equal(await waitForClip(app.page, id), 1);
  await assertNoOtherWindow(app);
  await screenshot(await app.mainWindow(), 'notice-restore-report');

  await pressOnBoard(app, 'r');
  await waitForCard(app.page, 3, { playing: true });
  await pressOnBoard(app, 'Escape');
});

test('a key already used is told in a notice while the other keys keep playing', async (t) => {
  const folder = tempFolder(t);
  const tone = path.join(folder, 'tone.wav');
  writeFileSync(tone, sineWav({ seconds: 2, amplitude: 0.5 }));
  const app = await startApp({ t });
  await loadAndBind(app, 0, tone, 'q', { loop: true });
  await loadAndBind(app, 1, tone, 'w');
  await pressOnBoard(app, 'q');
  await waitForCard(app.page, 0, { playing: true });

  await click(app, '#slot-key-1');
  await pressOnBoard(app, 'q');
  const notices = await waitForNotices(app.page, 1);
  assert.deepEqual(notices.map(({ kind, text }) => [kind, text]), [['error', 'Key KeyQ is already used by Slot 1']]);
  await waitForCard(app.page, 1, { key: 'W', recording: false });
  await waitForCard(app.page, 0, { playing: true });
  await assertNoOtherWindow(app);
  await assertSounding('the loop plays on beside the notice');

  await pressOnBoard(app, 'w');
  await waitForCard(app.page, 1, { playing: true });
  await waitForCard(app.page, 0, { playing: false });
  await assertSounding('the other key plays');
  await pressOnBoard(app, 'Escape');
  await waitForCard(app.page, 1, { playing: false });
});
