import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { sineWav } from '../support/wav.js';
import { FakeHost, launchBrowser, openPage } from './harness.js';
import { deferred, hostWithHeldRead, installSlotFixtures } from './slot-fixture.js';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

const oneSecond = sineWav({ seconds: 1 });
const twoSeconds = sineWav({ seconds: 2 });

/**
 * A page with slots 0 and 1 in the board's list; `window.slot` is slot 0, already holding a 3 s
 * clip and playing it with the region 0.5 to 1.5 s. What each slot announces from then on is
 * in `window.heard` and `window.heardByOther`.
 */
async function pageWithPlayingSlot(host) {
  const opened = await openPage(browser, { host, pagePath: '/blank.html' });
  await installSlotFixtures(opened.page);
  await opened.page.evaluate(async () => {
    const { SoundSlot } = await import('/engine/sound-slot.js');
    const { slots } = await import('/engine/slots.js');
    const [slot, other] = [new SoundSlot(0), new SoundSlot(1)];
    slots.push(slot, other);
    slot.buffer = slot.context.createBuffer(1, slot.context.sampleRate * 3, slot.context.sampleRate);
    Object.assign(slot, { regionStart: 0.5, regionEnd: 1.5 });
    slot.play();
    window.slot = slot;
    window.heard = fixtures.announcements(slot);
    window.heardByOther = fixtures.announcements(other);
  });
  return opened;
}

/** A page whose `window.slot` is an empty slot 0, announcing into `window.heard`. */
async function pageWithEmptySlot(host) {
  const opened = await openPage(browser, { host, pagePath: '/blank.html' });
  await installSlotFixtures(opened.page);
  await opened.page.evaluate(async () => {
    const { SoundSlot } = await import('/engine/sound-slot.js');
    window.slot = new SoundSlot(0);
    window.heard = fixtures.announcements(slot);
  });
  return opened;
}

const heard = (page) => page.evaluate(() => window.heard);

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
  test('stops the slot and names the file at once, announces the quick duration, then the decoded clip', async () => {
    const { host, readAsked, readAnswered } = hostWithHeldRead(2.5);
    const { page, console: lines, dialogs } = await pageWithPlayingSlot(host);
    const atOnce = await page.evaluate(() => {
      window.loading = slot.loadFile('C:\\Clips\\door.wav');
      return { playing: slot.activeSource !== null, region: [slot.regionStart, slot.regionEnd], name: slot.fileName, heard: [...heard] };
    });
    assert.deepEqual(atOnce, { playing: false, region: [null, null], name: 'door.wav', heard: [['stopped'], ['clip-loading']] });

    await readAsked.promise;
    assert.deepEqual((await heard(page)).slice(2), [['clip-duration', 2.5]]);
    assert.ok(lines.some((line) => line.type === 'info' && line.text === 'Slot 0: Quick Duration: 2.5'));

    readAnswered.resolve();
    await page.evaluate(() => window.loading);
    assert.deepEqual((await heard(page)).slice(3), [['clip-ready']]);
    assert.deepEqual(await slotState(page), {
      filePath: 'C:\\Clips\\door.wav', fileName: 'door.wav', region: [null, null], duration: 1, playing: false,
    });
    assert.deepEqual(host.calls.map(({ command, args }) => [command, args]), [
      ['get_audio_duration', { path: 'C:\\Clips\\door.wav' }],
      ['read_audio_file', { path: 'C:\\Clips\\door.wav' }],
    ]);
    assert.deepEqual(await page.evaluate(() => window.heardByOther), [], 'another slot announces nothing');
    assert.deepEqual(dialogs, []);
    await page.close();
  });

  test('when the quick duration fails it warns, and the decoded clip is still announced', async () => {
    const host = new FakeHost({
      get_audio_duration: () => { throw 'no duration in the headers'; },
      read_audio_file: () => ({ bytes: twoSeconds }),
    });
    const { page, console: lines, dialogs } = await pageWithEmptySlot(host);
    await page.evaluate(() => slot.loadFile('/home/me/clips/bell.wav'));
    assert.deepEqual(await heard(page), [['stopped'], ['clip-loading'], ['clip-ready']]);
    assert.equal(await page.evaluate(() => slot.buffer.duration), 2);
    assert.ok(lines.some((line) => line.type === 'warn' && line.text === 'Could not get quick duration: no duration in the headers'));
    assert.deepEqual(dialogs, []);
    await page.close();
  });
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
      logged: 'Failed to load file: The system cannot find the file specified.',
    },
    {
      fact: 'data that cannot be decoded',
      read: () => ({ bytes: Buffer.from('this is not audio at all') }),
      logged: 'Failed to load file: EncodingError',
    },
  ];
  for (const { fact, read, logged } of failures) {
    test(`${fact}: logs, announces the failure, and leaves the slot stopped and empty under the new name`, async () => {
      const host = new FakeHost({ get_audio_duration: () => 4, read_audio_file: read });
      const { page, dialogs, console: lines } = await pageWithPlayingSlot(host);
      await page.evaluate(() => slot.loadFile('C:\\Clips\\broken.wav'));
      const logLine = lines.find((line) => line.type === 'error' && line.text.startsWith(logged));
      assert.ok(logLine);
      const announced = await heard(page);
      assert.deepEqual(announced.slice(0, 4), [['stopped'], ['clip-loading'], ['clip-duration', 4], ['stopped']]);
      assert.equal(announced.length, 5);
      assert.equal(announced[4][0], 'clip-failed');
      assert.equal(`Failed to load file: ${announced[4][1]}`, logLine.text);
      assert.deepEqual(dialogs, [], 'the board, not the slot, tells the user');
      assert.deepEqual(await slotState(page), {
        filePath: 'C:\\Clips\\broken.wav', fileName: 'broken.wav', region: [null, null], duration: null, playing: false,
      });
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
      const { page, dialogs, console: lines } = await pageWithEmptySlot(host);
      await page.evaluate(async (slowDecode) => {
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
      // The first load's quick duration is announced only when it came before the second load began.
      const loading = [['stopped'], ['clip-loading']];
      const firstDuration = slowRead ? [] : [['clip-duration', 1]];
      assert.deepEqual(await heard(page), [...loading, ...firstDuration, ...loading, ['clip-duration', 2], ['clip-ready']]);
      assert.deepEqual(dialogs, []);
      const loadErrors = lines.filter((line) => line.type === 'error' && line.text.startsWith('Failed to load file:'));
      assert.deepEqual(loadErrors.map((line) => line.text), logged);
      await page.close();
    });
  }
});
