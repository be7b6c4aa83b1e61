// Where the sound goes: the output device chosen in the Audio menu or on the command line, devices
// that come and go during a show, and a sound server that is restarted under a looping clip.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { defaultSettings } from '../../engine/settings.js';
import { appPath } from '../support/repo-paths.js';
import { tempFolder } from '../support/temp-folder.js';
import { sineWav } from '../support/wav.js';
import { startApp } from './app-harness.js';
import { waitForCard, waitForClip } from './board-view.js';
import { screenshot } from './desktop.js';
import { chooseOutputDevice } from './native-menu.js';
import { listen, monitorOf } from './sound-probe.js';
import {
  addOutputDevice, devicesPlayingFrom, endSoundServer, keepSoundServerRunning, removeOutputDevice, startSoundServer, streamsOf,
} from './sound-server.js';
import { pressOnBoard } from './user-actions.js';

// The clip is a sine at half scale: peaks at -6 dBFS; a null sink's silence is exact zeros.
const heardDb = -7;
const silentDb = -70;
const fallback = 'ondira_test_output';
const deviceItems = ['System Default', 'Null Output', 'Stage', 'Booth'];

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

/** Waits until `check()` holds, polling; fails with `what` after ten seconds. */
async function eventually(what, check) {
  const deadline = Date.now() + 10000;
  while (!(await check())) {
    if (Date.now() > deadline) assert.fail(`${what} within 10 s`);
    await pause(100);
  }
}

// A stream moved carries what its old device had already taken from it, until the page drops
// it a moment after the move: up to 1.6 s of a null sink's silence when it had just opened.
const settledQueueMs = 100;

/** Waits until the application's one output stream plays on `device` with little sound queued. */
async function waitForOutputOn(app, device) {
  await eventually(`the output on ${device}, with what a move carried played out`, () => {
    const streams = streamsOf(app.pid);
    return streams.length === 1 && streams[0].device === device && streams[0].queuedMs < settledQueueMs;
  });
}

/** The stage and booth devices, removed again when the test ends. */
function addStageAndBooth(t) {
  const modules = [addOutputDevice('stage', 'Stage'), addOutputDevice('booth', 'Booth')];
  t.after(() => modules.forEach((module) => { try { removeOutputDevice(module); } catch { /* already gone */ } }));
  return { boothModule: modules[1] };
}

/**
 * A show of one slot: a tone on key Q, looping when asked. Answers the project file and a folder
 * for the application's kept settings, both removed when the test ends.
 */
function makeShow(t, { loop = false } = {}) {
  const folder = tempFolder(t);
  const tone = path.join(folder, 'tone.wav');
  writeFileSync(tone, sineWav({ seconds: loop ? 0.5 : 3, amplitude: 0.5 }));
  const records = [...Array(8).keys()].map((id) => ({
    id, filePath: id === 0 ? tone : null, key: id === 0 ? 'KeyQ' : null, settings: { ...defaultSettings(), loop },
    isMinimized: false, regionStart: null, regionEnd: null,
  }));
  const show = path.join(folder, 'show.ond');
  writeFileSync(show, JSON.stringify(records));
  return { show, config: tempFolder(t) };
}

/** Starts Ondira on the show and waits until its clip is ready. */
async function startShowSilent(t, { show, config }, args = []) {
  const app = await startApp({ t, args: [...args, show], env: { XDG_CONFIG_HOME: config } });
  await waitForCard(app.page, 0, { key: 'Q' });
  await waitForClip(app.page, 0);
  return app;
}

/** Starts Ondira on the show and waits until its clip is ready and its output plays on `device`. */
async function startShow(t, show, device, args = []) {
  const app = await startShowSilent(t, show, args);
  await waitForOutputOn(app, device);
  return app;
}

/** Levels heard on each device's monitor during the same second. */
async function hear(...devices) {
  const levels = await Promise.all(devices.map((device) => listen(1, monitorOf(device))));
  return levels.map(({ peakDb }) => peakDb);
}

const heard = (peakDb) => peakDb > heardDb;
const silent = (peakDb) => peakDb < silentDb;

test('booth chosen in the Audio menu gets the sound, not stage, and stays chosen; --output-device stage holds for one run only', async (t) => {
  addStageAndBooth(t);
  const show = makeShow(t);

  const first = await startShow(t, show, fallback);
  await chooseOutputDevice(first, deviceItems, 'Booth');
  await waitForOutputOn(first, 'booth');
  await pressOnBoard(first, 'q');
  const [booth, stage] = await hear('booth', 'stage');
  assert.ok(heard(booth) && silent(stage), `booth ${booth} dB, stage ${stage} dB`);
  await first.stop();

  const forOneRun = await startShow(t, show, 'stage', ['--output-device', 'stage']);
  await pressOnBoard(forOneRun, 'q');
  const [stageOnce, boothOnce] = await hear('stage', 'booth');
  assert.ok(heard(stageOnce) && silent(boothOnce), `stage ${stageOnce} dB, booth ${boothOnce} dB`);
  await forOneRun.stop();

  const again = await startShow(t, show, 'booth');
  await pressOnBoard(again, 'q');
  const [boothAgain] = await hear('booth');
  assert.ok(heard(boothAgain), `booth ${boothAgain} dB`);
});

test('--list-output-devices names each device; an unknown --output-device falls back with one log line', async (t) => {
  addStageAndBooth(t);
  const listed = spawnSync(appPath, ['--list-output-devices'], { encoding: 'utf8', timeout: 10000 });
  assert.equal(listed.status, 0, listed.stderr);
  assert.equal(listed.stdout, 'ondira_test_output\tNull Output\nstage\tStage\nbooth\tBooth\n');

  const app = await startShow(t, makeShow(t), fallback, ['--output-device', 'lobby']);
  const logLines = app.output.split('\n').filter((line) => line.includes('lobby'));
  assert.deepEqual(logLines, ['ondira: no output device is named "lobby"; using the system default']);
});

test('booth unplugged under a looping clip: the sound goes on on the fallback and the board answers; plugged again, it is back on booth', async (t) => {
  const { boothModule } = addStageAndBooth(t);
  const app = await startShow(t, makeShow(t, { loop: true }), 'booth', ['--output-device', 'booth']);
  await pressOnBoard(app, 'q');
  await waitForCard(app.page, 0, { playing: true });
  const [booth] = await hear('booth');
  assert.ok(heard(booth), `booth ${booth} dB`);

  removeOutputDevice(boothModule);
  await waitForOutputOn(app, fallback);
  assert.ok(heard((await hear(fallback))[0]), 'the loop goes on on the fallback');
  await pressOnBoard(app, 'Escape');
  await waitForCard(app.page, 0, { playing: false });
  await pressOnBoard(app, 'q');
  await waitForCard(app.page, 0, { playing: true });

  const pluggedAgain = addOutputDevice('booth', 'Booth');
  t.after(() => removeOutputDevice(pluggedAgain));
  await waitForOutputOn(app, 'booth');
  const [boothAgain, fallbackLevel] = await hear('booth', fallback);
  assert.ok(heard(boothAgain) && silent(fallbackLevel), `booth ${boothAgain} dB, fallback ${fallbackLevel} dB`);
});

// The kept device comes while the fallback, with nothing else to play, is still in its first
// block of up to two seconds: the move would bring that block along (failed 2 of 4 runs so).
test('booth, the kept device, plugged in just after the start: a key pressed once the output is there is heard at once', async (t) => {
  const show = makeShow(t, { loop: true });
  mkdirSync(path.join(show.config, 'Ondira'));
  writeFileSync(path.join(show.config, 'Ondira/Ondira.conf'), '[audio]\noutputDevice=booth\n');
  const app = await startShowSilent(t, show);
  await eventually('the output on the fallback', () => devicesPlayingFrom(app.pid).join() === fallback);
  addStageAndBooth(t);
  await eventually('the output moved to booth', () => devicesPlayingFrom(app.pid).join() === 'booth');
  await pressOnBoard(app, 'q');
  const [booth] = await hear('booth');
  assert.ok(heard(booth), `booth ${booth} dB; streams ${JSON.stringify(streamsOf(app.pid))}`);
});

for (const signal of ['SIGTERM', 'SIGKILL']) {
  test(`the sound server ended with ${signal} and started again under a looping clip: a key pressed 2 s after its return is heard, with a notice`, async (t) => {
    const app = await startShow(t, makeShow(t, { loop: true }), fallback);
    await pressOnBoard(app, 'q');
    assert.ok(heard((await hear(fallback))[0]));

    t.after(keepSoundServerRunning);
    await endSoundServer(signal);
    await app.page.waitForFunction(() => document.querySelector('#notice-area .notice-error') !== null);
    startSoundServer();
    await pause(2000);
    await pressOnBoard(app, 'q');
    const [level] = await hear(fallback);
    assert.ok(heard(level), `${level} dB`);
    await waitForCard(app.page, 0, { playing: true });
    const notices = await app.page.$$eval('#notice-area .notice-text', (texts) => texts.map((text) => text.textContent));
    assert.deepEqual(notices, ['The sound is back.']);
    await screenshot(await app.mainWindow(), `sound-back-after-${signal}`);
  });
}

test('started before any sound server: a key pressed 2 s after one starts is heard, with a notice, and a device can be chosen', async (t) => {
  t.after(keepSoundServerRunning);
  await endSoundServer('SIGTERM');
  const app = await startShowSilent(t, makeShow(t, { loop: true }));
  assert.ok(app.output.includes('Sound: no sound server answers; the sound starts when one does'), app.output);
  // A server that comes within seconds of the start waits for the engine to forget the device it
  // found at start; a user notices the silence later than that.
  await pause(6000);

  startSoundServer();
  addStageAndBooth(t);
  await pause(2000);
  await pressOnBoard(app, 'q');
  const [level] = await hear(fallback);
  assert.ok(heard(level), `${level} dB`);
  await chooseOutputDevice(app, deviceItems, 'Booth');
  await waitForOutputOn(app, 'booth');
  const [booth, fallbackLevel] = await hear('booth', fallback);
  assert.ok(heard(booth) && silent(fallbackLevel), `booth ${booth} dB, fallback ${fallbackLevel} dB`);
  const notices = await app.page.$$eval('#notice-area .notice-text', (texts) => texts.map((text) => text.textContent));
  assert.deepEqual(notices, ['The sound is on.']);
  await screenshot(await app.mainWindow(), 'sound-on-after-a-start-without-server');
});
