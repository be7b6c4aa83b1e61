import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { FakeHost, decodedSine, launchBrowser, noticeTexts, openPage } from './harness.js';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

/**
 * Opens the main page with the slots' play and stop replaced by recorders, so the dispatch
 * rules show in `window.played` and `window.stopped` (slot ids in call order).
 */
async function openRecordingBoard() {
  const opened = await openPage(browser);
  await opened.page.evaluate(async () => {
    window.slots = (await import('/main.js')).mainPage.soundboard.slots;
    window.played = [];
    window.stopped = [];
    for (const slot of window.slots) {
      slot.play = (...args) => window.played.push(args.length ? [slot.id, ...args] : slot.id);
      slot.stop = () => window.stopped.push(slot.id);
    }
  });
  return opened;
}

/** Binds keys directly on the slots, as a project restore may: {slotId: code}. */
function bindKeys(page, bindings) {
  return page.evaluate((pairs) => {
    for (const [id, code] of pairs) window.slots[id].setKey(code);
  }, Object.entries(bindings));
}

/** Both badges of a slot: their texts and whether they show the recording state. */
function badges(page, id) {
  return page.evaluate((n) => ['slot-key', 'slot-key-mini'].map((prefix) => {
    const badge = document.getElementById(`${prefix}-${n}`);
    return { text: badge.textContent, recording: badge.classList.contains('recording') };
  }), id);
}

const shows = (text, recording = false) => [{ text, recording }, { text, recording }];

const calls = (page) => page.evaluate(() => ({ played: window.played, stopped: window.stopped }));

describe('recording a key from the badges', () => {
  test('a badge click records; the next key binds, shown on both badges', async () => {
    const { page } = await openRecordingBoard();
    await page.click('#slot-key-2');
    assert.deepEqual(await badges(page, 2), shows('...', true));
    await page.keyboard.press('KeyS');
    assert.deepEqual(await badges(page, 2), shows('S'));
    assert.equal(await page.evaluate(() => window.slots[2].key), 'KeyS');
    assert.deepEqual(await calls(page), { played: [], stopped: [] }, 'the recorded press starts nothing');
    assert.deepEqual(await noticeTexts(page), []);
    await page.close();
  });

  test('the minimized badge records as well, and keys keep their physical code', async () => {
    const { page } = await openRecordingBoard();
    await page.click('#slot-card-5 button[title="Minimize"]');
    await page.click('#slot-key-mini-5');
    assert.deepEqual(await badges(page, 5), shows('...', true));
    await page.keyboard.press('Digit7');
    assert.deepEqual(await badges(page, 5), shows('Digit7'));
    await page.close();
  });

  test('clicking another badge moves the recording; the first slot shows its binding again', async () => {
    const { page } = await openRecordingBoard();
    await bindKeys(page, { 1: 'KeyA' });
    await page.click('#slot-key-1');
    await page.click('#slot-key-2');
    assert.deepEqual(await badges(page, 1), shows('A'));
    assert.deepEqual(await badges(page, 2), shows('...', true));
    await page.click('#slot-key-2');
    assert.deepEqual(await badges(page, 2), shows('...', true), 'a second click on the same badge keeps recording');
    await page.keyboard.press('KeyB');
    assert.deepEqual(await page.evaluate(() => [window.slots[1].key, window.slots[2].key]), ['KeyA', 'KeyB']);
    await page.close();
  });

  test('a key held by another slot is refused with a notice naming the first holder, and keys go on', async () => {
    const { page, dialogs } = await openRecordingBoard();
    await bindKeys(page, { 0: 'KeyD', 2: 'KeyA', 6: 'KeyA' });
    await page.click('#slot-key-0');
    await page.keyboard.press('KeyA');
    assert.deepEqual([await noticeTexts(page), dialogs], [['Key KeyA is already used by Slot 3'], []]);
    assert.deepEqual(await badges(page, 0), shows('D'));
    assert.equal(await page.evaluate(() => window.slots[0].key), 'KeyD');
    await page.keyboard.press('KeyA');
    assert.deepEqual(await calls(page), { played: [2], stopped: [] }, 'recording has ended');
    await page.close();
  });

  test('the key already bound to the recording slot binds again without a notice', async () => {
    const { page } = await openRecordingBoard();
    await bindKeys(page, { 4: 'KeyF' });
    await page.click('#slot-key-4');
    await page.keyboard.press('KeyF');
    assert.deepEqual(await noticeTexts(page), []);
    assert.deepEqual(await badges(page, 4), shows('F'));
    await page.close();
  });

  const escapeCases = [
    { title: 'an unbound slot', bindings: {}, badge: '-', key: null },
    { title: 'a bound slot', bindings: { 3: 'KeyG' }, badge: 'G', key: 'KeyG' },
  ];
  for (const { title, bindings, badge, key } of escapeCases) {
    test(`Escape cancels the recording of ${title} and stops nothing`, async () => {
      const { page } = await openRecordingBoard();
      await bindKeys(page, bindings);
      await page.click('#slot-key-3');
      await page.keyboard.press('Escape');
      assert.deepEqual(await badges(page, 3), shows(badge));
      assert.equal(await page.evaluate(() => window.slots[3].key), key);
      assert.deepEqual(await calls(page), { played: [], stopped: [] });
      assert.deepEqual(await noticeTexts(page), []);
      await page.close();
    });
  }

  test('Escape bound elsewhere collides before it can cancel', async () => {
    const { page } = await openRecordingBoard();
    await bindKeys(page, { 0: 'KeyH', 7: 'Escape' });
    await page.click('#slot-key-0');
    await page.keyboard.press('Escape');
    assert.deepEqual(await noticeTexts(page), ['Key Escape is already used by Slot 8']);
    assert.deepEqual(await badges(page, 0), shows('H'));
    await page.close();
  });

  test('a modifier pressed alone binds, and then starts its slot on its own', async () => {
    const { page } = await openRecordingBoard();
    await page.click('#slot-key-1');
    await page.keyboard.press('ShiftLeft');
    assert.deepEqual(await badges(page, 1), shows('ShiftLeft'));
    await page.keyboard.press('ShiftLeft');
    assert.deepEqual(await calls(page), { played: [1], stopped: [] });
    await page.close();
  });

  test('a recording takes the next press even while a dialog is open, and suppresses its default', async () => {
    const { page } = await openRecordingBoard();
    await page.click('#slot-key-0');
    const prevented = await page.evaluate(() => {
      document.body.classList.add('modal-open');
      const event = new KeyboardEvent('keydown', { code: 'KeyJ', key: 'j', bubbles: true, cancelable: true });
      window.dispatchEvent(event);
      return event.defaultPrevented;
    });
    assert.equal(prevented, true);
    assert.deepEqual(await badges(page, 0), shows('J'));
    await page.close();
  });

  test('holding the recorded key binds on the first press and starts the slot on each repeat', async () => {
    const { page } = await openRecordingBoard();
    await page.click('#slot-key-0');
    await page.keyboard.down('KeyK');
    await page.keyboard.down('KeyK');
    await page.keyboard.down('KeyK');
    await page.keyboard.up('KeyK');
    assert.deepEqual(await calls(page), { played: [0, 0], stopped: [] });
    await page.close();
  });
});

describe('dispatch of key presses', () => {
  test('a bound key starts its slot with no arguments; an unbound key does nothing', async () => {
    const { page } = await openRecordingBoard();
    await bindKeys(page, { 3: 'KeyA', 5: 'Space' });
    await page.keyboard.press('Space');
    await page.keyboard.press('KeyZ');
    await page.keyboard.press('KeyA');
    assert.deepEqual(await calls(page), { played: [5, 3], stopped: [] });
    await page.close();
  });

  test('with a key bound twice, the slot with the lower id plays', async () => {
    const { page } = await openRecordingBoard();
    await bindKeys(page, { 6: 'KeyQ', 2: 'KeyQ' });
    await page.keyboard.press('KeyQ');
    assert.deepEqual(await calls(page), { played: [2], stopped: [] });
    await page.close();
  });

  test('Ctrl+A starts the slot bound to KeyA', async () => {
    const { page } = await openRecordingBoard();
    await bindKeys(page, { 4: 'KeyA' });
    await page.keyboard.down('Control');
    await page.keyboard.press('KeyA');
    await page.keyboard.up('Control');
    assert.deepEqual(await calls(page), { played: [4], stopped: [] });
    await page.close();
  });

  test('Escape stops every slot and starts none, even one bound to Escape', async () => {
    const { page } = await openRecordingBoard();
    await bindKeys(page, { 1: 'Escape' });
    await page.keyboard.press('Escape');
    assert.deepEqual(await calls(page), { played: [], stopped: [0, 1, 2, 3, 4, 5, 6, 7] });
    await page.close();
  });

  test('while a dialog is open bound keys are ignored, but Escape still stops every slot', async () => {
    const { page } = await openRecordingBoard();
    await bindKeys(page, { 0: 'KeyA' });
    await page.evaluate(() => document.body.classList.add('modal-open'));
    await page.keyboard.press('KeyA');
    await page.keyboard.press('Escape');
    assert.deepEqual(await calls(page), { played: [], stopped: [0, 1, 2, 3, 4, 5, 6, 7] });
    await page.evaluate(() => document.body.classList.remove('modal-open'));
    await page.keyboard.press('KeyA');
    assert.deepEqual((await calls(page)).played, [0]);
    await page.close();
  });

  test('outside recording a press keeps its default handling', async () => {
    const { page } = await openRecordingBoard();
    await bindKeys(page, { 0: 'KeyA' });
    const prevented = await page.evaluate(() => {
      const event = new KeyboardEvent('keydown', { code: 'KeyA', key: 'a', bubbles: true, cancelable: true });
      window.dispatchEvent(event);
      return event.defaultPrevented;
    });
    assert.equal(prevented, false);
    await page.close();
  });
});

test('a bound key plays its loaded clip and Escape stops it', async () => {
  const host = new FakeHost({
    pick_audio_file: () => '/clips/tone.wav',
    get_audio_duration: () => 5,
    decode_audio_file: ({ sampleRate }) => decodedSine({ seconds: 5, sampleRate }),
  });
  const { page } = await openPage(browser, { host });
  await page.click('#slot-empty-controls-0 button');
  await page.waitForFunction(async () => (await import('/main.js')).mainPage.soundboard.slots[0].buffer !== null);
  await page.click('#slot-key-0');
  await page.keyboard.press('KeyP');
  await page.keyboard.press('KeyP');
  const playing = () => page.$eval('#slot-card-0', (card) => card.classList.contains('playing'));
  assert.equal(await playing(), true);
  await page.keyboard.press('Escape');
  assert.equal(await playing(), false);
  assert.equal(await page.$eval('#slot-time-elapsed-0', (label) => label.textContent), '0:00');
  await page.close();
});

test('a control clicked with the mouse does not also take the bound keys', async () => {
  const host = new FakeHost({ pick_audio_file: () => null });
  const { page } = await openPage(browser, { host });
  await page.evaluate(async () => {
    window.played = [];
    const { slots } = (await import('/main.js')).mainPage.soundboard;
    slots[1].setKey('Space');
    slots[1].play = () => window.played.push(1);
    slots[2].setKey('ArrowLeft');
    slots[2].play = () => window.played.push(2);
  });
  await page.click('#slot-card-0 .btn-load');
  await page.click('#slot-vol-0');
  const volumeAfterClick = await page.$eval('#slot-vol-0', (slider) => slider.value);
  await page.keyboard.press('Space');
  await page.keyboard.press('ArrowLeft');
  assert.equal(host.callsOf('pick_audio_file').length, 1);
  assert.equal(await page.$eval('#slot-vol-0', (slider) => slider.value), volumeAfterClick);
  assert.deepEqual(await page.evaluate(() => window.played), [1, 2]);
});

describe('a bound key while the mouse holds a board control', () => {
  const controls = [
    ['the volume fader', '#slot-vol-0'],
    ['the seek bar', '#slot-seek-0'],
    ['the compressor switch', '#slot-comp-toggle-0'],
    ['the load button', '#slot-card-0 .btn-load'],
    ['the settings button', '#slot-card-0 .btn-gear:not(.btn-gear-mini)'],
    ['the minimize button', '#slot-card-0 .btn-minimize'],
  ];
  const keys = { 1: 'ArrowLeft', 2: 'Space', 3: 'KeyA' };

  for (const [name, selector] of controls) {
    test(`${name} keeps its value and is not pressed; each key plays its slot`, async () => {
      const { page } = await openRecordingBoard();
      await bindKeys(page, keys);
      await page.evaluate((controlSelector) => {
        const seek = /** @type {HTMLInputElement} */ (document.getElementById('slot-seek-0'));
        seek.max = '10';
        seek.value = '5';
        seek.disabled = false;
        const control = document.querySelector(controlSelector);
        const seen = [];
        for (const type of ['input', 'change', 'click']) control.addEventListener(type, () => seen.push(type));
        window.controlChanges = seen;
      }, selector);
      const box = await (await page.$(selector)).boundingBox();
      await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
      await page.mouse.down();
      const valueHeld = await page.$eval(selector, (control) => control.value);
      await page.evaluate(() => { window.controlChanges.length = 0; });
      for (const code of Object.values(keys)) await page.keyboard.press(code);
      assert.equal(await page.$eval(selector, (control) => document.activeElement === control), true,
        'the held control has the focus, as with a real mouse');
      assert.deepEqual(await page.evaluate(() => window.controlChanges), []);
      assert.equal(await page.$eval(selector, (control) => control.value), valueHeld);
      assert.deepEqual((await calls(page)).played, [1, 2, 3]);
      await page.close();
    });
  }
});
