import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { DecodedClip, FakeHost, decodedSine, launchBrowser, openPage } from './harness.js';
import { deferred, hostWithHeldDecode, installSlotFixtures } from './slot-fixture.js';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

/**
 * A page with slots 0 and 1 in the board's list; `window.slot` is slot 0, already holding a 3 s
 * clip and playing it with the region 0.5 to 1.5 s. What each slot announces from then on is
 * in `window.heard` and `window.heardByOther`.
 */
async function pageWithPlayingSlot(host) {
  const opened = await openPage(browser, { host, pagePath: '/blank.html' });
  await installSlotFixtures(opened.page);
  await opened.page.evaluate(async () => {
    const { Soundboard } = await import('/engine/soundboard.js');
    const { hostClipSource } = await import('/ui/host/clip-source.js');
    const board = new Soundboard(hostClipSource);
    const [slot, other] = [board.addSlot(), board.addSlot()];
    slot.finishLoad(slot.beginLoad('C:\\Clips\\bell.wav'), slot.context.createBuffer(1, slot.context.sampleRate * 3, slot.context.sampleRate));
    slot.setRegion(0.5, 1.5);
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
    const { audioCtx } = await import('/engine/audio-context.js');
    const { hostClipSource } = await import('/ui/host/clip-source.js');
    window.slot = new SoundSlot(0, audioCtx, hostClipSource);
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
    const { host, decodeAsked, decodeAnswered } = hostWithHeldDecode(2.5);
    const { page, console: lines, dialogs } = await pageWithPlayingSlot(host);
    const atOnce = await page.evaluate(() => {
      window.loading = slot.loadFile('C:\\Clips\\door.wav');
      return { playing: slot.activeSource !== null, region: [slot.regionStart, slot.regionEnd], name: slot.fileName, heard: [...heard] };
    });
    assert.deepEqual(atOnce, { playing: false, region: [null, null], name: 'door.wav', heard: [['stopped'], ['clip-loading']] });

    await decodeAsked.promise;
    assert.deepEqual((await heard(page)).slice(2), [['clip-duration', 2.5]]);
    assert.ok(lines.some((line) => line.type === 'info' && line.text === 'Slot 0: Quick Duration: 2.5'));

    decodeAnswered.resolve();
    await page.evaluate(() => window.loading);
    assert.deepEqual((await heard(page)).slice(3), [['clip-ready']]);
    assert.deepEqual(await slotState(page), {
      filePath: 'C:\\Clips\\door.wav', fileName: 'door.wav', region: [null, null], duration: 1, playing: false,
    });
    const sampleRate = await page.evaluate(() => slot.context.sampleRate);
    const { loadId } = host.callsOf('decode_audio_file')[0].args;
    assert.deepEqual(host.calls.map(({ command, args }) => [command, args]), [
      ['get_audio_duration', { path: 'C:\\Clips\\door.wav' }],
      ['decode_audio_file', { path: 'C:\\Clips\\door.wav', sampleRate, loadId }],
    ]);
    assert.equal(host.heldClips.size, 0, 'the host holds no samples once the page has them');
    assert.deepEqual(await page.evaluate(() => window.heardByOther), [], 'another slot announces nothing');
    assert.deepEqual(dialogs, []);
    await page.close();
  });

  test('when the quick duration fails it warns, and the decoded clip is still announced', async () => {
    const host = new FakeHost({
      get_audio_duration: () => { throw 'no duration in the headers'; },
      decode_audio_file: ({ sampleRate }) => decodedSine({ seconds: 2, sampleRate }),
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

describe('the decoded clip', () => {
  /** Channel `channel` of a clip whose every sample differs from its neighbours and the other channels'. */
  const channelSamples = (frames, channel) => Float32Array.from({ length: frames }, (_, i) => ((i * 7 + channel * 13) % 101) / 101 - 0.5);
  const layouts = [
    { fact: 'stereo, in ranges of 3 samples that cross from channel to channel and into the summary', channels: 2, frames: 1000, rangeBytes: 12 },
    { fact: 'three channels, in ranges of a summary block', channels: 3, frames: 777, rangeBytes: 1024 },
    { fact: 'mono, shorter than a summary block, in one range', channels: 1, frames: 200, rangeBytes: 4 * 1024 * 1024 },
  ];
  for (const { fact, channels, frames, rangeBytes } of layouts) {
    test(`holds exactly the host's samples and keeps its block summary: ${fact}`, async () => {
      const samples = Array.from({ length: channels }, (_, channel) => channelSamples(frames, channel));
      const host = new FakeHost({
        get_audio_duration: () => 1,
        decode_audio_file: ({ sampleRate }) => new DecodedClip(samples, sampleRate, { rangeBytes }),
      });
      const { page } = await pageWithEmptySlot(host);
      const built = await page.evaluate(async () => {
        await slot.loadFile('/clips/pattern.wav');
        const { blockSummary } = await import('/engine/block-summary.js');
        const clip = slot.buffer;
        const data = [...Array(clip.numberOfChannels).keys()].map((channel) => clip.getChannelData(channel));
        const copies = data.map((channel) => Array.from(channel));
        // A summary made by a scan now would see these; the one kept from the host does not.
        for (const channel of data) channel.fill(9);
        const summaries = data.map((channel) => {
          const { min, max } = blockSummary(channel);
          return { min: Array.from(min), max: Array.from(max) };
        });
        return { length: clip.length, rate: clip.sampleRate, rateAsked: slot.context.sampleRate, copies, summaries };
      });
      assert.equal(built.length, frames);
      assert.equal(built.rate, built.rateAsked);
      assert.deepEqual(built.copies.map((copy) => Float32Array.from(copy)), samples);
      const blocks = Math.floor(frames / 256);
      const expected = samples.map((channel) => {
        const block = (b) => channel.subarray(b * 256, b * 256 + 256);
        return {
          min: [...Array(blocks).keys()].map((b) => Math.min(...block(b))),
          max: [...Array(blocks).keys()].map((b) => Math.max(...block(b))),
        };
      });
      assert.deepEqual(built.summaries, expected);
      assert.equal(host.heldClips.size, 0);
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
    { fact: 'a file that cannot be read', reason: 'No such file or directory (os error 2)' },
    { fact: 'a file the decoder refuses', reason: '"broken.wav" is damaged: Invalid data found when processing input' },
  ];
  for (const { fact, reason } of failures) {
    test(`${fact}: logs the host's reason, announces the failure, and leaves the slot stopped and empty under the new name`, async () => {
      const host = new FakeHost({ get_audio_duration: () => 4, decode_audio_file: () => { throw reason; } });
      const { page, dialogs, console: lines } = await pageWithPlayingSlot(host);
      await page.evaluate(() => slot.loadFile('C:\\Clips\\broken.wav'));
      assert.deepEqual(lines.filter((line) => line.type === 'error').map((line) => line.text), [`Failed to load file: ${reason}`]);
      assert.deepEqual(await heard(page), [['stopped'], ['clip-loading'], ['clip-duration', 4], ['stopped'], ['clip-failed', reason]]);
      assert.deepEqual(dialogs, [], 'the board, not the slot, tells the user');
      assert.deepEqual(await slotState(page), {
        filePath: 'C:\\Clips\\broken.wav', fileName: 'broken.wav', region: [null, null], duration: null, playing: false,
      });
      await page.close();
    });
  }
});

describe('overlapping loads into one slot', () => {
  /**
   * A host where the load of "first.wav" is held at `stage` until `openGates()`; `reached` is
   * fulfilled once it is there. The first clip's samples come in small ranges.
   */
  function hostHoldingFirstLoad(stage) {
    const gates = { duration: deferred(), decode: deferred(), ranges: deferred() };
    const reached = deferred();
    const isFirst = (path) => path === 'first.wav';
    const host = new FakeHost({
      get_audio_duration: async ({ path }) => {
        if (isFirst(path) && stage === 'duration') {
          reached.resolve();
          await gates.duration.promise;
        }
        return isFirst(path) ? 1 : 2;
      },
      decode_audio_file: async ({ path, sampleRate }) => {
        if (!isFirst(path)) return decodedSine({ seconds: 2, sampleRate });
        if (stage === 'decode') {
          reached.resolve();
          if ((await gates.decode.promise) === 'cancelled') throw 'the load was abandoned';
        }
        return Object.assign(decodedSine({ seconds: 1, sampleRate }), { rangeBytes: 4096 });
      },
      cancel_audio_decode: () => gates.decode.resolve('cancelled'),
    });
    const clipRange = host.clipRange.bind(host);
    host.clipRange = async (id, start, end) => {
      if (stage === 'samples' && id === 1 && start > 0) {
        reached.resolve();
        await gates.ranges.promise;
      }
      return clipRange(id, start, end);
    };
    const openGates = () => {
      gates.duration.resolve();
      gates.decode.resolve('answered');
      gates.ranges.resolve();
    };
    return { host, reached, openGates };
  }

  const firstLoadId = (host) => host.callsOf('decode_audio_file').find(({ args }) => args.path === 'first.wav')?.args.loadId;
  const stages = [
    {
      stage: 'duration',
      fact: 'one still asking for its quick duration, which never asks for a decode',
      check: (host) => {
        assert.deepEqual(host.callsOf('decode_audio_file').map(({ args }) => args.path), ['second.wav']);
        assert.deepEqual([host.callsOf('cancel_audio_decode'), host.released], [[], []]);
      },
    },
    {
      stage: 'decode',
      fact: 'one the host is decoding, whose decode is cancelled',
      check: (host) => {
        assert.deepEqual(host.callsOf('cancel_audio_decode').map(({ args }) => args), [{ loadId: firstLoadId(host) }]);
        assert.deepEqual(host.released, []);
      },
    },
    {
      stage: 'samples',
      fact: 'one whose samples are on their way, which the host is told to drop',
      check: (host) => {
        assert.deepEqual(host.released, [firstLoadId(host)]);
        assert.deepEqual(host.callsOf('cancel_audio_decode'), []);
      },
    },
  ];
  for (const { stage, fact, check } of stages) {
    test(`the last one asked for wins over ${fact}`, async () => {
      const { host, reached, openGates } = hostHoldingFirstLoad(stage);
      const { page, dialogs, console: lines } = await pageWithEmptySlot(host);
      await page.evaluate(() => { window.firstLoad = slot.loadFile('first.wav'); });
      await reached.promise;
      await page.evaluate(() => slot.loadFile('second.wav'));
      check(host);
      openGates();
      await page.evaluate(() => window.firstLoad);
      assert.deepEqual(await slotState(page), {
        filePath: 'second.wav', fileName: 'second.wav', region: [null, null], duration: 2, playing: false,
      });
      // The first load's quick duration is announced only when it came before the second load began.
      const loading = [['stopped'], ['clip-loading']];
      const firstDuration = stage === 'duration' ? [] : [['clip-duration', 1]];
      assert.deepEqual(await heard(page), [...loading, ...firstDuration, ...loading, ['clip-duration', 2], ['clip-ready']]);
      assert.deepEqual(dialogs, []);
      assert.deepEqual(lines.filter((line) => line.type === 'error' || line.type === 'warn').map((line) => line.text), []);
      assert.equal(host.heldClips.size, 0, 'the host holds no samples of either load');
      await page.close();
    });
  }

  test('emptying the slot wins over a load under way, whose decode is cancelled', async () => {
    const { host, reached, openGates } = hostHoldingFirstLoad('decode');
    const { page, console: lines } = await pageWithEmptySlot(host);
    await page.evaluate(() => { window.firstLoad = slot.loadFile('first.wav'); });
    await reached.promise;
    await page.evaluate(() => slot.unloadClip());
    assert.deepEqual(host.callsOf('cancel_audio_decode').map(({ args }) => args), [{ loadId: firstLoadId(host) }]);
    openGates();
    await page.evaluate(() => window.firstLoad);
    assert.deepEqual(await slotState(page), { filePath: null, fileName: null, region: [null, null], duration: null, playing: false });
    assert.equal(await page.evaluate(() => slot.loadUnderWay()), null);
    assert.deepEqual(await heard(page), [['stopped'], ['clip-loading'], ['clip-duration', 1], ['stopped'], ['clip-emptied']]);
    assert.deepEqual(lines.filter((line) => line.type === 'error' || line.type === 'warn').map((line) => line.text), []);
    await page.close();
  });
});
