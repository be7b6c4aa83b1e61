// The dialog's compressor section against real slots: what it shows, what its slider, switch and
// graph change, and what the graph draws.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { launchBrowser } from './harness.js';
import { coloursNear, dragOnGraph, openEditorPage } from './editor-fixture.js';

const dark = '#212529';
const grey = '#ced4da';
const yellow = '#ffc107';
// The compressor graph is 400 × 148 inside its border: x = (dB + 100) × 4, y = -dB × 1.48.
const graph = 'compressor-canvas';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

/** A page with the section showing a fresh slot 0 with `settings`, as `window.slot`. */
async function sectionShowing(settings = {}, options = {}) {
  const { page } = await openEditorPage(browser, options);
  await page.evaluate((patch) => {
    window.slot = newSlot(0);
    slot.updateSettings(patch);
    editors.compressor.show(slot);
  }, settings);
  return page;
}

const controls = (page) => page.evaluate(() => Object.fromEntries(['threshold', 'ratio', 'attack', 'release', 'out-gain'].map((name) => [
  name, [document.getElementById(`rng-${name}`).value, document.getElementById(`val-${name}`).textContent],
])));

describe('showing a slot', () => {
  const cases = [
    {
      name: 'the defaults',
      settings: {},
      shown: { threshold: ['-24', '-24 dB'], ratio: ['4', '4'], attack: ['0.003', '0.003 s'], release: ['0.25', '0.25 s'], 'out-gain': ['0', '0 dB'] },
      enabled: false,
    },
    {
      name: 'values in their shortest form, switched on',
      settings: { compressorEnabled: true, compressor: { threshold: -7, ratio: 4.5, attack: 0.125, release: 1, outGain: -12 } },
      shown: { threshold: ['-7', '-7 dB'], ratio: ['4.5', '4.5'], attack: ['0.125', '0.125 s'], release: ['1', '1 s'], 'out-gain': ['-12', '-12 dB'] },
      enabled: true,
    },
    {
      name: 'a value outside a slider\'s range: the slider stops at its end, the label shows the value',
      settings: { compressor: { threshold: -120, outGain: 30 } },
      shown: { threshold: ['-100', '-120 dB'], ratio: ['4', '4'], attack: ['0.003', '0.003 s'], release: ['0.25', '0.25 s'], 'out-gain': ['20', '30 dB'] },
      enabled: false,
    },
    {
      name: 'values from a file far from the sliders\' steps: the labels in decimal form, never in exponent form',
      settings: { compressor: { threshold: -1e21, attack: 1e-7 } },
      shown: { threshold: ['-100', '-1000000000000000000000 dB'], ratio: ['4', '4'], attack: ['0', '0.0000001 s'], release: ['0.25', '0.25 s'], 'out-gain': ['0', '0 dB'] },
      enabled: false,
    },
  ];
  for (const { name, settings, shown, enabled } of cases) {
    test(name, async () => {
      const page = await sectionShowing(settings);
      assert.deepEqual(await controls(page), shown);
      assert.equal(await page.$eval('#modal-comp-toggle', (toggle) => toggle.checked), enabled);
      await page.close();
    });
  }

  test('a missing slider or label is skipped', async () => {
    const page = await sectionShowing();
    const label = await page.evaluate(() => {
      document.getElementById('rng-ratio').remove();
      document.getElementById('val-attack').remove();
      editors.compressor.setControl('ratio', 8);
      editors.compressor.setControl('attack', 0.5);
      return document.getElementById('val-ratio').textContent;
    });
    assert.equal(label, '8');
    assert.equal(await page.$eval('#rng-attack', (slider) => slider.value), '0.5');
    await page.close();
  });
});

describe('changing the compressor', () => {
  test('a slider movement reaches the record and the engine, its label and the curve', async () => {
    const page = await sectionShowing({ compressorEnabled: true });
    const result = await page.evaluate(() => {
      const slider = document.getElementById('rng-ratio');
      slider.value = '10';
      slider.dispatchEvent(new Event('input', { bubbles: true }));
      return { record: slot.settings.compressor.ratio, engine: slot.chain.compressorNode.ratio.value, label: document.getElementById('val-ratio').textContent };
    });
    assert.deepEqual(result, { record: 10, engine: 10, label: '10' });
    // Above the threshold the curve now rises a tenth as fast: at 0 dB in it stands at -21.6 dB.
    assert.ok((await coloursNear(page, graph, 399.5, 32, 1)).includes(dark));
    await page.close();
  });

  test('a press sets the threshold from the pointer, halves rounding up; a drag past the edges stops at 0 and -100 dB', async () => {
    const page = await sectionShowing({ compressor: { ratio: 3, outGain: 5 } });
    const threshold = () => page.evaluate(() => [slot.settings.compressor.threshold, slot.chain.compressorNode.threshold.value, document.getElementById('rng-threshold').value, document.getElementById('val-threshold').textContent]);

    await dragOnGraph(page, graph, [302, 10]);
    assert.deepEqual(await threshold(), [-24, -24, '-24', '-24 dB']);
    await dragOnGraph(page, graph, [302, 140], [[520, -60]]);
    assert.deepEqual(await threshold(), [0, 0, '0', '0 dB']);
    await dragOnGraph(page, graph, [100, 75], [[-70, 300]]);
    assert.deepEqual(await threshold(), [-100, -100, '-100', '-100 dB']);
    assert.deepEqual(await page.evaluate(() => [slot.settings.compressor.ratio, slot.settings.compressor.outGain, slot.settings.compressorEnabled]), [3, 5, false]);
    await page.close();
  });

  test('the section\'s switch and the slot\'s switch follow each other', async () => {
    const page = await sectionShowing();
    await page.evaluate(() => slot.toggleCompressor(true));
    assert.equal(await page.$eval('#modal-comp-toggle', (toggle) => toggle.checked), true);
    await page.click('#modal-comp-toggle');
    assert.deepEqual(await page.evaluate(() => [slot.settings.compressorEnabled, document.getElementById('modal-comp-toggle').checked]), [false, false]);
    await page.close();
  });

  test('after switching to another slot, only that slot is followed and changed, and a release follows none', async () => {
    const page = await sectionShowing();
    const result = await page.evaluate(() => {
      const first = slot;
      const second = newSlot(1);
      const listenersBefore = [first.events.listenerCount(), second.events.listenerCount()];
      editors.compressor.show(second);
      first.updateSettings({ compressor: { threshold: -60 } });
      const slider = document.getElementById('rng-threshold');
      slider.value = '-10';
      slider.dispatchEvent(new Event('input', { bubbles: true }));
      const thresholds = [first.settings.compressor.threshold, second.settings.compressor.threshold, document.getElementById('val-threshold').textContent];
      editors.compressor.release();
      return { listenersBefore, listenersAfter: [first.events.listenerCount(), second.events.listenerCount()], thresholds };
    });
    assert.deepEqual(result.thresholds, [-60, -10, '-10 dB']);
    assert.deepEqual(result.listenersBefore, [1, 0]);
    assert.deepEqual(result.listenersAfter, [0, 0]);
    await page.close();
  });
});

describe('the graph', () => {
  const curves = [
    { name: 'switched off: a grey curve', settings: {}, curve: grey, absent: dark },
    { name: 'switched on: a dark curve', settings: { compressorEnabled: true }, curve: dark, absent: grey },
  ];
  for (const { name, settings, curve, absent } of curves) {
    test(name, async () => {
      const page = await sectionShowing(settings);
      // Below the threshold the curve is the diagonal: -50 dB in at x 200, y 74.
      const colours = await coloursNear(page, graph, 200.5, 73.8, 1);
      assert.ok(colours.includes(curve), colours.join(' '));
      assert.ok(!colours.includes(absent), colours.join(' '));
      await page.close();
    });
  }

  const handles = [
    { name: 'the knee handle stands at the threshold, lifted by the output gain', settings: { compressor: { threshold: -40, outGain: 10 } }, at: [240, 44.4] },
    { name: 'threshold 0 puts the handle on the right edge', settings: { compressor: { threshold: 0 } }, at: [398, 0.5] },
    { name: 'at twice the pixel density the bitmap has twice the pixels', settings: {}, at: [304, 35.5], options: { viewport: { width: 1200, height: 1600, deviceScaleFactor: 2 } } },
  ];
  for (const { name, settings, at: [x, y], options } of handles) {
    test(name, async () => {
      const page = await sectionShowing(settings, options);
      assert.deepEqual(await coloursNear(page, graph, x, y), [yellow]);
      if (options) assert.deepEqual(await page.$eval(`#${graph}`, (canvas) => [canvas.width, canvas.height]), [800, 296]);
      await page.close();
    });
  }

  test('each frame writes the reduction readout; while the compressor is on the handle\'s label shows an audible reduction, else the threshold, and an unchanged graph is not drawn again', async () => {
    const page = await sectionShowing({ compressor: { threshold: -30 } });
    const frames = await page.evaluate(() => {
      const drawn = [];
      const fillText = CanvasRenderingContext2D.prototype.fillText;
      CanvasRenderingContext2D.prototype.fillText = function record(text, ...rest) {
        drawn.push(text);
        return fillText.call(this, text, ...rest);
      };
      let reduction = 0;
      slot.getReduction = () => reduction;
      const frame = (value) => {
        reduction = value;
        drawn.length = 0;
        editors.compressor.drawFrame();
        return [document.getElementById('val-reduction').textContent, document.getElementById('modal-reduction-bar').style.width, [...drawn]];
      };
      const off = frame(-15);
      slot.settings.compressorEnabled = true;
      return [off, frame(-6), frame(-45), frame(-0.09), frame(0)];
    });
    assert.deepEqual(frames, [
      ['-15.0', '50%', []],
      ['-6.0', '20%', ['-6.0 dB']],
      ['-45.0', '100%', ['-45.0 dB']],
      ['-0.1', '0.3%', ['-30 dB']],
      ['0.0', '0%', []],
    ]);
    await page.close();
  });
});
