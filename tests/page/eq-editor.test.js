// The dialog's equalizer section against real slots: the band cards, their edits, the graph's
// handles and drags, and what the graph draws.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { launchBrowser } from './harness.js';
import { coloursNear, dragOnGraph, graphPoint, openEditorPage } from './editor-fixture.js';

const dark = '#212529';
const grey = '#ced4da';
const yellow = '#ffc107';
const background = '#f8f9fa';
// The equalizer graph is 600 × 178 inside its border.
const graph = 'eq-canvas';
const xOf = (freq) => 200 * Math.log10(freq / 20);
const yOf = (db) => 178 - ((db + 20) / 40) * 178;

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

/** A page with the section showing a fresh slot 0 with `settings`, as `window.slot`. */
async function sectionShowing(settings = {}) {
  const { page } = await openEditorPage(browser);
  await page.evaluate((patch) => {
    window.slot = newSlot(0);
    slot.updateSettings(patch);
    editors.eq.show(slot);
  }, settings);
  return page;
}

/** What each card shows: title, switch, type, and its number fields by key. */
const cards = (page) => page.$$eval('#eq-controls-container .eq-band-card', (all) => all.map((card) => ({
  title: card.querySelector('.eq-band-title').textContent,
  enabled: card.querySelector('[data-key="enabled"]')?.checked ?? null,
  type: card.querySelector('select')?.value ?? null,
  fields: Object.fromEntries([...card.querySelectorAll('input[type="number"]')].map((field) => [field.dataset.key, field.value])),
})));

const record = (page) => page.evaluate(() => JSON.parse(JSON.stringify(slot.settings.eq)));

/** Types `text` into the field `selector` as the user does, replacing what it held. */
async function typeInto(page, selector, text) {
  await page.click(selector, { clickCount: 3 });
  await page.keyboard.press('Backspace');
  if (text) await page.keyboard.type(text);
}

describe('the band cards', () => {
  test('show the record: HP, B1 to B4, LP, with the pass filters\' switches and the selectors of B1 and B4', async () => {
    const page = await sectionShowing({
      eq: { hp: { enabled: true, q: 0.5 }, bands: [{ type: '' }, { type: 'lowshelf', q: 2.5 }, null, { type: 'highshelf', gain: -7.5 }] },
    });
    assert.deepEqual(await cards(page), [
      { title: 'HP', enabled: true, type: null, fields: { freq: '100', q: '0.5' } },
      { title: 'B1', enabled: null, type: 'peaking', fields: { freq: '200', q: '1', gain: '0' } },
      { title: 'B2', enabled: null, type: null, fields: { freq: '800', q: '2.5', gain: '0' } },
      { title: 'B3', enabled: null, type: null, fields: { freq: '2000', q: '1', gain: '0' } },
      { title: 'B4', enabled: null, type: 'highshelf', fields: { freq: '5000', q: '1', gain: '-7.5' } },
      { title: 'LP', enabled: false, type: null, fields: { freq: '10000', q: '0.7' } },
    ]);
    assert.deepEqual(await page.$$eval('#eq-toggle-hp, #eq-toggle-lp', (toggles) => toggles.map((toggle) => toggle.id)), ['eq-toggle-hp', 'eq-toggle-lp']);
    await page.close();
  });

  test('an edit reaches the record and the engine at once, keeps the field in hand, and a gain out of range is kept as typed', async () => {
    const page = await sectionShowing({ eqEnabled: true });
    await typeInto(page, '#eq-b2-gain', '30');
    await typeInto(page, '#eq-b3-q', '2.5');
    await page.select('#eq-b4-type', 'highshelf');
    await page.click('#eq-toggle-lp');
    const eq = await record(page);
    assert.deepEqual([eq.bands[1].gain, eq.bands[2].q, eq.bands[3].type, eq.lp.enabled], [30, 2.5, 'highshelf', true]);
    assert.deepEqual(await page.evaluate(() => {
      const [, b2, b3, b4] = slot.chain.eqNodes.bands;
      return [b2.gain.value, b3.Q.value, b4.type];
    }), [30, 2.5, 'highshelf']);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'eq-toggle-lp');
    await typeInto(page, '#eq-b1-freq', '440');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'eq-b1-freq');
    await page.close();
  });

  test('an emptied field leaves the record\'s number in place and shows it again when it loses the focus', async () => {
    const page = await sectionShowing();
    await typeInto(page, '#eq-b2-freq', '');
    assert.equal((await record(page)).bands[1].freq, 800);
    assert.equal(await page.$eval('#eq-b2-freq', (field) => field.value), '');
    await page.click('#eq-b2-q');
    assert.equal(await page.$eval('#eq-b2-freq', (field) => field.value), '800');
    await page.close();
  });

  test('an entry beyond what the audio engine holds leaves the record, and every later edit still reaches the engine', async () => {
    const { page, console: lines } = await openEditorPage(browser);
    await page.evaluate(() => {
      window.slot = newSlot(0);
      editors.eq.show(slot);
      const field = document.getElementById('eq-b1-gain');
      field.focus();
      field.value = '1e39';
      field.dispatchEvent(new Event('input', { bubbles: true }));
    });
    await typeInto(page, '#eq-b3-q', '2.5');
    assert.deepEqual([(await record(page)).bands[0].gain, (await record(page)).bands[2].q], [0, 2.5]);
    assert.equal(await page.evaluate(() => slot.chain.eqNodes.bands[2].Q.value), 2.5);
    assert.equal(await page.$eval('#eq-b1-gain', (field) => field.value), '0', 'shown again once the focus left');
    assert.deepEqual(lines.filter((line) => line.type === 'pageerror'), []);
    await page.close();
  });

  test('a switch click and a type choice are each applied once', async () => {
    const page = await sectionShowing({ eqEnabled: true });
    await page.evaluate(() => {
      window.applied = { settings: 0, rewires: 0 };
      slot.events.on('settings', () => { applied.settings += 1; });
      const rewire = slot.updateConnections.bind(slot);
      slot.updateConnections = () => { applied.rewires += 1; rewire(); };
    });
    await page.click('#eq-toggle-hp');
    await page.select('#eq-b1-type', 'lowshelf');
    assert.deepEqual(await page.evaluate(() => applied), { settings: 2, rewires: 1 });
    assert.deepEqual(await page.evaluate(() => [slot.settings.eq.hp.enabled, slot.chain.eqNodes.bands[0].type]), [true, 'lowshelf']);
    await page.close();
  });

  test('numbers from a file show in their shortest decimal form, never in exponent form', async () => {
    const page = await sectionShowing({ eq: { hp: { freq: 1e21, q: 1e-7 }, bands: [{ gain: -2.5e-8 }] } });
    assert.deepEqual((await cards(page))[0].fields, { freq: '1000000000000000000000', q: '0.0000001' });
    assert.equal((await cards(page))[1].fields.gain, '-0.000000025');
    await page.close();
  });

  test('cards still change the record while the equalizer is off', async () => {
    const page = await sectionShowing();
    await page.click('#eq-toggle-hp');
    await typeInto(page, '#eq-hp-freq', '250');
    assert.deepEqual((await record(page)).hp, { freq: 250, q: 0.7, enabled: true });
    await page.close();
  });
});

describe('dragging on the graph', () => {
  test('a handle follows the pointer outside the graph, stops at its edges, and the cards follow in place, keeping the focus', async () => {
    const page = await sectionShowing({ eqEnabled: true });
    await page.click('#eq-b2-q');
    await dragOnGraph(page, graph, [xOf(800), yOf(0)], [[xOf(1000), yOf(6.4)]]);
    assert.deepEqual((await record(page)).bands[1], { freq: 1000, q: 1, gain: 6, type: 'peaking' });
    assert.deepEqual(await page.evaluate(() => [document.activeElement.id, document.activeElement.value]), ['eq-b2-q', '1'], 'the focused field stays');
    assert.equal((await cards(page))[2].fields.freq, '1000');
    await dragOnGraph(page, graph, [xOf(1000), yOf(6)], [[700, -40]]);
    assert.deepEqual((await cards(page))[2].fields, { freq: '20000', q: '1', gain: '20' });
    await dragOnGraph(page, graph, [600, 0], [[-30, 250]]);
    assert.deepEqual((await record(page)).bands[1], { freq: 20, q: 1, gain: -20, type: 'peaking' });
    await page.close();
  });

  test('stacked handles: the press takes HP before LP before the bands; HP moves sideways only', async () => {
    const page = await sectionShowing({ eqEnabled: true, eq: { hp: { enabled: true, freq: 800 }, lp: { enabled: true, freq: 800 } } });
    await dragOnGraph(page, graph, [xOf(800) + 6, yOf(0) + 7], [[xOf(2000), yOf(10)]]);
    const eq = await record(page);
    assert.deepEqual([eq.hp.freq, eq.lp.freq, eq.bands[1].freq, eq.bands[1].gain], [2000, 800, 800, 0]);
    await page.close();
  });

  const ignored = [
    { name: 'a press 10 px from every handle', settings: { eqEnabled: true }, at: [xOf(800), yOf(0) + 10] },
    { name: 'a press on a handle while the equalizer is off', settings: {}, at: [xOf(800), yOf(0)] },
    { name: 'a press on a switched-off HP', settings: { eqEnabled: true, eq: { hp: { freq: 60 } } }, at: [xOf(60), yOf(0)] },
  ];
  for (const { name, settings, at } of ignored) {
    test(`${name} moves nothing`, async () => {
      const page = await sectionShowing(settings);
      const before = await record(page);
      await dragOnGraph(page, graph, at, [[500, 20]]);
      assert.deepEqual(await record(page), before);
      await page.close();
    });
  }

  test('a press on a handle without movement changes nothing', async () => {
    const page = await sectionShowing({ eqEnabled: true });
    const before = await record(page);
    const at = await graphPoint(page, graph, xOf(800) + 0.4, yOf(0) - 0.4);
    await page.mouse.move(at.x, at.y);
    await page.mouse.down();
    await page.mouse.up();
    assert.deepEqual(await record(page), before);
    await page.close();
  });
});

describe('the graph', () => {
  test('switched off: a flat grey line at 0 dB, no handles, no spectrum', async () => {
    const page = await sectionShowing({ eq: { bands: [null, { gain: 12 }] } });
    assert.ok((await coloursNear(page, graph, 300, yOf(0), 1)).includes(grey));
    assert.deepEqual(await coloursNear(page, graph, xOf(800), yOf(12)), [background]);
    const all = await coloursNear(page, graph, 300, 89, 300);
    assert.ok(!all.includes(yellow) && !all.includes(dark), all.join(' '));
    await page.close();
  });

  test('switched on: the engine\'s response, dark, with a handle per filter in the chain', async () => {
    const page = await sectionShowing({ eqEnabled: true, eq: { hp: { enabled: true, freq: 50 }, bands: [null, { freq: 1000, gain: 12 }] } });
    // On the slope of band 2, where the level is what the engine's filters give together.
    const level = await page.evaluate(() => {
      const magnitude = new Float32Array(1);
      return [slot.chain.eqNodes.hp, ...slot.chain.eqNodes.bands].reduce((db, filter) => {
        filter.getFrequencyResponse(new Float32Array([1500]), magnitude, new Float32Array(1));
        return db + 20 * Math.log10(magnitude[0]);
      }, 0);
    });
    assert.ok(level > 3 && level < 9, String(level));
    assert.ok((await coloursNear(page, graph, xOf(1500), yOf(level), 1.5)).includes(dark));
    for (const [freq, db] of [[50, 0], [200, 0], [1000, 12], [2000, 0], [5000, 0]]) {
      assert.deepEqual(await coloursNear(page, graph, xOf(freq), yOf(db)), [yellow], `handle at ${freq} Hz`);
    }
    await page.close();
  });

  test('the live spectrum is drawn on every frame it moves while the equalizer is on, and not read while it is off', async () => {
    const page = await sectionShowing({ eqEnabled: true });
    const tint = async (freq) => (await coloursNear(page, graph, xOf(freq), 150))[0];
    const reads = await page.evaluate(() => {
      window.loudFrom = 800;
      window.reads = 0;
      slot.chain.analyser.getByteFrequencyData = (bins) => {
        reads += 1;
        bins.forEach((_, bin) => { bins[bin] = (bin * slot.chain.analyser.context.sampleRate) / 2048 >= loudFrom ? 255 : 0; });
      };
      editors.eq.drawFrame();
      return reads;
    });
    assert.equal(reads, 1);
    assert.equal(await tint(200), background);
    assert.notEqual(await tint(1200), background);
    await page.evaluate(() => { loudFrom = 100; editors.eq.drawFrame(); });
    assert.notEqual(await tint(200), background);
    const clearsOfAnUnchangedFrame = await page.evaluate(() => {
      const context = document.getElementById('eq-canvas').getContext('2d');
      let clears = 0;
      context.fillRect = (...area) => { clears += 1; CanvasRenderingContext2D.prototype.fillRect.apply(context, area); };
      editors.eq.drawFrame();
      delete context.fillRect;
      return clears;
    });
    assert.equal(clearsOfAnUnchangedFrame, 0, 'the same spectrum and record are not drawn again');
    await page.evaluate(() => {
      slot.toggleEq(false);
      reads = 0;
      editors.eq.drawFrame();
    });
    assert.deepEqual([await page.evaluate(() => reads), await tint(1200)], [0, background]);
    await page.close();
  });

  test('the section\'s switch and the slot follow each other; switching slots leaves no listener on the first', async () => {
    const page = await sectionShowing();
    await page.evaluate(() => slot.toggleEq(true));
    assert.equal(await page.$eval('#modal-eq-toggle', (toggle) => toggle.checked), true);
    await page.click('#modal-eq-toggle');
    assert.equal(await page.evaluate(() => slot.settings.eqEnabled), false);
    const listeners = await page.evaluate(() => {
      const second = newSlot(1);
      editors.eq.show(second);
      const afterSwitch = [slot.events.listenerCount(), second.events.listenerCount()];
      editors.eq.release();
      return [afterSwitch, [slot.events.listenerCount(), second.events.listenerCount()]];
    });
    assert.deepEqual(listeners, [[0, 1], [0, 0]]);
    await page.close();
  });
});
