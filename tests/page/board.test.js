import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { launchBrowser, openPage } from './harness.js';
import { installSlotFixtures } from './slot-fixture.js';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

/** What card `id` shows and offers, read from its widgets. */
function readCard(page, id) {
  return page.evaluate((n) => {
    const el = (prefix) => document.getElementById(`${prefix}-${n}`);
    const card = el('slot-card');
    const seek = el('slot-seek');
    const volume = el('slot-vol');
    const titles = (selector) => [...card.querySelectorAll(selector)].map((node) => node.title);
    return {
      classes: [...card.classList].filter((name) => ['playing', 'drag-over', 'minimized'].includes(name)),
      badges: [el('slot-key').textContent, el('slot-key-mini').textContent],
      badgeTooltips: [el('slot-key').title, el('slot-key-mini').title],
      names: [el('slot-name').textContent, el('slot-name-mini').textContent],
      times: [el('slot-time-elapsed').textContent, el('slot-time-total').textContent],
      seek: { min: seek.min, value: seek.value, step: seek.step, disabled: seek.disabled },
      volume: { min: volume.min, max: volume.max, step: volume.step, value: volume.value, label: el('slot-vol-val').textContent },
      compressor: { checked: el('slot-comp-toggle').checked, tooltip: el('slot-comp-toggle').title },
      reduction: el('slot-gr-val').textContent,
      meterWidth: el('slot-meter').style.width,
      meterTooltip: el('slot-meter').parentElement.title,
      loadButton: el('slot-empty-controls').querySelector('button').textContent.trim(),
      buttonTooltips: titles('button'),
      icons: [...card.querySelectorAll('.bi')].map((icon) => [...icon.classList].find((name) => name !== 'bi')),
    };
  }, id);
}

const emptyCard = {
  classes: [],
  badges: ['-', '-'],
  badgeTooltips: ['Click to bind key', 'Click to bind key'],
  names: ['Empty', 'Empty'],
  times: ['0:00', '0:00'],
  seek: { min: '0', value: '0', step: '0.1', disabled: true },
  volume: { min: '0', max: '1', step: '0.01', value: '1', label: '0.0 dB' },
  compressor: { checked: false, tooltip: 'Toggle Compressor' },
  reduction: '0.0 dB',
  meterWidth: '0%',
  meterTooltip: 'Gain Reduction',
  loadButton: 'Load',
  buttonTooltips: ['Settings', 'Minimize', '', 'Settings', 'Expand'],
  icons: ['bi-gear-fill', 'bi-arrows-angle-contract', 'bi-folder-plus', 'bi-gear-fill', 'bi-arrows-angle-expand'],
};

/** Ids of the board's cells in order: a slot card's id, or the add-slot cell's own id. */
function boardCells(page) {
  return page.evaluate(() => [...document.getElementById('slots-container').children]
    .map((cell) => (cell.id === 'add-slot-col' ? cell.id : cell.firstElementChild.id)));
}

const firstEightCells = [...Array(8).keys()].map((id) => `slot-card-${id}`);

describe('a freshly loaded page', () => {
  let page;
  let consoleLines;
  before(async () => { ({ page, console: consoleLines } = await openPage(browser)); });
  after(async () => { await page.close(); });

  test('shows eight slot cards, then the add-slot card, and makes eight slots', async () => {
    assert.deepEqual(await boardCells(page), [...firstEightCells, 'add-slot-col']);
    const slotIds = await page.evaluate(async () => (await import('/main.js')).mainPage.soundboard.slots.map((slot) => slot.id));
    assert.deepEqual(slotIds, [0, 1, 2, 3, 4, 5, 6, 7]);
  });

  test('every card starts empty, with the initial texts, values and tooltips', async () => {
    for (let id = 0; id < 8; id++) assert.deepEqual(await readCard(page, id), emptyCard, `card ${id}`);
  });

  test('the add-slot card carries its tooltip and a plus icon, and nothing else', async () => {
    const addSlot = await page.evaluate(() => {
      const card = document.querySelector('#add-slot-col > .add-slot-card');
      return { title: card.title, id: card.id, html: card.innerHTML };
    });
    assert.deepEqual(addSlot, { title: 'Add New Slot', id: '', html: '<i class="bi bi-plus"></i>' });
  });

  test('the header shows the logo within 400 x 80 with its proportions, and the Help link', async () => {
    const header = await page.evaluate(async () => {
      const logo = document.querySelector('header img');
      await logo.decode();
      const link = document.querySelector('header a');
      return {
        alt: logo.alt,
        src: new URL(logo.src).pathname,
        width: logo.getBoundingClientRect().width,
        height: logo.getBoundingClientRect().height,
        natural: logo.naturalWidth / logo.naturalHeight,
        link: { href: link.getAttribute('href'), text: link.textContent.trim(), icon: link.querySelector('.bi').className },
      };
    });
    assert.equal(header.alt, 'Ondira');
    assert.equal(header.src, '/assets/img/nome.png');
    assert.ok(header.width <= 400 && header.height <= 80, `${header.width} x ${header.height}`);
    assert.ok(header.width === 400 || header.height === 80, 'the logo is as large as the box allows');
    assert.ok(Math.abs(header.width / header.height - header.natural) < 0.02);
    assert.deepEqual(header.link, { href: 'help.html', text: 'Help', icon: 'bi bi-question-circle' });
  });

  test('logs no error while starting', () => {
    assert.deepEqual(consoleLines.filter((line) => line.type === 'error' || line.type === 'pageerror'), []);
  });
});

describe('the board grid follows the window width', () => {
  const cases = [
    { width: 767, columns: 2, helpShown: false },
    { width: 768, columns: 4, helpShown: true },
    { width: 1200, columns: 4, helpShown: true },
  ];
  for (const { width, columns, helpShown } of cases) {
    test(`${width} px wide: ${columns} cards a row, Help link ${helpShown ? 'shown' : 'hidden'}, 24 px gaps`, async () => {
      const { page } = await openPage(browser, { viewport: { width, height: 800 } });
      const layout = await page.evaluate(() => {
        const boxes = [...document.querySelectorAll('#slots-container > *')]
          .map((cell) => cell.firstElementChild.getBoundingClientRect());
        const firstRowTop = boxes[0].top;
        const perRow = boxes.filter((box) => box.top === firstRowTop).length;
        const link = document.querySelector('header a').getBoundingClientRect();
        return {
          perRow,
          across: boxes[1].left - boxes[0].right,
          down: boxes[perRow].top - boxes[0].bottom,
          rowHeights: boxes.slice(0, perRow).map((box) => box.height),
          helpShown: link.width > 0 && link.height > 0,
        };
      });
      await page.close();
      assert.equal(layout.perRow, columns);
      assert.equal(layout.helpShown, helpShown);
      assert.equal(layout.across, 24);
      assert.equal(layout.down, 24);
      assert.equal(new Set(layout.rowHeights).size, 1, 'cards of a row are equally tall');
    });
  }
});

describe('the add-slot card', () => {
  test('a click adds slot 8 as the ninth cell, empty, with the add-slot card after it', async () => {
    const { page } = await openPage(browser);
    await page.click('.add-slot-card');
    assert.deepEqual(await boardCells(page), [...firstEightCells, 'slot-card-8', 'add-slot-col']);
    assert.deepEqual(await readCard(page, 8), emptyCard);
    await page.click('.add-slot-card');
    assert.deepEqual((await boardCells(page)).slice(-3), ['slot-card-8', 'slot-card-9', 'add-slot-col']);
    const slots = await page.evaluate(async () => (await import('/main.js')).mainPage.soundboard.slots
      .map((slot) => ({ id: slot.id, volume: slot.settings.volume, isMinimized: slot.isMinimized })));
    assert.equal(slots.length, 10);
    assert.deepEqual(slots[9], { id: 9, volume: 1, isMinimized: false });
    assert.equal(await page.$$eval('.add-slot-card', (cards) => cards.length), 1);
    await page.close();
  });

  test('opening the adding again moves the add-slot card back to the end of the board', async () => {
    const { page } = await openPage(browser, { pagePath: '/blank.html' });
    await installSlotFixtures(page);
    const cells = await page.evaluate(async () => {
      const board = await fixtures.board(8);
      soundboard.setAddingOpen(false);
      soundboard.addSlot();
      const lastBeforeMove = board.container.lastElementChild.firstElementChild.id;
      soundboard.setAddingOpen(true);
      return { lastBeforeMove, count: document.querySelectorAll('#add-slot-col').length };
    });
    assert.deepEqual(cells, { lastBeforeMove: 'slot-card-8', count: 1 });
    assert.deepEqual((await boardCells(page)).slice(-2), ['slot-card-8', 'add-slot-col']);
    await page.close();
  });
});

describe('taking the page down', () => {
  test('leaves no listener, frame, slot or sound behind', async () => {
    const { page } = await openPage(browser, { pagePath: '/blank.html' });
    await installSlotFixtures(page);
    const seen = await page.evaluate(async () => {
      const { init } = await import('/ui/main-page.js');
      const container = fixtures.boardContainer();
      fixtures.noticeContainer();
      await fixtures.settingsDialogMarkup();
      const mainPage = init();
      const { slots } = mainPage.soundboard;
      await Promise.all([mainPage.menuListened, mainPage.soundServerListened, mainPage.fileDragsListened, mainPage.remoteListened]);
      const made = [...slots];
      const slot = made[0];
      slot.finishLoad(slot.beginLoad('clip.wav'), slot.context.createBuffer(1, slot.context.sampleRate, slot.context.sampleRate));
      slot.setKey('KeyA');
      slot.play();
      const source = slot.activeSource;
      const sourceEnded = new Promise((resolve) => source.addEventListener('ended', resolve));
      const before = { slots: made.length, slotListeners: slot.events.listenerCount(), hostListeners: __fakeHostListenerCount() };

      const disconnected = new Set();
      const { disconnect } = AudioNode.prototype;
      AudioNode.prototype.disconnect = function (...args) {
        disconnected.add(this);
        return disconnect.apply(this, args);
      };
      let frames = 0;
      mainPage.board.drawFrame = () => { frames += 1; };
      let plays = 0;
      slot.play = () => { plays += 1; };
      try {
        await mainPage.dispose();
      } finally {
        AudioNode.prototype.disconnect = disconnect;
      }
      await sourceEnded;
      await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
      window.dispatchEvent(new KeyboardEvent('keydown', { code: 'KeyA' }));
      const chain = (s) => [s.chain.inputNode, s.chain.eqNodes.hp, s.chain.eqNodes.lp, ...s.chain.eqNodes.bands, s.chain.compressorNode, s.chain.outGainNode, s.chain.analyser, s.chain.volumeNode];
      return {
        before,
        after: {
          slots: slots.length,
          slotListeners: made.map((s) => s.events.listenerCount()),
          hostListeners: __fakeHostListenerCount(),
          cells: container.children.length,
          framesAfterDispose: frames,
          plays,
          sourceGone: slot.activeSource === null,
          allDisconnected: made.every((s) => chain(s).every((node) => disconnected.has(node))),
        },
      };
    });
    assert.equal(seen.before.slots, 8);
    assert.ok(seen.before.slotListeners > 0 && seen.before.hostListeners === 18, JSON.stringify(seen.before));
    assert.deepEqual(seen.after, {
      slots: 0, slotListeners: Array(8).fill(0), hostListeners: 0, cells: 0,
      framesAfterDispose: 0, plays: 0, sourceGone: true, allDisconnected: true,
    });
    await page.close();
  });
});
