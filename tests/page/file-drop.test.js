import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { FakeHost, decodedSine, launchBrowser, openPage, shownNotices } from './harness.js';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

/** A host whose every file is a one-second sine, recording which paths were loaded. */
function clipHost() {
  return new FakeHost({
    get_audio_duration: () => 1,
    decode_audio_file: ({ sampleRate }) => decodedSine({ seconds: 1, sampleRate }),
  });
}

/** The whole board fits this window, so every card can be aimed at without scrolling. */
const tallWindow = { width: 1200, height: 1100 };

async function openBoard(host = clipHost(), viewport = tallWindow) {
  const opened = await openPage(browser, { host, viewport });
  await opened.page.evaluate(async () => { window.slots = (await import('/main.js')).mainPage.soundboard.slots; });
  return opened;
}

/** Page points where the drag tests aim, by name. */
function points(page) {
  return page.evaluate(() => {
    const centre = (element) => {
      const box = element.getBoundingClientRect();
      return { x: box.left + box.width / 2, y: box.top + box.height / 2 };
    };
    const card = (id) => document.getElementById(`slot-card-${id}`);
    const first = card(0).getBoundingClientRect();
    const second = card(1).getBoundingClientRect();
    return {
      card0: centre(card(0)),
      card5: centre(card(5)),
      card0Badge: centre(document.getElementById('slot-key-0')),
      addSlot: centre(document.querySelector('.add-slot-card')),
      gap: { x: (first.right + second.left) / 2, y: first.top + first.height / 2 },
      header: centre(document.querySelector('header')),
    };
  });
}

/** Ids of the highlighted cards; the add-slot card counts as "add-slot". */
function highlighted(page) {
  return page.evaluate(() => [...document.querySelectorAll('.drag-over')]
    .map((card) => (card.classList.contains('add-slot-card') ? 'add-slot' : card.id)));
}

const loadedPaths = (host) => host.callsOf('get_audio_duration').map((call) => call.args.path);

describe('dragging files over the window', () => {
  test('highlights only the card under the cursor, as it moves from card to card', async () => {
    const { page, host } = await openBoard();
    const at = await points(page);
    const steps = [
      ['card0', ['slot-card-0']],
      ['card0Badge', ['slot-card-0']],
      ['card5', ['slot-card-5']],
      ['gap', []],
      ['addSlot', ['add-slot']],
      ['header', []],
      ['card5', ['slot-card-5']],
    ];
    await host.emit('file-drag-enter');
    for (const [where, expected] of steps) {
      await host.emit('file-drag-over', at[where]);
      assert.deepEqual(await highlighted(page), expected, `over ${where}`);
    }
    await host.emit('file-drag-leave');
    assert.deepEqual(await highlighted(page), []);
    await page.close();
  });

  test('while a dialog is open no card is highlighted and a drop does nothing', async () => {
    const { page, host } = await openBoard();
    const at = await points(page);
    await page.evaluate(() => new Promise((resolve) => {
      document.body.insertAdjacentHTML('beforeend',
        '<div class="modal fade" id="test-dialog" tabindex="-1"><div class="modal-dialog"><div class="modal-content"><div class="modal-body">Open</div></div></div></div>');
      const dialog = document.getElementById('test-dialog');
      dialog.addEventListener('shown.bs.modal', resolve, { once: true });
      new bootstrap.Modal(dialog).show();
    }));
    await host.emit('file-drag-over', at.card0);
    assert.deepEqual(await highlighted(page), []);
    await host.emit('file-drop', { paths: ['/clips/a.wav'], ...at.card0 });
    assert.deepEqual(loadedPaths(host), []);
    await page.close();
  });
});

describe('dropping files', () => {
  test('on a slot card loads the first file only into that slot and clears the highlight', async () => {
    const { page, host } = await openBoard();
    const at = await points(page);
    await host.emit('file-drag-over', at.card5);
    await host.emit('file-drop', { paths: ['D:\\Sound\\first.wav', 'D:\\Sound\\second.wav'], ...at.card5 });
    assert.deepEqual(await highlighted(page), []);
    await page.waitForFunction(() => window.slots[5].buffer !== null);
    assert.deepEqual(loadedPaths(host), ['D:\\Sound\\first.wav']);
    assert.deepEqual(host.callsOf('decode_audio_file').map((call) => call.args.path), ['D:\\Sound\\first.wav']);
    assert.equal(await page.$eval('#slot-name-5', (label) => label.textContent), 'first.wav');
    await page.close();
  });

  test('on a minimized card loads into its slot', async () => {
    const { page, host } = await openBoard();
    await page.click('#slot-card-0 button[title="Minimize"]');
    const at = await points(page);
    await host.emit('file-drop', { paths: ['/home/me/mini.wav'], ...at.card0 });
    await page.waitForFunction(() => window.slots[0].buffer !== null);
    assert.deepEqual(loadedPaths(host), ['/home/me/mini.wav']);
    assert.equal(await page.$eval('#slot-name-mini-0', (label) => label.textContent), 'mini.wav');
    await page.close();
  });

  test('on the add-slot card creates slot 8, loads the first file into it, and keeps the add-slot card last', async () => {
    const { page, host } = await openBoard();
    const at = await points(page);
    await host.emit('file-drag-over', at.addSlot);
    await host.emit('file-drop', { paths: ['/clips/new.wav', '/clips/other.wav'], ...at.addSlot });
    const board = await page.evaluate(() => ({
      cells: [...document.getElementById('slots-container').children].slice(-2)
        .map((cell) => (cell.id === 'add-slot-col' ? cell.id : cell.firstElementChild.id)),
      slotCount: window.slots.length,
      highlighted: document.querySelectorAll('.drag-over').length,
    }));
    assert.deepEqual(board, { cells: ['slot-card-8', 'add-slot-col'], slotCount: 9, highlighted: 0 });
    await page.waitForFunction(() => window.slots[8].buffer !== null);
    assert.deepEqual(loadedPaths(host), ['/clips/new.wav']);
    assert.equal(await page.$eval('#slot-name-8', (label) => label.textContent), 'new.wav');
    await page.close();
  });

  test('aims at the card under the cursor in window coordinates, also when the board is scrolled', async () => {
    const { page, host } = await openBoard(clipHost(), { width: 1200, height: 600 });
    const addSlot = await page.evaluate(() => {
      const card = document.querySelector('.add-slot-card');
      card.scrollIntoView({ behavior: 'instant' });
      const box = card.getBoundingClientRect();
      return { x: box.left + box.width / 2, y: box.top + box.height / 2, scrolled: window.scrollY > 0 };
    });
    assert.equal(addSlot.scrolled, true);
    await host.emit('file-drop', { paths: ['/clips/far.wav'], x: addSlot.x, y: addSlot.y });
    assert.equal(await page.evaluate(() => window.slots.length), 9);
    assert.deepEqual(loadedPaths(host), ['/clips/far.wav']);
    await page.close();
  });

  const ignored = [
    ['between cards', (at) => ({ paths: ['/clips/a.wav'], ...at.gap })],
    ['on the page header', (at) => ({ paths: ['/clips/a.wav'], ...at.header })],
    ['with no paths', (at) => ({ paths: [], ...at.card0 })],
    ['with a missing path list', (at) => ({ paths: null, ...at.card0 })],
  ];
  for (const [title, drop] of ignored) {
    test(`${title} does nothing and leaves no highlight`, async () => {
      const { page, host } = await openBoard();
      const at = await points(page);
      await host.emit('file-drag-over', at.card0);
      await host.emit('file-drop', drop(at));
      assert.deepEqual(await highlighted(page), []);
      assert.equal(await page.evaluate(() => window.slots.length), 8);
      assert.deepEqual(loadedPaths(host), []);
      await page.close();
    });
  }

  test('of a project file hands it to loading, which reports that it does not decode', { timeout: 20000 }, async () => {
    const host = new FakeHost({
      get_audio_duration: () => { throw 'not an audio file'; },
      decode_audio_file: () => { throw '"show.ond" is not in an audio format the decoder knows'; },
    });
    const { page } = await openBoard(host);
    const at = await points(page);
    await host.emit('file-drop', { paths: ['/projects/show.ond'], ...at.card0 });
    await page.waitForSelector('.notice');
    const [notice] = (await shownNotices(page)).notices;
    assert.match(notice.text, /^Error loading file: /);
    assert.equal(notice.detail, 'Slot 1 · show.ond');
    assert.deepEqual(host.callsOf('decode_audio_file').map((call) => call.args.path), ['/projects/show.ond']);
    assert.equal(await page.evaluate(() => window.slots.length), 8);
    await page.close();
  });
});

describe('drags made inside the page', () => {
  /** Fires a page drag event on an element; answers whether its default was suppressed. */
  function fireDrag(page, selector, type) {
    return page.$eval(selector, (element, eventType) => {
      const event = new DragEvent(eventType, { bubbles: true, cancelable: true, dataTransfer: new DataTransfer() });
      element.dispatchEvent(event);
      return event.defaultPrevented;
    }, type);
  }

  test('a slot card accepts them with its highlight, and a drop there loads nothing', async () => {
    const { page, host } = await openBoard();
    assert.equal(await fireDrag(page, '#slot-name-2', 'dragover'), true);
    assert.deepEqual(await highlighted(page), ['slot-card-2']);
    assert.equal(await fireDrag(page, '#slot-card-2', 'dragleave'), true);
    assert.deepEqual(await highlighted(page), []);
    await fireDrag(page, '#slot-card-2', 'dragover');
    assert.equal(await fireDrag(page, '#slot-card-2', 'drop'), true);
    assert.deepEqual(await highlighted(page), []);
    assert.deepEqual(loadedPaths(host), []);
    await page.close();
  });

  test('the add-slot card leaves them alone', async () => {
    const { page } = await openBoard();
    assert.equal(await fireDrag(page, '.add-slot-card', 'dragover'), false);
    assert.deepEqual(await highlighted(page), []);
    await page.close();
  });
});
