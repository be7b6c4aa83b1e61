import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { FakeHost, decodedSine, launchBrowser, noticeTexts, openPage, shownNotices } from './harness.js';
import { cardState, deferred, hostWithHeldDecode, installSlotFixtures } from './slot-fixture.js';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

/** Opens the main page and makes its slot list and cards reachable as `window.slots` and `window.cards`. */
async function openBoard(host = new FakeHost()) {
  const opened = await openPage(browser, { host });
  await opened.page.evaluate(async () => {
    const { mainPage } = await import('/main.js');
    window.slots = mainPage.soundboard.slots;
    window.cards = mainPage.board.cards;
  });
  return opened;
}

/** A host whose file dialog answers `path` and whose files all hold a sine of `seconds`. */
function hostWithClip(path, seconds) {
  return new FakeHost({
    pick_audio_file: () => path,
    get_audio_duration: () => seconds,
    decode_audio_file: ({ sampleRate }) => decodedSine({ seconds, sampleRate }),
  });
}

/** Loads a clip through the card's Load button and waits for its decode. */
async function loadThroughButton(page, id) {
  await page.click(`#slot-empty-controls-${id} button`);
  await page.waitForFunction((n) => window.slots[n].buffer !== null, {}, id);
}

/**
 * A blank page holding a board of `count` empty slots (`window.board`, `window.slots`, `window.cards`), and
 * `window.withClip(slot, seconds)`, which gives a slot a silent decoded clip.
 */
async function boardOnBlankPage(host = new FakeHost(), count = 2) {
  const opened = await openPage(browser, { host, pagePath: '/blank.html' });
  await installSlotFixtures(opened.page);
  await opened.page.evaluate(async (slotCount) => {
    window.board = await fixtures.board(slotCount);
    window.slots = soundboard.slots;
    window.cards = board.cards;
    window.withClip = (slot, seconds) => {
      const { sampleRate } = slot.context;
      slot.finishLoad(slot.beginLoad('silence.wav'), slot.context.createBuffer(1, Math.round(sampleRate * seconds), sampleRate));
      return slot;
    };
  }, count);
  return opened;
}

/** The page's host calls after start-up, as [command, args], without the board's recovery writes and remote control. */
function hostCalls(host) {
  const notTheCards = ['get_startup_file', 'find_recovery', 'keep_recovery', 'tell_remote', 'get_loudness_target'];
  return host.calls.filter((call) => !notTheCards.includes(call.command)).map(({ command, args }) => [command, args]);
}

function isShown(page, selector) {
  return page.$eval(selector, (element) => element.getClientRects().length > 0);
}

describe('minimize and expand', () => {
  test('switch the card between its two forms and record the form on the slot', async () => {
    const { page } = await openBoard();
    const state = () => page.evaluate(() => ({
      minimized: document.getElementById('slot-card-3').classList.contains('minimized'),
      isMinimized: window.slots[3].isMinimized,
    }));
    await page.$eval('#slot-vol-3', (slider) => { slider.value = '0.5'; slider.dispatchEvent(new Event('input')); });

    await page.click('#slot-card-3 button[title="Minimize"]');
    assert.deepEqual(await state(), { minimized: true, isMinimized: true });
    assert.equal(await isShown(page, '#slot-name-3'), false);
    assert.equal(await isShown(page, '#slot-key-mini-3'), true);
    assert.equal(await isShown(page, '#slot-name-mini-3'), true);

    await page.click('#slot-card-3 button[title="Expand"]');
    assert.deepEqual(await state(), { minimized: false, isMinimized: false });
    assert.equal(await isShown(page, '#slot-name-3'), true);
    assert.equal(await isShown(page, '#slot-name-mini-3'), false);
    const kept = await page.evaluate(() => [document.getElementById('slot-vol-3').value, document.getElementById('slot-vol-val-3').textContent]);
    assert.deepEqual(kept, ['0.5', '-6.0 dB']);
    await page.close();
  });
});

describe('the volume slider', () => {
  test('sets the fader at once and labels it in decibels', async () => {
    const { page } = await openBoard();
    const positions = [
      ['0.5', '-6.0 dB'],
      ['0.1', '-20.0 dB'],
      ['0.01', '-40.0 dB'],
      ['0', '-inf dB'],
      ['1', '0.0 dB'],
    ];
    for (const [position, label] of positions) {
      const result = await page.evaluate((value) => {
        const slider = document.getElementById('slot-vol-2');
        slider.value = value;
        slider.dispatchEvent(new Event('input'));
        const slot = window.slots[2];
        return { label: document.getElementById('slot-vol-val-2').textContent, volume: slot.settings.volume, gain: slot.chain.volumeNode.gain.value };
      }, position);
      assert.deepEqual(result, { label, volume: Number(position), gain: Math.fround(Number(position)) }, `position ${position}`);
    }
    const others = await page.evaluate(() => window.slots.filter((slot) => slot.id !== 2).map((slot) => slot.settings.volume));
    assert.deepEqual(others, Array(7).fill(1));
    await page.close();
  });
});

describe('the compressor switch', () => {
  test('switches the slot\'s compressor on and off', async () => {
    const { page } = await openBoard();
    const state = () => page.evaluate(() => ({
      checked: document.getElementById('slot-comp-toggle-1').checked,
      enabled: window.slots[1].settings.compressorEnabled,
    }));
    await page.click('#slot-comp-toggle-1');
    assert.deepEqual(await state(), { checked: true, enabled: true });
    await page.click('#slot-comp-toggle-1');
    assert.deepEqual(await state(), { checked: false, enabled: false });
    await page.close();
  });
});

describe('the Load button', () => {
  test('loads the chosen clip: probe, then the decode at the page\'s rate, then the name and length show', async () => {
    const host = hostWithClip('C:\\Clips\\intro tone.wav', 2);
    const { page } = await openBoard(host);
    await loadThroughButton(page, 4);
    const sampleRate = await page.evaluate(async () => (await import('/engine/audio-context.js')).audioCtx.sampleRate);
    const { loadId } = host.callsOf('decode_audio_file')[0].args;
    assert.equal(typeof loadId, 'string');
    assert.deepEqual(hostCalls(host), [
      ['pick_audio_file', {}],
      ['get_audio_duration', { path: 'C:\\Clips\\intro tone.wav' }],
      ['decode_audio_file', { path: 'C:\\Clips\\intro tone.wav', sampleRate, loadId }],
    ]);
    const card = await page.evaluate(() => ({
      names: [document.getElementById('slot-name-4').textContent, document.getElementById('slot-name-mini-4').textContent],
      total: document.getElementById('slot-time-total-4').textContent,
      seek: { disabled: document.getElementById('slot-seek-4').disabled, max: document.getElementById('slot-seek-4').max },
      filePath: window.slots[4].filePath,
    }));
    assert.deepEqual(card, {
      names: ['intro tone.wav', 'intro tone.wav'],
      total: '0:02',
      seek: { disabled: false, max: '2' },
      filePath: 'C:\\Clips\\intro tone.wav',
    });
    assert.deepEqual(await noticeTexts(page), []);
    await page.close();
  });

  const cancelled = [
    ['the user cancels the dialog', () => null],
    ['the dialog cannot be shown', () => { throw 'no dialog today'; }],
  ];
  for (const [title, pick] of cancelled) {
    test(`changes nothing and reports nothing when ${title}`, async () => {
      const host = new FakeHost({ pick_audio_file: pick });
      const { page, console: lines } = await boardOnBlankPage(host);
      await page.evaluate(() => board.loadFileForSlot(0));
      assert.deepEqual(hostCalls(host), [['pick_audio_file', {}]]);
      assert.equal(await page.$eval('#slot-name-0', (label) => label.textContent), 'Empty');
      assert.deepEqual(await noticeTexts(page), []);
      assert.deepEqual(lines.filter((line) => line.type === 'error' || line.type === 'pageerror'), []);
      await page.close();
    });
  }
});

describe('the seek slider', () => {
  /** Presses the slider's thumb at value 0 and moves it to `fraction` of the track, without release. */
  async function grabAndMove(page, id, fraction) {
    const box = await (await page.$(`#slot-seek-${id}`)).boundingBox();
    const y = box.y + box.height / 2;
    await page.mouse.move(box.x + 6, y);
    await page.mouse.down();
    await page.mouse.move(box.x + 6 + (box.width - 12) * fraction, y, { steps: 4 });
  }

  /** Moves the held thumb back to value 0, then on by `dx`, `dy` without changing the value. */
  async function grabAndMoveBack(page, box, { dx, dy }) {
    const y = box.y + box.height / 2;
    await page.mouse.move(box.x + 6, y, { steps: 4 });
    await page.mouse.move(box.x + 6 + dx, y + dy, { steps: 2 });
  }

  const nextFrames = (page) => page.evaluate(() => new Promise((resolve) => {
    requestAnimationFrame(() => requestAnimationFrame(() => requestAnimationFrame(resolve)));
  }));

  test('while held, the elapsed label follows the thumb and the sound stays; on release it jumps there', async () => {
    const { page } = await openBoard(hostWithClip('/clips/long.wav', 10));
    await loadThroughButton(page, 0);
    await page.evaluate(() => window.slots[0].play());
    const firstSource = await page.evaluateHandle(() => window.slots[0].activeSource);

    await grabAndMove(page, 0, 0.75);
    await nextFrames(page);
    const held = await page.evaluate((source) => ({
      dragging: window.cards[0].isDraggingSeek,
      value: document.getElementById('slot-seek-0').value,
      elapsed: document.getElementById('slot-time-elapsed-0').textContent,
      sameSource: window.slots[0].activeSource === source,
      startOffset: window.slots[0].startOffset,
    }), firstSource);
    assert.deepEqual(held, { dragging: true, value: '7.5', elapsed: '0:07', sameSource: true, startOffset: 0 });

    await page.mouse.up();
    const released = await page.evaluate((source) => ({
      dragging: window.cards[0].isDraggingSeek,
      startOffset: window.slots[0].startOffset,
      restarted: window.slots[0].activeSource !== null && window.slots[0].activeSource !== source,
    }), firstSource);
    assert.deepEqual(released, { dragging: false, startOffset: 7.5, restarted: true });
    await page.close();
  });

  // A drag that ends where it began commits no new value, so the slider sends no change event.
  const returnedDrags = [
    { fact: 'released on the thumb', releaseAt: () => ({ dx: 0, dy: 0 }) },
    { fact: 'released outside the slider', releaseAt: (box) => ({ dx: 0, dy: -3 * box.height - 40 }) },
  ];
  for (const { fact, releaseAt } of returnedDrags) {
    test(`a drag back to where it began, ${fact}, lets the playing slot's progress show again`, async () => {
      const { page } = await openBoard(hostWithClip('/clips/long.wav', 10));
      await loadThroughButton(page, 0);
      await page.evaluate(() => { window.slots[0].setKey('KeyP'); });
      const box = await (await page.$('#slot-seek-0')).boundingBox();
      await grabAndMove(page, 0, 0.5);
      await grabAndMoveBack(page, box, releaseAt(box));
      await page.mouse.up();
      await page.keyboard.press('KeyP');
      await nextFrames(page);
      await nextFrames(page);
      const shown = await page.evaluate(() => ({
        dragging: window.cards[0].isDraggingSeek,
        playing: window.slots[0].activeSource !== null,
        value: Number(document.getElementById('slot-seek-0').value),
      }));
      assert.deepEqual([shown.dragging, shown.playing], [false, true]);
      assert.ok(shown.value > 0, `the slider follows the sound: ${shown.value}`);
      await page.close();
    });
  }

  test('on an idle slot the release starts nothing', async () => {
    const { page } = await openBoard(hostWithClip('/clips/long.wav', 10));
    await loadThroughButton(page, 1);
    await grabAndMove(page, 1, 0.5);
    await page.mouse.up();
    const idle = await page.evaluate(() => ({
      dragging: window.cards[1].isDraggingSeek,
      playing: window.slots[1].activeSource !== null,
      cardPlaying: document.getElementById('slot-card-1').classList.contains('playing'),
    }));
    assert.deepEqual(idle, { dragging: false, playing: false, cardPlaying: false });
    await page.close();
  });
});

describe('the card through a load', () => {
  test('names the file at once, shows the quick duration, then the decoded clip', async () => {
    const { host, decodeAsked, decodeAnswered } = hostWithHeldDecode(2.5);
    const { page } = await boardOnBlankPage(host);
    await page.evaluate(() => {
      const slot = withClip(slots[0], 3);
      slot.setRegion(0.5, 1.5);
      slot.play();
      window.loading = slot.loadFile('C:\\Clips\\door.wav');
    });
    await decodeAsked.promise;
    const whileReading = await cardState(page, 0);
    assert.deepEqual(
      [whileReading.playing, whileReading.name, whileReading.nameMini, whileReading.total],
      [false, 'door.wav', 'door.wav', '0:02']);
    assert.deepEqual(
      [whileReading.seekMax, whileReading.seekValue, whileReading.seekDisabled, whileReading.seekStep],
      [2.5, 0, false, '0.01']);

    decodeAnswered.resolve();
    await page.evaluate(() => window.loading);
    const loaded = await cardState(page, 0);
    assert.deepEqual([loaded.total, loaded.seekMax, loaded.elapsed, loaded.seekDisabled], ['0:01', 1, '0:00', false]);
    assert.deepEqual(await noticeTexts(page), []);
    await page.close();
  });

  test('without a quick duration, the decoded clip still enables the seek slider', async () => {
    const host = new FakeHost({
      get_audio_duration: () => { throw 'no duration in the headers'; },
      decode_audio_file: ({ sampleRate }) => decodedSine({ seconds: 2, sampleRate }),
    });
    const { page } = await boardOnBlankPage(host);
    await page.evaluate(() => slots[0].loadFile('/home/me/clips/bell.wav'));
    const card = await cardState(page, 0);
    assert.deepEqual(
      [card.name, card.total, card.seekMax, card.seekDisabled, card.seekStep],
      ['bell.wav', '0:02', 2, false, '0.01']);
    await page.close();
  });

  const failures = [
    {
      fact: 'a file that cannot be read',
      decode: () => { throw 'The system cannot find the file specified.'; },
      text: 'Error loading file: The system cannot find the file specified.',
    },
    {
      fact: 'data that cannot be decoded',
      decode: () => { throw '"broken.wav" is damaged: Invalid data found when processing input'; },
      text: 'Error loading file: "broken.wav" is damaged: Invalid data found when processing input',
    },
  ];
  for (const { fact, decode, text } of failures) {
    test(`${fact}: the board tells it in a notice naming slot and clip, and the card shows a stopped, empty slot under the new name`, async () => {
      const host = new FakeHost({ get_audio_duration: () => 4, decode_audio_file: decode });
      const { page, dialogs } = await boardOnBlankPage(host);
      await page.evaluate(async () => {
        withClip(slots[0], 3).play();
        await slots[0].loadFile('C:\\Clips\\broken.wav');
      });
      const { notices } = await shownNotices(page);
      assert.deepEqual([notices.length, notices[0].kind, notices[0].detail, notices[0].text, dialogs], [1, 'error', 'Slot 1 · broken.wav', text, []]);
      const card = await cardState(page, 0);
      assert.deepEqual(
        [card.playing, card.name, card.nameMini, card.total, card.elapsed, card.seekDisabled],
        [false, 'broken.wav', 'broken.wav', '0:00', '0:00', true]);
      await page.close();
    });
  }

  test('of two overlapping loads shows the last one asked for', async () => {
    const firstDecode = deferred();
    const host = new FakeHost({
      get_audio_duration: ({ path }) => (path === 'first.wav' ? 1 : 2),
      decode_audio_file: async ({ path, sampleRate }) => {
        if (path === 'first.wav') await firstDecode.promise;
        return decodedSine({ seconds: path === 'first.wav' ? 1 : 2, sampleRate });
      },
    });
    const { page } = await boardOnBlankPage(host);
    await page.evaluate(async () => {
      window.firstLoad = slots[0].loadFile('first.wav');
      await slots[0].loadFile('second.wav');
    });
    firstDecode.resolve();
    await page.evaluate(() => window.firstLoad);
    const card = await cardState(page, 0);
    assert.deepEqual([card.name, card.total, card.seekMax, card.seekDisabled], ['second.wav', '0:02', 2, false]);
    await page.close();
  });
});

describe('the card through a long load', () => {
  const endings = [
    { ending: 'the clip is in', decode: ({ sampleRate }) => decodedSine({ seconds: 1, sampleRate }) },
    { ending: 'the load has failed', decode: () => { throw '"long.wav" is damaged: Invalid data found when processing input'; } },
  ];
  for (const { ending, decode } of endings) {
    test(`shows how far the load has come after half a second, and nothing once ${ending}`, async () => {
      const decodeAsked = deferred();
      const decodeAnswered = deferred();
      const host = new FakeHost({
        get_audio_duration: () => 600,
        decode_audio_file: async (args) => {
          decodeAsked.resolve();
          await decodeAnswered.promise;
          return decode(args);
        },
      });
      const { page } = await boardOnBlankPage(host);
      // The page's clock is the test's, so half a second passes exactly when the test says.
      await page.evaluate(() => {
        window.clock = 1000;
        performance.now = () => window.clock;
        window.loading = slots[0].loadFile('/clips/long.wav');
      });
      /** The card's load bar after one frame at `time` on the page's clock. */
      const barAt = (time) => page.evaluate((now) => {
        window.clock = now;
        board.drawFrame(now);
        const bar = document.getElementById('slot-load-0');
        return { shown: bar.getClientRects().length > 0, width: bar.firstElementChild.style.width, value: bar.getAttribute('aria-valuenow') };
      }, time);
      await decodeAsked.promise;
      assert.equal((await barAt(1499)).shown, false);
      assert.deepEqual(await barAt(1500), { shown: true, width: '0%', value: '0' });
      const { loadId } = host.callsOf('decode_audio_file')[0].args;
      await host.emit('decode-progress', { loadId, fraction: 0.5 });
      await host.emit('decode-progress', { loadId: 'another load', fraction: 1 });
      assert.deepEqual(await barAt(1600), { shown: true, width: '40%', value: '40' });
      decodeAnswered.resolve();
      await page.evaluate(() => window.loading);
      assert.equal((await barAt(1700)).shown, false);
      await page.close();
    });
  }
});

describe('the card through a slot\'s life', () => {
  test('play marks the card, stop resets its position but keeps its range and total', async () => {
    const { page } = await boardOnBlankPage();
    const playing = await page.evaluate(() => {
      const slot = withClip(slots[0], 1);
      Object.assign(document.getElementById('slot-seek-0'), { max: '1', step: '0.01', value: '0.5' });
      document.getElementById('slot-time-total-0').textContent = '0:01';
      slot.play();
      const marked = document.getElementById('slot-card-0').classList.contains('playing');
      document.getElementById('slot-time-elapsed-0').textContent = '0:03';
      slot.stop();
      return marked;
    });
    assert.equal(playing, true);
    const card = await cardState(page, 0);
    assert.deepEqual([card.playing, card.seekValue, card.elapsed, card.seekMax, card.total], [false, 0, '0:00', 1, '0:01']);
    await page.close();
  });

  test('stop on an idle or empty slot still resets its card', async () => {
    const { page } = await boardOnBlankPage();
    await page.evaluate(() => {
      Object.assign(document.getElementById('slot-seek-0'), { step: '0.01', value: '0.5' });
      document.getElementById('slot-time-elapsed-0').textContent = '0:09';
      slots[0].stop();
    });
    const card = await cardState(page, 0);
    assert.deepEqual([card.seekValue, card.elapsed], [0, '0:00']);
    await page.close();
  });

  test("starting slot B resets slot A's card and leaves idle cards alone", async () => {
    const { page } = await boardOnBlankPage(new FakeHost(), 3);
    await page.evaluate(() => {
      for (const slot of slots) withClip(slot, 1);
      document.getElementById('slot-time-elapsed-2').textContent = '0:07';
      slots[0].play();
      document.getElementById('slot-seek-0').value = '0.5';
      document.getElementById('slot-time-elapsed-0').textContent = '0:03';
      slots[1].play();
    });
    const [a, b, idle] = [await cardState(page, 0), await cardState(page, 1), await cardState(page, 2)];
    assert.deepEqual([a.playing, a.seekValue, a.elapsed], [false, 0, '0:00']);
    assert.equal(b.playing, true);
    assert.equal(idle.elapsed, '0:07');
    await page.close();
  });

  test("a replaced source's late end notice leaves the card playing; the current source's resets it", async () => {
    const { page } = await boardOnBlankPage();
    const steps = await page.evaluate(() => {
      const slot = withClip(slots[0], 1);
      const playing = () => document.getElementById('slot-card-0').classList.contains('playing');
      slot.play();
      const first = slot.activeSource;
      slot.play();
      first.dispatchEvent(new Event('ended'));
      const afterStale = playing();
      slot.activeSource.dispatchEvent(new Event('ended'));
      return { afterStale, afterCurrent: playing() };
    });
    assert.deepEqual(steps, { afterStale: true, afterCurrent: false });
    await page.close();
  });

  test('at its natural end a looping region returns the card to idle', async () => {
    const { page } = await boardOnBlankPage();
    await page.evaluate(async () => {
      const slot = withClip(slots[0], 0.5);
      slot.setRegion(0.1, 0.2);
      slot.settings.loop = true;
      slot.play();
      document.getElementById('slot-time-elapsed-0').textContent = '0:01';
      await new Promise((resolve) => slot.activeSource.addEventListener('ended', resolve));
    });
    const card = await cardState(page, 0);
    assert.deepEqual([card.playing, card.seekValue, card.elapsed], [false, 0, '0:00']);
    await page.close();
  });

  test('play and seek on an empty slot, and seek on an idle one, leave the cards idle', async () => {
    const { page } = await boardOnBlankPage();
    await page.evaluate(() => {
      withClip(slots[1], 1);
      slots[0].play();
      slots[0].seek(0.5);
      slots[1].seek(0.5);
    });
    for (const id of [0, 1]) {
      const card = await cardState(page, id);
      assert.deepEqual([card.playing, card.seekValue, card.elapsed], [false, 0, '0:00']);
    }
    await page.close();
  });
});

describe('the card follows changes made elsewhere', () => {
  test('the fader, its label and the compressor switch follow settings changed by others', async () => {
    const { page } = await boardOnBlankPage();
    const shown = await page.evaluate(() => {
      const read = () => ({
        volume: document.getElementById('slot-vol-1').value,
        label: document.getElementById('slot-vol-val-1').textContent,
        compressor: [0, 1].map((n) => document.getElementById(`slot-comp-toggle-${n}`).checked),
      });
      slots[1].updateSettings({ volume: 0.5 });
      const halfVolume = read();
      slots[1].toggleCompressor(true);
      const compressorOn = read();
      slots[1].toggleEq(true);
      slots[1].toggleCompressor(false);
      return { halfVolume, compressorOn, compressorOff: read() };
    });
    assert.deepEqual(shown, {
      halfVolume: { volume: '0.5', label: '-6.0 dB', compressor: [false, false] },
      compressorOn: { volume: '0.5', label: '-6.0 dB', compressor: [false, true] },
      compressorOff: { volume: '0.5', label: '-6.0 dB', compressor: [false, false] },
    });
    await page.close();
  });

  test('the key badges and the form follow the slot', async () => {
    const { page } = await boardOnBlankPage();
    const shown = await page.evaluate(() => {
      slots[0].setKey('KeyA');
      slots[0].setMinimized(true);
      const badges = ['slot-key-0', 'slot-key-mini-0'].map((id) => document.getElementById(id).textContent);
      return { badges, minimized: document.getElementById('slot-card-0').classList.contains('minimized') };
    });
    assert.deepEqual(shown, { badges: ['A', 'A'], minimized: true });
    await page.close();
  });

  // A 10 s clip with the region 1.5 to 4.0 s; a restore can leave a region on a slot whose clip failed.
  const durations = [
    { fact: 'a region in force', clip: 10, region: [1.5, 4], total: '0:02', max: 2.5 },
    { fact: 'no region', clip: 10, region: [null, null], total: '0:10', max: 10 },
    { fact: 'a region with a null end', clip: 10, region: [1.5, null], total: '0:10', max: 10 },
    { fact: 'an empty slot', clip: null, region: [null, null], total: '0:00', max: 0 },
    { fact: 'an empty slot with a region', clip: null, region: [1.5, 4], total: '0:00', max: 0 },
  ];
  test('the total time and the seek range follow the region and the clip', async () => {
    const { page } = await boardOnBlankPage(new FakeHost(), durations.length);
    const shown = await page.evaluate((all) => all.map(({ clip, region }, id) => {
      if (clip) withClip(slots[id], clip);
      slots[id].setRegion(...region);
      return {
        total: document.getElementById(`slot-time-total-${id}`).textContent,
        max: Number(document.getElementById(`slot-seek-${id}`).max),
      };
    }), durations);
    durations.forEach(({ fact, total, max }, id) => assert.deepEqual(shown[id], { total, max }, fact));
    await page.close();
  });
});

describe('a card on each display frame', () => {
  test("shows every slot's gain reduction in its meter and label", async () => {
    const reductions = [
      { reduction: -0.04, label: '-0.0 dB' },
      { reduction: -0.05, label: '-0.1 dB' },
      { reduction: -6, label: '-6.0 dB', width: '20%' },
      { reduction: -15, label: '-15.0 dB', width: '50%' },
      { reduction: -45, label: '-45.0 dB', width: '100%' },
      { compressorOff: true, label: '0.0 dB', width: '0%' },
    ];
    const { page } = await boardOnBlankPage(new FakeHost(), reductions.length);
    await page.evaluate((all) => {
      all.forEach(({ reduction, compressorOff }, id) => {
        if (compressorOff) return;
        slots[id].toggleCompressor(true);
        Object.defineProperty(slots[id].chain.compressorNode, 'reduction', { value: reduction });
      });
      board.drawFrame(0);
    }, reductions);
    for (const [id, { label, width }] of reductions.entries()) {
      const card = await cardState(page, id);
      assert.equal(card.reductionLabel, label);
      if (width) assert.equal(card.meterWidth, width);
    }
    await page.close();
  });

  test("moves a playing slot's slider and elapsed label, but not while the user drags or the slot is idle", async () => {
    const { page } = await boardOnBlankPage(new FakeHost(), 3);
    await page.evaluate(() => {
      const clock = { currentTime: 2 };
      for (const slot of slots) {
        withClip(slot, 10);
        slot.toggleCompressor(true);
        Object.defineProperty(slot.chain.compressorNode, 'reduction', { value: -6 });
        Object.defineProperty(slot, 'context', { value: clock });
        Object.defineProperties(slot, { activeSource: { value: { loop: false }, writable: true }, startTime: { value: 1 }, startOffset: { value: 3.5 } });
      }
      cards[1].isDraggingSeek = true;
      slots[2].activeSource = null;
      for (const id of [1, 2]) {
        Object.assign(document.getElementById(`slot-seek-${id}`), { max: '8', value: '6' });
        document.getElementById(`slot-time-elapsed-${id}`).textContent = '0:06';
      }
      board.drawFrame(0);
    });
    const [playing, dragged, idle] = [await cardState(page, 0), await cardState(page, 1), await cardState(page, 2)];
    assert.deepEqual([playing.seekMax, playing.seekValue, playing.elapsed], [10, 4.5, '0:04']);
    for (const untouched of [dragged, idle]) {
      assert.deepEqual([untouched.seekMax, untouched.seekValue, untouched.elapsed], [8, 6, '0:06']);
      assert.deepEqual([untouched.meterWidth, untouched.reductionLabel], ['20%', '-6.0 dB'], 'the meter is still drawn');
    }
    await page.close();
  });

  test("moves a long clip's thumb only by whole pixels, and a short clip's every frame", async () => {
    const { page } = await boardOnBlankPage(new FakeHost(), 2);
    const values = await page.evaluate(async () => {
      const clock = { currentTime: 0 };
      [600, 1].forEach((seconds, id) => {
        withClip(slots[id], seconds);
        Object.defineProperty(slots[id], 'context', { value: clock });
        Object.defineProperties(slots[id], { activeSource: { value: { loop: false } }, startTime: { value: 0 }, startOffset: { value: 0 } });
        Object.assign(document.getElementById(`slot-seek-${id}`), { step: '0.01', value: '0' });
      });
      // The sliders' widths are measured once they are laid out.
      await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
      const seekValues = () => [0, 1].map((id) => Number(document.getElementById(`slot-seek-${id}`).value));
      const pixels = document.getElementById('slot-seek-0').getBoundingClientRect().width * devicePixelRatio;
      const after = (seconds) => {
        clock.currentTime = seconds;
        board.drawFrame(seconds * 1000);
        return seekValues();
      };
      return { pixels, frames: [after(0.05), after(0.1), after(600 / pixels + 0.01)] };
    });
    assert.ok(values.pixels > 100, `the slider is ${values.pixels} px wide`);
    const [first, second, pixelOn] = values.frames;
    assert.deepEqual(first, [0, 0.05], 'a twentieth of a second moves only the short clip');
    assert.deepEqual(second, [0, 0.1]);
    assert.ok(Math.abs(pixelOn[0] - (600 / values.pixels + 0.01)) < 0.01, `a pixel on, the long clip's thumb follows: ${pixelOn[0]}`);
    await page.close();
  });

  test("draws a playing slot's position on every third frame of a 60 Hz display, and its meter on every frame", async () => {
    const { page } = await boardOnBlankPage(new FakeHost(), 1);
    const drawn = await page.evaluate(() => {
      const clock = { currentTime: 0 };
      withClip(slots[0], 1);
      slots[0].toggleCompressor(true);
      let reduction = 0;
      Object.defineProperty(slots[0].chain.compressorNode, 'reduction', { get: () => reduction });
      Object.defineProperty(slots[0], 'context', { value: clock });
      Object.defineProperties(slots[0], { activeSource: { value: { loop: true } }, startTime: { value: 0 }, startOffset: { value: 0 } });
      const seek = document.getElementById('slot-seek-0');
      const meter = document.getElementById('slot-meter-0');
      const seen = { positions: new Set(), meters: new Set() };
      // One second of frames, their times rounded as a display's frame clock gives them.
      for (let frame = 0; frame < 60; frame++) {
        const now = Math.round((1000 * frame) / 60 * 1000) / 1000;
        clock.currentTime = now / 1000;
        reduction = -frame / 4;
        board.drawFrame(now);
        seen.positions.add(seek.value);
        seen.meters.add(meter.style.width);
      }
      return { positions: seen.positions.size, meters: seen.meters.size };
    });
    assert.deepEqual(drawn, { positions: 20, meters: 60 });
    await page.close();
  });
});
