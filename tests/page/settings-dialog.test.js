import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { defaultSettings } from '../../engine/settings.js';
import { openEditorPage } from './editor-fixture.js';
import { FakeHost, decodedSine, launchBrowser, noticeTexts, openPage } from './harness.js';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

/** The main page, with its slot list reachable as `window.slots`. */
async function openBoard(host = new FakeHost()) {
  const opened = await openPage(browser, { host });
  await opened.page.evaluate(async () => {
    window.slots = (await import('/main.js')).mainPage.soundboard.slots;
    window.withSilentClip = (slot, seconds) => {
      const { sampleRate } = slot.context;
      slot.finishLoad(slot.beginLoad('silence.wav'), slot.context.createBuffer(1, Math.round(sampleRate * seconds), sampleRate));
    };
  });
  return opened;
}

/** Waits in the page for the dialog's next `event` ("shown" or "hidden") once `act` has run. */
async function afterDialog(page, event, act) {
  await page.evaluate((name) => {
    window.dialogReached = new Promise((resolve) => {
      document.getElementById('settingsModal').addEventListener(`${name}.bs.modal`, resolve, { once: true });
    });
  }, event);
  await act();
  await page.evaluate(() => window.dialogReached);
}

/** Opens the dialog with a real click on a gear of slot `id`'s card, in the card's present form. */
function openFromGear(page, id) {
  return afterDialog(page, 'shown', () => page.click(
    `#slot-card-${id}:not(.minimized) .btn-gear:not(.btn-gear-mini), #slot-card-${id}.minimized .btn-gear-mini`,
  ));
}

function closeDialog(page) {
  return afterDialog(page, 'hidden', () => page.click('#settingsModal .modal-footer .btn'));
}

/** What the dialog's own fields show. */
function fields(page) {
  return page.evaluate(() => {
    const byId = (id) => document.getElementById(id);
    return {
      title: byId('settings-modal-title').textContent,
      path: byId('file-path-display').value,
      key: byId('key-binding-input').value,
      loop: byId('loop-toggle').checked,
      fadeIn: [byId('fadein-toggle').checked, byId('rng-fadein').value, byId('val-fadein').textContent],
      fadeOut: [byId('fadeout-toggle').checked, byId('rng-fadeout').value, byId('val-fadeout').textContent],
    };
  });
}

/** Replaces the text of a field by typing, as the user would. */
async function typeInto(page, selector, text) {
  await page.click(selector, { clickCount: 3 });
  await page.keyboard.press('Backspace');
  if (text) await page.keyboard.type(text);
}

describe('opening the dialog', () => {
  test('a gear of either form opens it filled from its slot', async () => {
    const { page } = await openBoard();
    await page.evaluate(() => {
      const [, , third] = window.slots;
      third.beginLoad('C:\\clips\\door.wav');
      third.setKey('KeyA');
      Object.assign(third.settings, { loop: true, fadeInEnabled: true, fadeInMs: 100.9, fadeOutMs: 'long' });
      delete third.settings.fadeOutEnabled;
      window.slots[3].setMinimized(true);
    });
    const cases = [
      { id: 0, expected: { title: 'Slot Settings #1', path: '', key: '', loop: false, fadeIn: [false, '100', '100 ms'], fadeOut: [false, '100', '100 ms'] } },
      { id: 2, expected: { title: 'Slot Settings #3', path: 'C:\\clips\\door.wav', key: 'KeyA', loop: true, fadeIn: [true, '100', '100 ms'], fadeOut: [false, '0', '0 ms'] } },
      { id: 3, expected: { title: 'Slot Settings #4', path: '', key: '', loop: false, fadeIn: [false, '100', '100 ms'], fadeOut: [false, '100', '100 ms'] } },
    ];
    for (const { id, expected } of cases) {
      await openFromGear(page, id);
      assert.deepEqual(await fields(page), expected, `slot ${id}`);
      await closeDialog(page);
    }
    assert.deepEqual(await page.evaluate(() => [window.slots[2].settings.fadeInMs, window.slots[2].settings.fadeOutMs]), [100.9, 'long']);
    await page.close();
  });

  test('the dialog follows only the slot it shows, and nothing once closed', async () => {
    const { page } = await openBoard();
    const baseline = await page.evaluate(() => window.slots.map((slot) => slot.events.listenerCount()));
    await openFromGear(page, 0);
    const whileOpen = await page.evaluate(() => window.slots[0].events.listenerCount());
    await closeDialog(page);
    await openFromGear(page, 1);
    await page.evaluate(() => window.slots[0].setKey('KeyQ'));
    assert.equal((await fields(page)).key, '');
    const afterSwitch = await page.evaluate(() => window.slots.map((slot) => slot.events.listenerCount()));
    await closeDialog(page);
    const afterClose = await page.evaluate(() => window.slots.map((slot) => slot.events.listenerCount()));
    assert.ok(whileOpen > baseline[0]);
    assert.equal(afterSwitch[0], baseline[0]);
    assert.ok(afterSwitch[1] > baseline[1]);
    assert.deepEqual(afterClose, baseline);
    await page.close();
  });
});

describe('disposing the dialog', () => {
  test('while it shows a slot, lets go of that slot and of every control of its four sections', async () => {
    const { page } = await openEditorPage(browser);
    const seen = await page.evaluate(async () => {
      window.bootstrap = { Modal: { getOrCreateInstance: () => ({ show() {} }) } };
      const { SettingsDialog } = await import('/ui/settings/settings-dialog.js');
      const { WaveformEditor } = await import('/ui/settings/waveform-editor.js');
      const root = document.getElementById('settingsModal');
      const slots = [newSlot(0)];
      const dialog = new SettingsDialog(root, slots, [editors.compressor, editors.eq, new WaveformEditor(root)], {
        showRefusal() {}, pickAudioFile: async () => null, locateClip() {},
      });
      dialog.openSettings(0);
      const following = slots[0].events.listenerCount();
      dialog.dispose();
      const before = JSON.stringify([slots[0].settings, slots[0].key]);
      for (const id of ['loop-toggle', 'fadein-toggle', 'fadeout-toggle', 'modal-comp-toggle', 'modal-eq-toggle']) document.getElementById(id).click();
      document.getElementById('key-binding-input').dispatchEvent(new KeyboardEvent('keydown', { code: 'KeyQ', bubbles: true }));
      const fade = document.getElementById('rng-fadein');
      fade.value = '500';
      fade.dispatchEvent(new Event('input', { bubbles: true }));
      const waveform = document.getElementById('waveform-canvas');
      waveform.dispatchEvent(new PointerEvent('pointermove', { clientX: 10, clientY: 10 }));
      return {
        following,
        after: slots[0].events.listenerCount(),
        unchanged: JSON.stringify([slots[0].settings, slots[0].key]) === before,
        waveformCursor: waveform.style.cursor,
      };
    });
    // The fields follow five events, each editor its slot's settings, the waveform five events.
    assert.deepEqual(seen, { following: 12, after: 0, unchanged: true, waveformCursor: '' });
    await page.close();
  });
});

describe('the fields edit the slot at once', () => {
  test('fade entries are stored as whole milliseconds, never below 0', async () => {
    const { page } = await openBoard();
    await openFromGear(page, 0);
    for (const [entry, stored] of [['', 0], ['-20', 0], ['12.7', 12], ['250', 250]]) {
      await typeInto(page, '#rng-fadeout', entry);
      const seen = await page.evaluate(() => [window.slots[0].settings.fadeOutMs, document.getElementById('val-fadeout').textContent]);
      assert.deepEqual(seen, [stored, `${stored} ms`], `entry "${entry}"`);
    }
    await page.click('#fadein-toggle');
    await page.click('#loop-toggle');
    assert.deepEqual(await page.evaluate(() => [window.slots[0].settings.fadeInEnabled, window.slots[0].settings.loop]), [true, true]);
    await page.close();
  });

  test('a fade length from a file shows in decimal form, never in exponent form', async () => {
    const { page } = await openBoard();
    await page.evaluate(() => window.slots[0].updateSettings({ fadeInMs: 1e21 }));
    await openFromGear(page, 0);
    const fadeIn = (await fields(page)).fadeIn.slice(1);
    assert.deepEqual(fadeIn, ['1000000000000000000000', '1000000000000000000000 ms']);
    await page.close();
  });

  test('key capture binds any key, tells of a key another slot holds, and Clear unbinds', async () => {
    const { page, dialogs } = await openBoard();
    await page.evaluate(() => {
      window.slots[0].setKey('KeyA');
      window.slots[2].setKey('KeyB');
    });
    await openFromGear(page, 0);
    await page.click('#key-binding-input');
    const badges = () => page.evaluate(() => ['slot-key-0', 'slot-key-mini-0'].map((id) => document.getElementById(id).textContent));
    await page.keyboard.press('KeyB');
    assert.deepEqual([await noticeTexts(page), dialogs], [['Key KeyB is already used by Slot 3'], []]);
    assert.deepEqual([(await fields(page)).key, await badges()], ['KeyA', ['A', 'A']]);
    await page.keyboard.press('KeyA');
    assert.equal((await noticeTexts(page)).length, 1, 'the slot\'s own key binds again without a notice');
    for (const [key, code, badge] of [['Tab', 'Tab', 'Tab'], ['1', 'Digit1', 'Digit1'], ['KeyC', 'KeyC', 'C']]) {
      await page.keyboard.press(key);
      const focused = await page.evaluate(() => document.activeElement.id);
      assert.deepEqual([(await fields(page)).key, await badges(), focused], [code, [badge, badge], 'key-binding-input'], key);
    }
    await page.click('#btn-clear-key');
    assert.deepEqual([(await fields(page)).key, await badges(), await page.evaluate(() => window.slots[0].key)], ['', ['-', '-'], null]);
    await page.close();
  });

  test('Escape in the key field binds "Escape", closes the dialog and stops playback', async () => {
    const { page } = await openBoard();
    await page.evaluate(() => {
      window.withSilentClip(window.slots[4], 5);
      window.slots[4].play();
    });
    await openFromGear(page, 1);
    await page.click('#key-binding-input');
    await afterDialog(page, 'hidden', () => page.keyboard.press('Escape'));
    const seen = await page.evaluate(() => ({
      key: window.slots[1].key, playing: window.slots[4].activeSource !== null, open: document.body.classList.contains('modal-open'),
    }));
    assert.deepEqual(seen, { key: 'Escape', playing: false, open: false });
    await page.close();
  });

  test('Choose File loads the chosen clip into the slot; cancelling changes nothing', async () => {
    let answer = null;
    let answered;
    const host = new FakeHost({
      pick_audio_file: () => {
        setTimeout(answered);
        return answer;
      },
      get_audio_duration: () => 1,
      decode_audio_file: ({ sampleRate }) => decodedSine({ seconds: 1, sampleRate }),
    });
    const { page } = await openBoard(host);
    await openFromGear(page, 5);
    await new Promise((resolve) => {
      answered = resolve;
      page.click('#btn-load-file');
    });
    await page.evaluate(() => new Promise(requestAnimationFrame));
    assert.equal((await fields(page)).path, '');
    answer = '/clips/tone.wav';
    await page.click('#btn-load-file');
    await page.waitForFunction(() => window.slots[5].buffer !== null);
    const seen = await page.evaluate(() => [window.slots[5].filePath, document.getElementById('slot-name-5').textContent]);
    assert.deepEqual([(await fields(page)).path, ...seen], ['/clips/tone.wav', '/clips/tone.wav', 'tone.wav']);
    assert.equal(host.callsOf('pick_audio_file').length, 2);
    await page.close();
  });

  test('Locate… shows beside a missing clip only, and the file picked for it finds the board\'s other missing clips', async () => {
    const disk = { '/new/show/a.wav': 1, '/new/show/b.wav': 2 };
    const seconds = ({ path }) => {
      if (!(path in disk)) throw 'No such file or directory (os error 2)';
      return disk[path];
    };
    const host = new FakeHost({
      load_project: () => ({ path: '/elsewhere/show.ond', text: JSON.stringify(['a', 'b'].map((name, id) => ({ id, filePath: `/old/show/${name}.wav`, settings: defaultSettings() }))) }),
      pick_audio_file: () => '/new/show/a.wav',
      find_moved_clips: ({ candidates }) => candidates.map((list) => list.find((path) => path in disk) ?? null),
      get_audio_duration: seconds,
      decode_audio_file: ({ path, sampleRate }) => decodedSine({ seconds: seconds({ path }), sampleRate }),
    });
    const { page } = await openBoard(host);
    await host.emit('request-load');
    await page.waitForFunction(() => window.slots[1].clipMissing);
    // The restore's report would stand over the dialog's footer.
    await page.click('.notice-close');
    const locateShown = () => page.$eval('#btn-locate-file', (button) => !button.hidden);
    await openFromGear(page, 2);
    assert.equal(await locateShown(), false);
    await closeDialog(page);
    await openFromGear(page, 0);
    assert.equal(await locateShown(), true);
    await page.click('#btn-locate-file');
    await page.waitForFunction(() => window.slots.slice(0, 2).every((slot) => slot.buffer !== null));
    assert.deepEqual(await page.evaluate(() => window.slots.slice(0, 2).map((slot) => slot.filePath)), ['/new/show/a.wav', '/new/show/b.wav']);
    assert.equal(await locateShown(), false);
    assert.equal((await fields(page)).path, '/new/show/a.wav');
    await page.close();
  });

  test('the loudness line shows the clip\'s figures; Match loudness and the menu\'s Match Loudness of All Slots set volumes toward the target', async () => {
    const host = new FakeHost();
    const { page } = await openBoard(host);
    await page.evaluate(() => {
      const load = (slot, loudness) => {
        const { sampleRate } = slot.context;
        slot.finishLoad(slot.beginLoad(`clip-${slot.id + 1}.wav`), slot.context.createBuffer(1, sampleRate, sampleRate), loudness);
      };
      load(window.slots[0], { integrated: -18.4, range: 6.2, truePeak: -1.1 });
      load(window.slots[1], { integrated: -10, range: 3, truePeak: -0.5 });
      load(window.slots[2], 'silent');
      window.slots[2].updateSettings({ volume: 0.5 });
    });
    const line = () => page.evaluate(() => [
      document.getElementById('clip-loudness').textContent, document.getElementById('loudness-match-outcome').textContent,
    ]);
    const volumes = () => page.evaluate(() => window.slots.slice(0, 3).map((slot) => Math.round(20 * Math.log10(slot.settings.volume) * 10) / 10));

    await openFromGear(page, 0);
    assert.deepEqual(await line(), ['\u221218.4 LUFS \u00b7 LRA 6.2 LU \u00b7 peak \u22121.1 dBTP', '']);
    await page.click('#btn-match-loudness');
    assert.deepEqual(await line(), [
      '\u221218.4 LUFS \u00b7 LRA 6.2 LU \u00b7 peak \u22121.1 dBTP', 'volume \u22124.6 dB: meets \u221223 LUFS',
    ]);
    assert.equal(await page.$eval('#slot-vol-val-0', (label) => label.textContent), '-4.6 dB');
    await closeDialog(page);

    await host.emit('loudness-target', { lufs: -16 });
    await host.emit('request-match-loudness');
    assert.deepEqual(await volumes(), [0, -6, -6]);
    assert.deepEqual(await noticeTexts(page), ['Matched 2 slots to \u221216 LUFS.']);
    await page.close();
  });
});
