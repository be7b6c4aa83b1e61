import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { sineWav } from '../support/wav.js';
import { FakeHost, launchBrowser, openPage } from './harness.js';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

/** Opens the main page and makes the page's slot list reachable as `window.slots`. */
async function openBoard(host = new FakeHost()) {
  const opened = await openPage(browser, { host });
  await opened.page.evaluate(async () => { window.slots = (await import('/engine/slots.js')).slots; });
  return opened;
}

/** A host whose file dialog answers `path` and whose files all hold a sine of `seconds`. */
function hostWithClip(path, seconds) {
  return new FakeHost({
    pick_audio_file: () => path,
    get_audio_duration: () => seconds,
    read_audio_file: () => ({ bytes: sineWav({ seconds }) }),
  });
}

/** Loads a clip through the card's Load button and waits for its decode. */
async function loadThroughButton(page, id) {
  await page.click(`#slot-empty-controls-${id} button`);
  await page.waitForFunction((n) => window.slots[n].buffer !== null, {}, id);
}

/** The page's host calls after start-up, as [command, args]. */
function hostCalls(host) {
  return host.calls.filter((call) => call.command !== 'get_startup_file').map(({ command, args }) => [command, args]);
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
        return { label: document.getElementById('slot-vol-val-2').textContent, volume: slot.settings.volume, gain: slot.volumeNode.gain.value };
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
  test('loads the chosen clip: probe, then bytes, then the name and length show', async () => {
    const host = hostWithClip('C:\\Clips\\intro tone.wav', 2);
    const { page, dialogs } = await openBoard(host);
    await loadThroughButton(page, 4);
    assert.deepEqual(hostCalls(host), [
      ['pick_audio_file', {}],
      ['get_audio_duration', { path: 'C:\\Clips\\intro tone.wav' }],
      ['read_audio_file', { path: 'C:\\Clips\\intro tone.wav' }],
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
    assert.deepEqual(dialogs, []);
    await page.close();
  });

  const cancelled = [
    ['the user cancels the dialog', () => null],
    ['the dialog cannot be shown', () => { throw 'no dialog today'; }],
  ];
  for (const [title, pick] of cancelled) {
    test(`changes nothing and reports nothing when ${title}`, async () => {
      const host = new FakeHost({ pick_audio_file: pick });
      const { page, dialogs, console: lines } = await openBoard(host);
      await page.evaluate(async () => (await import('/ui/board/board.js')).loadFileForSlot(0));
      assert.deepEqual(hostCalls(host), [['pick_audio_file', {}]]);
      assert.equal(await page.$eval('#slot-name-0', (label) => label.textContent), 'Empty');
      assert.deepEqual(dialogs, []);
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
      dragging: window.slots[0].isDraggingSeek,
      value: document.getElementById('slot-seek-0').value,
      elapsed: document.getElementById('slot-time-elapsed-0').textContent,
      sameSource: window.slots[0].activeSource === source,
      startOffset: window.slots[0].startOffset,
    }), firstSource);
    assert.deepEqual(held, { dragging: true, value: '7.5', elapsed: '0:07', sameSource: true, startOffset: 0 });

    await page.mouse.up();
    const released = await page.evaluate((source) => ({
      dragging: window.slots[0].isDraggingSeek,
      startOffset: window.slots[0].startOffset,
      restarted: window.slots[0].activeSource !== null && window.slots[0].activeSource !== source,
    }), firstSource);
    assert.deepEqual(released, { dragging: false, startOffset: 7.5, restarted: true });
    await page.close();
  });

  test('on an idle slot the release starts nothing', async () => {
    const { page } = await openBoard(hostWithClip('/clips/long.wav', 10));
    await loadThroughButton(page, 1);
    await grabAndMove(page, 1, 0.5);
    await page.mouse.up();
    const idle = await page.evaluate(() => ({
      dragging: window.slots[1].isDraggingSeek,
      playing: window.slots[1].activeSource !== null,
      cardPlaying: document.getElementById('slot-card-1').classList.contains('playing'),
    }));
    assert.deepEqual(idle, { dragging: false, playing: false, cardPlaying: false });
    await page.close();
  });
});
