import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { tempFolder } from '../support/temp-folder.js';
import { sineWav } from '../support/wav.js';
import { startApp } from './app-harness.js';
import { waitForCard, waitForClip } from './board-view.js';
import { screenshot } from './desktop.js';
import { answerFileDialog } from './file-dialog.js';
import { dragAlong, startDragSource } from './file-drag-source.js';
import { centreOf } from './page-geometry.js';
import { levelOf, listen, recordOutput } from './sound-probe.js';
import { click, pressOnBoard } from './user-actions.js';

// The clips are sines at half scale: peaks at -6 dBFS. The board's default chain is neutral, so
// the output peaks there too; silence from the null sink is exact zeros.
const clipPeakDb = -6;
const levelToleranceDb = 1;
const silentDb = -70;
// The board's only state colours: a green border while a slot plays, a red badge while it records.
const green = 'rgb(40, 167, 69)';
const red = 'rgb(220, 53, 69)';
const white = 'rgb(255, 255, 255)';

/** A clip of `seconds` in a folder of its own that is removed when the test ends. */
function makeClip(t, name, seconds) {
  const clip = path.join(tempFolder(t), name);
  writeFileSync(clip, sineWav({ seconds, amplitude: 0.5 }));
  return clip;
}

/** Records a second and judges its second half only: what the output had buffered drains first. */
async function levelAfterSettling() {
  const samples = await recordOutput(1);
  return levelOf(samples.subarray(samples.length / 2));
}

async function loadThroughSlotDialog(app, id, clip) {
  await click(app, `#slot-empty-controls-${id} .btn-load`);
  await answerFileDialog(app, clip);
}

async function loadOverDevTools(app, id, clip) {
  await app.page.evaluate(async (slotId, clipPath) => {
    const { slots } = (await import('/main.js')).mainPage.soundboard;
    slots[slotId].loadFile(clipPath);
  }, id, clip);
}

async function bindKey(app, id, key) {
  await click(app, `#slot-key-${id}`);
  await pressOnBoard(app, key);
}

test('a clip loaded with the Load button and bound to Q plays on Q and stops on Escape', async (t) => {
  const clip = makeClip(t, 'tone.wav', 3);
  const app = await startApp({ t });

  await loadThroughSlotDialog(app, 0, clip);
  await waitForCard(app.page, 0, { name: 'tone.wav', total: '0:03', elapsed: '0:00', playing: false });
  assert.equal(await waitForClip(app.page, 0), 3);

  await click(app, '#slot-key-0');
  await waitForCard(app.page, 0, { key: '...', miniKey: '...', recording: true });
  await pressOnBoard(app, 'q');
  await waitForCard(app.page, 0, { key: 'Q', miniKey: 'Q', recording: false, playing: false });

  await pressOnBoard(app, 'q');
  const playing = await listen(1);
  assert.ok(Math.abs(playing.peakDb - clipPeakDb) < levelToleranceDb, `the clip is heard at its own level: peak ${playing.peakDb.toFixed(1)} dBFS`);
  const moving = await waitForCard(app.page, 0, { playing: true, elapsed: '0:01' });
  assert.ok(moving.seek > 1 && moving.seek < 3, `the seek slider follows the sound: ${moving.seek}`);

  await pressOnBoard(app, 'Escape');
  const stopped = await levelAfterSettling();
  assert.ok(stopped.rmsDb < silentDb, `silent after Escape: ${stopped.rmsDb.toFixed(1)} dBFS`);
  await waitForCard(app.page, 0, { playing: false, elapsed: '0:00', seek: 0, total: '0:03', key: 'Q' });
});

test('a ten-minute 24-bit stereo WAV at 48 kHz loaded with the Load button plays, and shows its whole length', async (t) => {
  const clip = path.join(tempFolder(t), 'bed.wav');
  // The sine source peaks at -21 dBFS; raised by 15 dB it peaks where the other clips do.
  execFileSync('ffmpeg', [
    '-v', 'error', '-f', 'lavfi', '-i', 'sine=frequency=440:sample_rate=48000:duration=600', '-ac', '2', '-af', 'volume=15dB', '-c:a', 'pcm_s24le', clip,
  ]);
  const app = await startApp({ t });

  await loadThroughSlotDialog(app, 0, clip);
  await waitForCard(app.page, 0, { name: 'bed.wav', total: '10:00' });
  assert.equal(await waitForClip(app.page, 0, 120000), 600);
  await bindKey(app, 0, 'q');
  await pressOnBoard(app, 'q');
  const playing = await listen(1);
  assert.ok(Math.abs(playing.peakDb - clipPeakDb) < levelToleranceDb, `the long clip is heard at its own level: peak ${playing.peakDb.toFixed(1)} dBFS`);
  await waitForCard(app.page, 0, { playing: true, total: '10:00', key: 'Q' });
});

test('a file dropped on the add-slot card goes into a new ninth slot, which plays it', async (t) => {
  const clip = makeClip(t, 'dropped.wav', 2);
  const app = await startApp({ t });
  const source = await startDragSource(t, [clip]);
  const { onScreen: addSlotCard } = await centreOf(app, '.add-slot-card');

  await dragAlong(source, [{ x: addSlotCard.x + 20, y: addSlotCard.y }, addSlotCard]);

  await waitForCard(app.page, 8, { name: 'dropped.wav', total: '0:02', playing: false });
  const cells = await app.page.evaluate(() => [...document.getElementById('slots-container').children].map((cell) => cell.id || cell.firstElementChild.id));
  assert.deepEqual(cells.slice(-2), ['slot-card-8', 'add-slot-col']);
  assert.equal(await waitForClip(app.page, 8), 2);

  await bindKey(app, 8, 'w');
  await waitForCard(app.page, 8, { key: 'W' });
  await pressOnBoard(app, 'w');
  const playing = await listen(1);
  assert.ok(Math.abs(playing.peakDb - clipPeakDb) < levelToleranceDb, `the dropped clip is heard: peak ${playing.peakDb.toFixed(1)} dBFS`);
  await waitForCard(app.page, 8, { playing: true });
});

test('a file dropped on a playing card stops it and replaces its clip', async (t) => {
  const playingClip = makeClip(t, 'long.wav', 10);
  const droppedClip = makeClip(t, 'short.wav', 2);
  const app = await startApp({ t });
  await loadOverDevTools(app, 1, playingClip);
  await waitForClip(app.page, 1);
  await bindKey(app, 1, 'e');
  await pressOnBoard(app, 'e');
  await waitForCard(app.page, 1, { playing: true });
  const source = await startDragSource(t, [droppedClip]);
  const { onScreen: card } = await centreOf(app, '#slot-card-1');

  await dragAlong(source, [{ x: card.x + 20, y: card.y }, card]);

  await waitForCard(app.page, 1, { name: 'short.wav', total: '0:02', playing: false, elapsed: '0:00', key: 'E' });
  const stopped = await levelAfterSettling();
  assert.ok(stopped.rmsDb < silentDb, `the playing clip stopped: ${stopped.rmsDb.toFixed(1)} dBFS`);
  assert.equal(await waitForClip(app.page, 1), 2);
});

test('the window shows a playing card next to a card waiting for its key', async (t) => {
  const clip = makeClip(t, 'theme.wav', 10);
  const app = await startApp({ t });
  await loadOverDevTools(app, 0, clip);
  await waitForClip(app.page, 0);
  await bindKey(app, 0, 'a');
  await pressOnBoard(app, 'a');
  await waitForCard(app.page, 0, { playing: true, elapsed: '0:01' });

  await click(app, '#slot-key-1');

  await waitForCard(app.page, 1, { key: '...', miniKey: '...', recording: true, miniRecording: true });
  await waitForCard(app.page, 0, { playing: true, key: 'A', recording: false });
  // Read with the pointer still over the badge: a recording badge stays red under it.
  const looks = await app.page.evaluate(() => {
    const style = (id) => getComputedStyle(document.getElementById(id));
    return {
      playingCardBorder: style('slot-card-0').borderTopColor,
      idleCardBorder: style('slot-card-2').borderTopColor,
      recordingBadge: style('slot-key-1').backgroundColor,
      recordingBadgeText: style('slot-key-1').color,
    };
  });
  assert.equal(looks.playingCardBorder, green);
  assert.notEqual(looks.idleCardBorder, green);
  assert.equal(looks.recordingBadge, red);
  assert.equal(looks.recordingBadgeText, white);
  await screenshot(await app.mainWindow(), 'live-board-playing-and-recording');
});
