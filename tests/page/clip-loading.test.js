import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { sineWav } from '../support/wav.js';
import { addCards, cardState } from './card-fixture.js';
import { FakeHost, launchBrowser, openPage } from './harness.js';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

function deferred() {
  let resolve;
  const promise = new Promise((settle) => { resolve = settle; });
  return { promise, resolve };
}

const oneSecond = sineWav({ seconds: 1 });
const twoSeconds = sineWav({ seconds: 2 });

/**
 * A page with the cards of slots 0 and 1 and a slot 0 in the board's list; `window.slot` is
 * slot 0, already holding a 3 s clip and playing it with the region 0.5 to 1.5 s.
 */
async function boardWithPlayingSlot(host) {
  const opened = await openPage(browser, { host, pagePath: '/blank.html' });
  await addCards(opened.page, 0, 1);
  await opened.page.evaluate(async () => {
    const { SoundSlot } = await import('/engine/sound-slot.js');
    const { slots } = await import('/engine/slots.js');
    const slot = new SoundSlot(0);
    slots.push(slot);
    slot.buffer = slot.context.createBuffer(1, slot.context.sampleRate * 3, slot.context.sampleRate);
    Object.assign(slot, { regionStart: 0.5, regionEnd: 1.5 });
    slot.play();
    window.slot = slot;
  });
  return opened;
}

/** The slot's fields that a load writes, and whether it plays. */
async function slotState(page) {
  return page.evaluate(() => ({
    filePath: slot.filePath,
    fileName: slot.fileName,
    region: [slot.regionStart, slot.regionEnd],
    duration: slot.buffer ? slot.buffer.duration : null,
    playing: slot.activeSource !== null,
  }));
}

describe('a successful load', () => {
  test('stops the slot and names the file at once, shows the quick duration, then the decoded clip', async () => {
    const readAsked = deferred();
    const readAnswered = deferred();
    const host = new FakeHost({
      get_audio_duration: () => 2.5,
      read_audio_file: async () => { readAsked.resolve(); await readAnswered.promise; return { bytes: oneSecond }; },
    });
    const { page, console: lines, dialogs } = await boardWithPlayingSlot(host);
    const atOnce = await page.evaluate(() => {
      window.loading = slot.loadFile('C:\\Clips\\door.wav');
      return { playing: slot.activeSource !== null, region: [slot.regionStart, slot.regionEnd], name: slot.fileName };
    });
    assert.deepEqual(atOnce, { playing: false, region: [null, null], name: 'door.wav' });

    await readAsked.promise;
    const whileReading = await cardState(page, 0);
    assert.deepEqual(
      [whileReading.playing, whileReading.name, whileReading.nameMini, whileReading.total],
      [false, 'door.wav', 'door.wav', '0:02']);
    assert.deepEqual(
      [whileReading.seekMax, whileReading.seekValue, whileReading.seekDisabled, whileReading.seekStep],
      [2.5, 0, false, '0.01']);
    assert.ok(lines.some((line) => line.type === 'info' && line.text === 'Slot 0: Quick Duration: 2.5'));

    readAnswered.resolve();
    await page.evaluate(() => window.loading);
    const loaded = await cardState(page, 0);
    assert.deepEqual([loaded.total, loaded.seekMax, loaded.elapsed, loaded.seekDisabled], ['0:01', 1, '0:00', false]);
    assert.deepEqual(await slotState(page), {
      filePath: 'C:\\Clips\\door.wav', fileName: 'door.wav', region: [null, null], duration: 1, playing: false,
    });
    assert.deepEqual(host.calls.map(({ command, args }) => [command, args]), [
      ['get_audio_duration', { path: 'C:\\Clips\\door.wav' }],
      ['read_audio_file', { path: 'C:\\Clips\\door.wav' }],
    ]);
    assert.deepEqual(dialogs, []);
    await page.close();
  });

  test('when the quick duration fails it warns, and the decode still enables the seek slider', async () => {
    const host = new FakeHost({
      get_audio_duration: () => { throw 'no duration in the headers'; },
      read_audio_file: () => ({ bytes: twoSeconds }),
    });
    const { page, console: lines, dialogs } = await openPage(browser, { host, pagePath: '/blank.html' });
    await addCards(page, 0);
    await page.evaluate(async () => {
      const { SoundSlot } = await import('/engine/sound-slot.js');
      window.slot = new SoundSlot(0);
      await slot.loadFile('/home/me/clips/bell.wav');
    });
    const card = await cardState(page, 0);
    assert.deepEqual(
      [card.name, card.total, card.seekMax, card.seekDisabled, card.seekStep],
      ['bell.wav', '0:02', 2, false, '0.01']);
    assert.ok(lines.some((line) => line.type === 'warn' && line.text === 'Could not get quick duration: no duration in the headers'));
    assert.deepEqual(dialogs, []);
    await page.close();
  });

  const dialogCases = [
    { fact: "refreshes the waveform editor for the dialog's slot", dialogSlot: 0, redraws: ['updateWaveformSelectionLabel', 'drawWaveform', 'updateWaveformScrollUi'] },
    { fact: 'leaves the waveform editor alone for another slot', dialogSlot: 1, redraws: [] },
  ];
  for (const { fact, dialogSlot, redraws } of dialogCases) {
    test(fact, async () => {
      const host = new FakeHost({ get_audio_duration: () => 1, read_audio_file: () => ({ bytes: oneSecond }) });
      const { page } = await openPage(browser, { host, pagePath: '/blank.html' });
      const seen = await page.evaluate(async (id) => {
        const { SoundSlot } = await import('/engine/sound-slot.js');
        const { setCurrentSlotId } = await import('/engine/slots.js');
        const { dialogHooks } = await import('/engine/dialog-hooks.js');
        const calls = [];
        for (const name of Object.keys(dialogHooks)) dialogHooks[name] = () => calls.push(name);
        setCurrentSlotId(id);
        await new SoundSlot(0).loadFile('a.wav');
        return calls;
      }, dialogSlot);
      assert.deepEqual(seen, redraws);
      await page.close();
    });
  }
});

describe('the file name', () => {
  const paths = [
    ['C:\\Users\\me\\Clips\\door slam.wav', 'door slam.wav'],
    ['/home/me/clips/bell.mp3', 'bell.mp3'],
    ['C:/mixed\\folders/last.ogg', 'last.ogg'],
    ['D:\\clips/mixed\\last.flac', 'last.flac'],
    ['plain.m4a', 'plain.m4a'],
  ];
  test('is the text after the last slash or backslash', async () => {
    const { page } = await openPage(browser, { pagePath: '/blank.html' });
    const names = await page.evaluate(async (all) => {
      const { fileNameOf } = await import('/engine/clip-loading.js');
      return all.map(([path]) => fileNameOf(path));
    }, paths);
    assert.deepEqual(names, paths.map(([, name]) => name));
    await page.close();
  });
});

describe('a failed load', () => {
  const failures = [
    {
      fact: 'a file that cannot be read',
      read: () => { throw 'The system cannot find the file specified.'; },
      alert: (text) => text === 'Error loading file: The system cannot find the file specified.',
      logged: 'Failed to load file: The system cannot find the file specified.',
    },
    {
      fact: 'data that cannot be decoded',
      read: () => ({ bytes: Buffer.from('this is not audio at all') }),
      alert: (text) => text.startsWith('Error loading file: EncodingError'),
      logged: 'Failed to load file: EncodingError',
    },
  ];
  for (const { fact, read, alert, logged } of failures) {
    test(`${fact}: alerts, and leaves the slot stopped and empty under the new name`, async () => {
      const host = new FakeHost({ get_audio_duration: () => 4, read_audio_file: read });
      const { page, dialogs, console: lines } = await boardWithPlayingSlot(host);
      await page.evaluate(() => slot.loadFile('C:\\Clips\\broken.wav'));
      assert.equal(dialogs.length, 1);
      assert.ok(alert(dialogs[0]), dialogs[0]);
      assert.ok(lines.some((line) => line.type === 'error' && line.text.startsWith(logged)));
      assert.deepEqual(await slotState(page), {
        filePath: 'C:\\Clips\\broken.wav', fileName: 'broken.wav', region: [null, null], duration: null, playing: false,
      });
      const card = await cardState(page, 0);
      assert.deepEqual(
        [card.playing, card.name, card.nameMini, card.total, card.elapsed, card.seekDisabled],
        [false, 'broken.wav', 'broken.wav', '0:00', '0:00', true]);
      await page.close();
    });
  }
});

describe('overlapping loads into one slot', () => {
  const slowFirstLoads = [
    { fact: 'a slower earlier read', slowRead: true, firstRead: () => ({ bytes: oneSecond }), logged: [] },
    {
      fact: 'a slower earlier read that fails',
      slowRead: true,
      firstRead: () => { throw 'The network path was not found.'; },
      logged: ['Failed to load file: The network path was not found.'],
    },
    { fact: 'a slower earlier decode', slowRead: false, firstRead: () => ({ bytes: oneSecond }), logged: [] },
  ];
  for (const { fact, slowRead, firstRead, logged } of slowFirstLoads) {
    test(`the last one asked for wins over ${fact}`, async () => {
      const firstReadAnswered = deferred();
      if (!slowRead) firstReadAnswered.resolve();
      const host = new FakeHost({
        get_audio_duration: ({ path }) => (path === 'first.wav' ? 1 : 2),
        read_audio_file: async ({ path }) => {
          if (path !== 'first.wav') return { bytes: twoSeconds };
          await firstReadAnswered.promise;
          return firstRead();
        },
      });
      const { page, dialogs, console: lines } = await openPage(browser, { host, pagePath: '/blank.html' });
      await addCards(page, 0);
      await page.evaluate(async (slowDecode) => {
        const { SoundSlot } = await import('/engine/sound-slot.js');
        window.slot = new SoundSlot(0);
        const context = slot.context;
        const decode = context.decodeAudioData.bind(context);
        let firstDecodeStarted;
        const started = new Promise((resolve) => { firstDecodeStarted = resolve; });
        const held = new Promise((resolve) => { window.releaseFirstDecode = resolve; });
        let decodes = 0;
        context.decodeAudioData = async (data) => {
          decodes += 1;
          if (slowDecode && decodes === 1) {
            firstDecodeStarted();
            await held;
          }
          return decode(data);
        };
        window.firstLoad = slot.loadFile('first.wav');
        if (slowDecode) await started;
        await slot.loadFile('second.wav');
      }, !slowRead);
      firstReadAnswered.resolve();
      await page.evaluate(() => { releaseFirstDecode(); return firstLoad; });
      assert.deepEqual(await slotState(page), {
        filePath: 'second.wav', fileName: 'second.wav', region: [null, null], duration: 2, playing: false,
      });
      const card = await cardState(page, 0);
      assert.deepEqual([card.name, card.total, card.seekMax, card.seekDisabled], ['second.wav', '0:02', 2, false]);
      assert.deepEqual(dialogs, []);
      const loadErrors = lines.filter((line) => line.type === 'error' && line.text.startsWith('Failed to load file:'));
      assert.deepEqual(loadErrors.map((line) => line.text), logged);
      await page.close();
    });
  }
});
