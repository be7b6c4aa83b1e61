import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { launchBrowser, openPage } from './harness.js';
import { installSlotFixtures } from './slot-fixture.js';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

/**
 * A blank page with the page's styles, the dialog's markup shown in place (800 px wide, so the
 * waveform view is 764 × 108 px inside its border), two slots (`window.slots`) and a waveform
 * editor (`window.editor`). `window.withClip(slot, seconds, sample)` gives a slot a decoded
 * clip at 3000 Hz whose samples are `sample(i)`; `window.plays` records each slot's starts.
 */
async function editorPage() {
  const { page } = await openPage(browser, { pagePath: '/blank.html' });
  await installSlotFixtures(page);
  await page.evaluate(async () => {
    for (const href of ['/assets/vendor/css/bootstrap.min.css', '/styles.css']) {
      const link = Object.assign(document.createElement('link'), { rel: 'stylesheet', href });
      document.head.append(link);
      await new Promise((resolve) => link.addEventListener('load', resolve));
    }
    await fixtures.settingsDialogMarkup();
    const dialog = document.getElementById('settingsModal');
    dialog.style.display = 'block';
    dialog.style.position = 'static';
    const { WaveformEditor } = await import('/ui/settings/waveform-editor.js');
    await fixtures.board(2);
    window.slots = soundboard.slots;
    window.editor = new WaveformEditor(dialog, new AbortController().signal);
    window.plays = [];
    for (const slot of window.slots) {
      const play = slot.play.bind(slot);
      slot.play = (...args) => { window.plays.push(slot.id); play(...args); };
    }
    window.withClip = (slot, seconds, sample = () => 0) => {
      const buffer = slot.context.createBuffer(2, Math.round(3000 * seconds), 3000);
      const samples = buffer.getChannelData(0);
      for (let i = 0; i < samples.length; i++) samples[i] = sample(i);
      slot.finishLoad(slot.beginLoad('clip.wav'), buffer);
      return slot;
    };
  });
  return page;
}

/** Presses at `from`, moves to each of `to` and releases there: x in the view's drawing area. */
async function dragOnView(page, from, ...to) {
  const box = await page.$eval('#waveform-canvas', (canvas) => {
    const rect = canvas.getBoundingClientRect();
    return { left: rect.left + canvas.clientLeft, y: rect.top + rect.height / 2 };
  });
  await page.mouse.move(box.left + from, box.y);
  await page.mouse.down();
  for (const x of to) await page.mouse.move(box.left + x, box.y, { steps: 2 });
  await page.mouse.up();
}

/** The slot's region, its ends rounded to the microsecond. */
function region(page, id = 0) {
  return page.evaluate((n) => [window.slots[n].regionStart, window.slots[n].regionEnd]
    .map((t) => (t === null ? null : Math.round(t * 1e6) / 1e6)), id);
}

/** The colour of the view's pixel (x, y), as "r,g,b". */
function pixel(page, x, y, id = 'waveform-canvas') {
  return page.evaluate((px, py, canvasId) => {
    const canvas = document.getElementById(canvasId);
    const ratio = canvas.width / canvas.clientWidth;
    const [r, g, b] = canvas.getContext('2d').getImageData(Math.floor(px * ratio), Math.floor(py * ratio), 1, 1).data;
    return `${r},${g},${b}`;
  }, x, y, id);
}

const WIDTH = 764;

describe('opening on a slot', () => {
  test('takes the slot\'s zoom and centre, a missing or low zoom as 1 and a missing centre as 0.5', async () => {
    const page = await editorPage();
    const cases = [
      [{ waveformZoom: undefined, waveformZoomCenter: undefined }, { zoom: 1, center: 0.5, scroll: '500', disabled: true }],
      [{ waveformZoom: 0.5, waveformZoomCenter: 0.25 }, { zoom: 1, center: 0.25, scroll: '250', disabled: true }],
      [{ waveformZoom: 8, waveformZoomCenter: 0.25 }, { zoom: 8, center: 0.25, scroll: '250', disabled: false }],
      [{ waveformZoom: 3, waveformZoomCenter: 7 }, { zoom: 3, center: 1, scroll: '1000', disabled: false }],
    ];
    for (const [stored, expected] of cases) {
      const seen = await page.evaluate((settings) => {
        const slot = window.withClip(window.slots[0], 10);
        Object.assign(slot.settings, settings);
        for (const [key, value] of Object.entries(settings)) if (value === undefined) delete slot.settings[key];
        editor.show(slot);
        const scroll = document.getElementById('waveform-scroll');
        return { zoom: editor.zoom, center: editor.center, scroll: scroll.value, disabled: scroll.disabled };
      }, stored);
      assert.deepEqual(seen, expected, JSON.stringify(stored));
    }
    await page.close();
  });

  test('a slot without a clip shows the outline only, a blank ruler, a disabled slider and no selection', async () => {
    const page = await editorPage();
    const seen = await page.evaluate(() => {
      window.slots[1].setRegion(1, 2);
      editor.show(window.slots[1]);
      const ruler = document.getElementById('waveform-ruler');
      const rulerPixels = ruler.getContext('2d').getImageData(0, 0, ruler.width, ruler.height).data;
      return {
        rulerBlank: rulerPixels.every((value) => value === 0),
        disabled: document.getElementById('waveform-scroll').disabled,
        label: document.getElementById('waveform-selection-label').textContent,
      };
    });
    assert.deepEqual(seen, { rulerBlank: true, disabled: true, label: 'None (full file)' });
    assert.deepEqual([await pixel(page, 0, 50), await pixel(page, 383, 54)], ['222,226,230', '248,249,250']);
    await dragOnView(page, 100, 300);
    assert.deepEqual(await region(page, 1), [1, 2]);
    await page.close();
  });
});

describe('the region', () => {
  test('a drag draws it, and dragging past the view stops it at the view\'s edge', async () => {
    const page = await editorPage();
    await page.evaluate((seconds) => editor.show(window.withClip(window.slots[0], seconds)), WIDTH / 100);
    await dragOnView(page, 300, 200, 100);
    assert.deepEqual(await region(page), [1, 3]);
    assert.equal(await page.$eval('#waveform-selection-label', (label) => label.textContent), '0:01 - 0:03 (len 0:02)');
    assert.equal(await page.$eval('#slot-time-total-0', (label) => label.textContent), '0:02');
    await dragOnView(page, 500, 700, 900);
    assert.deepEqual(await region(page), [5, WIDTH / 100]);
    await page.close();
  });

  test('an edge drag resizes it, never below 0.01 s, and the start edge wins where both are near', async () => {
    const page = await editorPage();
    await page.evaluate((seconds) => {
      const slot = window.withClip(window.slots[0], seconds);
      slot.setRegion(2, 2.1);
      editor.show(slot);
    }, WIDTH / 100);
    await dragOnView(page, 205, 180);
    assert.deepEqual(await region(page), [1.8, 2.1]);
    await dragOnView(page, 180, 600);
    assert.deepEqual(await region(page), [2.09, 2.1]);
    await dragOnView(page, 215, 100);
    assert.deepEqual(await region(page), [1, 2.1], 'both edges in reach: the start edge moves');
    await page.evaluate(() => window.slots[0].setRegion(2, 4));
    await dragOnView(page, 395, 1000);
    assert.deepEqual(await region(page), [2, WIDTH / 100]);
    await dragOnView(page, 206, 100);
    assert.deepEqual(await region(page), [1, WIDTH / 100]);
    await page.close();
  });

  test('a click under 3 px removes it and restarts a playing slot from the clip\'s start; Clear selection does not restart', async () => {
    const page = await editorPage();
    await page.evaluate((seconds) => {
      const slot = window.withClip(window.slots[0], seconds);
      slot.setRegion(1, 2);
      editor.show(slot);
      slot.play();
    }, WIDTH / 100);
    await dragOnView(page, 400, 402);
    const afterClick = await page.evaluate(() => ({ plays: window.plays.length, offset: window.slots[0].startOffset, playing: window.slots[0].activeSource !== null }));
    assert.deepEqual([await region(page), afterClick], [[null, null], { plays: 2, offset: 0, playing: true }]);
    await dragOnView(page, 100, 200);
    assert.equal(await page.evaluate(() => window.slots[0].startOffset), 1);
    await page.click('#btn-clear-selection');
    assert.deepEqual([await region(page), await page.evaluate(() => window.plays.length)], [[null, null], 3]);
    await page.close();
  });

  const stillPresses = [
    { name: 'a press on an edge released where it was', moves: [] },
    { name: 'a press on an edge whose pointer moves only up and down', moves: [-30, 20, 0] },
  ];
  for (const { name, moves } of stillPresses) {
    test(`${name} leaves a five-minute clip's region and only restarts a playing slot`, async () => {
      const page = await editorPage();
      await page.evaluate(() => {
        const slot = window.withClip(window.slots[0], 300);
        slot.setRegion(100, 200);
        editor.show(slot);
        slot.play();
      });
      const box = await page.$eval('#waveform-canvas', (canvas) => {
        const rect = canvas.getBoundingClientRect();
        return { left: rect.left + canvas.clientLeft, y: rect.top + rect.height / 2 };
      });
      const x = box.left + (100 / 300) * WIDTH + 8;
      await page.mouse.move(x, box.y);
      await page.mouse.down();
      for (const dy of moves) await page.mouse.move(x, box.y + dy);
      await page.mouse.up();
      assert.deepEqual(await region(page), [100, 200]);
      assert.deepEqual(await page.evaluate(() => [window.plays.length, window.slots[0].startOffset]), [2, 100]);
      await page.close();
    });
  }
});

describe('a clip that goes', () => {
  const ways = [
    { name: 'a failed load', act: (slot) => slot.loadFile('/clips/gone.wav') },
    { name: 'emptying the slot', act: (slot) => slot.unloadClip() },
  ];
  for (const { name, act } of ways) {
    test(`by ${name} takes the waveform, the ruler and the scroll slider with it`, async () => {
      const page = await editorPage();
      await page.evaluate(async (action) => {
        const slot = window.withClip(window.slots[0], 10, (i) => (i % 2 ? 0.5 : -0.5));
        slot.settings.waveformZoom = 4;
        slot.setRegion(2, 4);
        editor.show(slot);
        await new Function('slot', `return (${action})(slot);`)(slot);
      }, act.toString());
      const seen = await page.evaluate(() => {
        const ruler = document.getElementById('waveform-ruler');
        return {
          rulerBlank: ruler.getContext('2d').getImageData(0, 0, ruler.width, ruler.height).data.every((value) => value === 0),
          disabled: document.getElementById('waveform-scroll').disabled,
          label: document.getElementById('waveform-selection-label').textContent,
        };
      });
      assert.deepEqual(seen, { rulerBlank: true, disabled: true, label: 'None (full file)' });
      assert.equal(await pixel(page, 383, 54), '248,249,250');
      await page.close();
    });
  }
});

describe('zoom and scroll', () => {
  test('zoom stays within 1..512, recentres on the region and is saved in the slot', async () => {
    const page = await editorPage();
    const seen = await page.evaluate(() => {
      const slot = window.withClip(window.slots[0], 10);
      editor.show(slot);
      const click = (id, times = 1) => { for (let i = 0; i < times; i++) document.getElementById(id).click(); };
      const state = () => [slot.settings.waveformZoom, slot.settings.waveformZoomCenter];
      click('waveform-zoom-out');
      const outAtOne = state();
      click('waveform-zoom-in', 10);
      const inAtMost = state();
      click('waveform-zoom-reset');
      slot.setRegion(2, 4);
      click('waveform-zoom-in');
      const recentred = [...state(), document.getElementById('waveform-scroll').value, document.getElementById('waveform-scroll').disabled];
      const scroll = document.getElementById('waveform-scroll');
      scroll.value = '800';
      scroll.dispatchEvent(new Event('input'));
      return { outAtOne, inAtMost, recentred, scrolled: state() };
    });
    assert.deepEqual(seen, { outAtOne: [1, 0.5], inAtMost: [512, 0.5], recentred: [2, 0.3, '300', false], scrolled: [2, 0.8] });
    await page.close();
  });

  test('without a clip the zoom buttons and slider do nothing, and 1:1 still resets', async () => {
    const page = await editorPage();
    const seen = await page.evaluate(() => {
      const slot = window.slots[1];
      Object.assign(slot.settings, { waveformZoom: 4, waveformZoomCenter: 0.2 });
      editor.show(slot);
      document.getElementById('waveform-zoom-in').click();
      const afterIn = [slot.settings.waveformZoom, slot.settings.waveformZoomCenter];
      document.getElementById('waveform-zoom-reset').click();
      return { afterIn, afterReset: [slot.settings.waveformZoom, slot.settings.waveformZoomCenter] };
    });
    assert.deepEqual(seen, { afterIn: [4, 0.2], afterReset: [1, 0.5] });
    await page.close();
  });
});

describe('drawing', () => {
  test('columns from each column\'s largest to smallest sample, the region tinted, a hovered edge yellow', async () => {
    const page = await editorPage();
    await page.evaluate(() => {
      const slot = window.withClip(window.slots[0], 10, (i) => (i % 2 ? 0.5 : -0.5));
      slot.setRegion(5, 10);
      editor.show(slot);
    });
    const column = [await pixel(page, 100, 10), await pixel(page, 100, 54), await pixel(page, 100, 100)];
    assert.deepEqual(column, ['248,249,250', '33,37,41', '248,249,250']);
    assert.equal(await pixel(page, 600, 10), '189,214,250');
    assert.equal(await pixel(page, 382, 10), '13,110,253');
    await page.mouse.move(...await page.$eval('#waveform-canvas', (canvas) => {
      const rect = canvas.getBoundingClientRect();
      return [rect.left + 1 + 386, rect.top + 50];
    }));
    assert.deepEqual([await pixel(page, 382, 10), await page.$eval('#waveform-canvas', (canvas) => canvas.style.cursor)], ['255,193,7', 'ew-resize']);
    await page.close();
  });

  test('a short clip at high zoom fills only the left of the view, one sample a column, each seen', async () => {
    const page = await editorPage();
    await page.evaluate(() => {
      const slot = window.withClip(window.slots[0], 1);
      slot.settings.waveformZoom = 512;
      slot.settings.waveformZoomCenter = 0;
      editor.show(slot);
    });
    assert.deepEqual([await pixel(page, 2, 54), await pixel(page, 7, 54)], ['33,37,41', '248,249,250']);
    await page.close();
  });

  test('the ruler has majors labelled, minors taller, and the middle line', async () => {
    const page = await editorPage();
    await page.evaluate(() => editor.show(window.withClip(window.slots[0], 10)));
    const seen = await page.evaluate(() => {
      const ruler = document.getElementById('waveform-ruler');
      const context = ruler.getContext('2d');
      const at = (x, y) => [...context.getImageData(x, y, 1, 1).data.slice(0, 3)].join(',');
      return { width: ruler.width, minor: [at(76, 14), at(76, 12)], major: [at(383, 17), at(383, 12)], middle: at(383, 2), background: at(50, 5) };
    });
    assert.deepEqual(seen, {
      width: 766, minor: ['173,181,189', '248,249,250'], major: ['13,110,253', '13,110,253'], middle: '13,110,253', background: '248,249,250',
    });
    await page.close();
  });
});
