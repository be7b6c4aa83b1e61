import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { launchBrowser, openPage } from './harness.js';

const TEXT_MAIN = 'rgb(33, 37, 41)';
const TEXT_MUTED = 'rgb(108, 117, 125)';
const BORDER_COLOR = 'rgb(222, 226, 230)';
const BORDER_LIGHT = 'rgb(206, 212, 218)';
const SUCCESS = 'rgb(40, 167, 69)';
const DANGER = 'rgb(220, 53, 69)';
const SWITCH_ON = 'rgb(255, 193, 7)';
const WHITE = 'rgb(255, 255, 255)';
const LIGHT_GREY = 'rgb(248, 249, 250)';
const HOVER_GREY = 'rgb(233, 236, 239)';
const HIGHLIGHT_GREY = 'rgb(226, 230, 234)';
const TRANSPARENT = 'rgba(0, 0, 0, 0)';

let browser;
let page;
before(async () => {
  browser = await launchBrowser();
  ({ page } = await openPage(browser));
  await page.evaluate(() => document.fonts.ready);
});
after(async () => { await browser?.close(); });

/** Computed values of the named properties of the first element matching `selector`. */
function style(selector, properties) {
  return page.$eval(selector, (element, names) => {
    const computed = getComputedStyle(element);
    return Object.fromEntries(names.map((name) => [name, computed.getPropertyValue(name)]));
  }, properties);
}

function setClasses(selector, classes, on) {
  return page.$eval(selector, (element, names, add) => {
    for (const name of names) element.classList.toggle(name, add);
  }, classes, on);
}

/** Moves the pointer off everything, so no hover look is left from an earlier test. */
async function pointerAway() {
  await page.mouse.move(1, 1);
}

describe('palette', () => {
  const palette = {
    '--bg-dark': '#ffffff',
    '--bg-card': '#ffffff',
    '--bg-card-playing': '#f8f9fa',
    '--bg-modal': '#ffffff',
    '--text-main': '#212529',
    '--text-muted': '#6c757d',
    '--accent-color': '#212529',
    '--success-color': '#28a745',
    '--switch-enabled': '#ffc107',
    '--danger-color': '#dc3545',
    '--border-color': '#dee2e6',
    '--border-light': '#ced4da',
    '--font-main': "'JetBrains Mono', monospace",
  };
  test('every named colour and the font are theme variables with their values', async () => {
    const values = await page.evaluate((names) => {
      const root = getComputedStyle(document.documentElement);
      return Object.fromEntries(names.map((name) => [name, root.getPropertyValue(name).trim()]));
    }, Object.keys(palette));
    assert.deepEqual(values, palette);
  });
});

describe('page', () => {
  test('white page, near-black text, JetBrains Mono in both faces with the slashed zero', async () => {
    const body = await style('body', ['background-color', 'color', 'font-family', 'font-feature-settings']);
    assert.deepEqual(body, {
      'background-color': WHITE, color: TEXT_MAIN, 'font-family': '"JetBrains Mono", monospace', 'font-feature-settings': '"zero"',
    });
    const faces = await page.evaluate(() => [document.fonts.check('16px "JetBrains Mono"'), document.fonts.check('bold 16px "JetBrains Mono"')]);
    assert.deepEqual(faces, [true, true]);
    const faceStatus = await page.evaluate(() => [...document.fonts].filter((face) => face.family.includes('JetBrains'))
      .map((face) => `${face.weight}:${face.status}`).sort());
    assert.deepEqual(faceStatus, ['400:loaded', '700:loaded']);
  });

  test('no text on the board can be selected by dragging over it', async () => {
    const first = await (await page.$('#slot-name-0')).boundingBox();
    const last = await (await page.$('#slot-gr-val-5')).boundingBox();
    await page.mouse.move(first.x - 5, first.y + 2);
    await page.mouse.down();
    await page.mouse.move(last.x + last.width, last.y + last.height, { steps: 5 });
    await page.mouse.up();
    assert.equal(await page.evaluate(() => window.getSelection().toString()), '');
    await page.mouse.click(1, 1);
  });

  test('the logo has no filter and the Help link is a square, muted, capitalised outline', async () => {
    assert.equal((await style('header img', ['filter'])).filter, 'none');
    const help = await style('header a', ['color', 'border-top-color', 'border-top-left-radius', 'font-size', 'text-transform', 'letter-spacing']);
    assert.deepEqual(help, {
      color: TEXT_MUTED, 'border-top-color': TEXT_MUTED, 'border-top-left-radius': '0px',
      'font-size': '12.8px', 'text-transform': 'uppercase', 'letter-spacing': '1px',
    });
    await page.hover('header a');
    assert.deepEqual(await style('header a', ['color', 'background-color']), { color: WHITE, 'background-color': TEXT_MUTED });
    await pointerAway();
  });
});

describe('slot card states', () => {
  const look = () => style('#slot-card-0', ['background-color', 'border-top-color', 'border-top-width']);
  const cases = [
    { classes: [], expected: { 'background-color': WHITE, 'border-top-color': BORDER_COLOR, 'border-top-width': '1px' } },
    { classes: ['playing'], expected: { 'background-color': LIGHT_GREY, 'border-top-color': SUCCESS, 'border-top-width': '1px' } },
    { classes: ['drag-over'], expected: { 'background-color': HIGHLIGHT_GREY, 'border-top-color': TEXT_MAIN, 'border-top-width': '1px' } },
    { classes: ['playing', 'drag-over'], expected: { 'background-color': HIGHLIGHT_GREY, 'border-top-color': TEXT_MAIN, 'border-top-width': '1px' } },
  ];
  for (const { classes, expected } of cases) {
    test(`${classes.join(' + ') || 'idle'} card`, async () => {
      await setClasses('#slot-card-0', classes, true);
      const shown = await look();
      await setClasses('#slot-card-0', classes, false);
      assert.deepEqual(shown, expected);
    });
  }

  test('the playing look comes back once the drag leaves', async () => {
    await setClasses('#slot-card-0', ['playing', 'drag-over'], true);
    await setClasses('#slot-card-0', ['drag-over'], false);
    const shown = await look();
    await setClasses('#slot-card-0', ['playing'], false);
    assert.deepEqual(shown, { 'background-color': LIGHT_GREY, 'border-top-color': SUCCESS, 'border-top-width': '1px' });
  });

  test('cards, badges, buttons and meters are square, flat and change without transition', async () => {
    const selectors = ['#slot-card-0', '#slot-key-0', '#slot-empty-controls-0 button', '#slot-card-0 .btn-gear', '.add-slot-card', '.gr-meter'];
    for (const selector of selectors) {
      const shown = await style(selector, ['border-top-left-radius', 'box-shadow', 'transition-duration']);
      assert.deepEqual(shown, { 'border-top-left-radius': '0px', 'box-shadow': 'none', 'transition-duration': '0s' }, selector);
    }
  });
});

describe('key badges', () => {
  test('full and minimized badges and gear buttons have their sizes', async () => {
    const full = await page.evaluate(() => ['#slot-key-1', '#slot-card-1 .slot-full .btn-gear']
      .map((selector) => { const box = document.querySelector(selector).getBoundingClientRect(); return [box.width, box.height]; }));
    assert.equal(full[0][1], 45);
    assert.ok(full[0][0] >= 45);
    assert.deepEqual(full[1], [45, 45]);

    await page.click('#slot-card-1 button[title="Minimize"]');
    const mini = await page.evaluate(() => ['#slot-key-mini-1', '#slot-card-1 .slot-mini .btn-gear']
      .map((selector) => { const box = document.querySelector(selector).getBoundingClientRect(); return [box.width, box.height]; }));
    await page.click('#slot-card-1 button[title="Expand"]');
    assert.equal(mini[0][1], 30);
    assert.ok(mini[0][0] >= 30);
    assert.deepEqual(mini[1], [30, 30]);
  });

  test('badge text sizes, colours and border', async () => {
    const properties = ['font-size', 'font-weight', 'color', 'background-color', 'border-top-color', 'cursor'];
    const common = { 'font-weight': '700', color: TEXT_MAIN, 'background-color': LIGHT_GREY, 'border-top-color': BORDER_LIGHT, cursor: 'pointer' };
    assert.deepEqual(await style('#slot-key-2', properties), { ...common, 'font-size': '20px' });
    assert.deepEqual(await style('#slot-key-mini-2', properties), { ...common, 'font-size': '12.8px' });
  });

  test('a badge darkens under the pointer, but a recording badge stays red', async () => {
    await page.hover('#slot-key-3');
    assert.equal((await style('#slot-key-3', ['background-color']))['background-color'], HOVER_GREY);
    await page.click('#slot-key-3');
    await page.hover('#slot-key-3');
    const recording = await style('#slot-key-3', ['background-color', 'color']);
    await page.keyboard.press('Escape');
    await pointerAway();
    assert.deepEqual(recording, { 'background-color': DANGER, color: WHITE });
  });
});

describe('buttons', () => {
  test('the Load and gear buttons share the outlined look, and hover darkens the border', async () => {
    const properties = ['background-color', 'border-top-color', 'color', 'font-size', 'text-transform', 'letter-spacing', 'padding-top', 'padding-left'];
    const outlined = {
      'background-color': TRANSPARENT, 'border-top-color': BORDER_LIGHT, color: TEXT_MAIN, 'font-size': '12px',
      'text-transform': 'uppercase', 'letter-spacing': '1px', 'padding-top': '4px', 'padding-left': '10px',
    };
    assert.deepEqual(await style('#slot-empty-controls-4 button', properties), outlined);
    const gear = await style('#slot-card-4 .btn-gear', ['background-color', 'border-top-color', 'color', 'font-size']);
    assert.deepEqual(gear, { 'background-color': TRANSPARENT, 'border-top-color': BORDER_LIGHT, color: TEXT_MAIN, 'font-size': '12px' });
    await page.hover('#slot-empty-controls-4 button');
    const hovered = await style('#slot-empty-controls-4 button', ['background-color', 'border-top-color']);
    await pointerAway();
    assert.deepEqual(hovered, { 'background-color': LIGHT_GREY, 'border-top-color': TEXT_MAIN });
  });

  test('the Load button spans the card, and the fold buttons are bare muted icons', async () => {
    const widths = await page.evaluate(() => [
      document.querySelector('#slot-empty-controls-4 button').getBoundingClientRect().width,
      document.getElementById('slot-empty-controls-4').getBoundingClientRect().width,
    ]);
    assert.equal(widths[0], widths[1]);
    const fold = await style('#slot-card-4 button[title="Minimize"]', ['color', 'background-color', 'border-top-width', 'padding-top', 'font-size', 'cursor']);
    assert.deepEqual(fold, { color: TEXT_MUTED, 'background-color': TRANSPARENT, 'border-top-width': '0px', 'padding-top': '0px', 'font-size': '16px', cursor: 'pointer' });
    await page.hover('#slot-card-4 button[title="Minimize"]');
    const hovered = (await style('#slot-card-4 button[title="Minimize"]', ['color'])).color;
    await pointerAway();
    assert.equal(hovered, TEXT_MAIN);
  });
});

describe('card contents', () => {
  test('names, muted small text and the meter', async () => {
    assert.deepEqual(await style('#slot-name-0', ['font-weight', 'font-size', 'text-overflow', 'white-space']),
      { 'font-weight': '700', 'font-size': '20px', 'text-overflow': 'ellipsis', 'white-space': 'nowrap' });
    assert.deepEqual(await style('#slot-name-mini-0', ['font-weight', 'font-size', 'text-overflow']),
      { 'font-weight': '700', 'font-size': '13.6px', 'text-overflow': 'ellipsis' });
    for (const selector of ['#slot-time-elapsed-0', '#slot-vol-val-0', '#slot-gr-val-0']) {
      assert.deepEqual(await style(selector, ['color', 'font-size']), { color: 'rgba(33, 37, 41, 0.75)', 'font-size': '12px' }, selector);
    }
    assert.equal((await style('#slot-gr-val-0', ['font-weight']))['font-weight'], '400');
    const meter = await page.evaluate(() => {
      const fill = document.getElementById('slot-meter-0');
      fill.style.width = '50%';
      const track = fill.parentElement.getBoundingClientRect();
      const box = fill.getBoundingClientRect();
      const shown = { trackHeight: track.height, fillHeight: box.height, fillShare: box.width / track.width, fillLeft: box.left === track.left,
        fill: getComputedStyle(fill).backgroundColor, track: getComputedStyle(fill.parentElement).backgroundColor };
      fill.style.width = '0%';
      return shown;
    });
    assert.deepEqual(meter, { trackHeight: 6, fillHeight: 6, fillShare: 0.5, fillLeft: true, fill: TEXT_MAIN, track: HOVER_GREY });
  });

  test('a switch that is on is yellow, with square corners', async () => {
    await page.click('#slot-comp-toggle-6');
    const on = await style('#slot-comp-toggle-6', ['background-color', 'border-top-color', 'border-top-left-radius', 'box-shadow']);
    await page.click('#slot-comp-toggle-6');
    assert.deepEqual(on, { 'background-color': SWITCH_ON, 'border-top-color': SWITCH_ON, 'border-top-left-radius': '0px', 'box-shadow': 'none' });
  });
});

describe('add-slot card', () => {
  test('a dashed light frame with a large light plus, dark under the pointer, grey under dragged files', async () => {
    const properties = ['border-top-style', 'border-top-width', 'border-top-color', 'background-color', 'cursor'];
    assert.deepEqual(await style('.add-slot-card', properties),
      { 'border-top-style': 'dashed', 'border-top-width': '2px', 'border-top-color': BORDER_LIGHT, 'background-color': TRANSPARENT, cursor: 'pointer' });
    assert.deepEqual(await style('.add-slot-card .bi', ['font-size', 'color']), { 'font-size': '48px', color: BORDER_LIGHT });
    await page.hover('.add-slot-card');
    const hovered = [await style('.add-slot-card', ['border-top-color']), await style('.add-slot-card .bi', ['color'])];
    await pointerAway();
    assert.deepEqual(hovered, [{ 'border-top-color': TEXT_MAIN }, { color: TEXT_MAIN }]);
    await setClasses('.add-slot-card', ['drag-over'], true);
    const highlighted = await style('.add-slot-card', ['border-top-color', 'border-top-style', 'background-color']);
    await setClasses('.add-slot-card', ['drag-over'], false);
    assert.deepEqual(highlighted, { 'border-top-color': TEXT_MAIN, 'border-top-style': 'dashed', 'background-color': HIGHLIGHT_GREY });
  });

  test('a minimized card is shorter than its row, while the add-slot card stretches to it', async () => {
    const { page: own } = await openPage(browser);
    for (let i = 0; i < 3; i++) await own.click('.add-slot-card');
    await own.click('#slot-card-9 button[title="Minimize"]');
    const heights = await own.evaluate(() => ({
      full: document.getElementById('slot-card-8').getBoundingClientRect().height,
      minimized: document.getElementById('slot-card-9').getBoundingClientRect().height,
      addSlot: document.querySelector('.add-slot-card').getBoundingClientRect().height,
    }));
    await own.close();
    assert.ok(heights.minimized >= 60 && heights.minimized < heights.full, JSON.stringify(heights));
    assert.equal(heights.addSlot, heights.full);
  });
});

describe('dialog frame', () => {
  test('square, flat, with the theme border and separators', async () => {
    await page.evaluate(() => document.body.insertAdjacentHTML('beforeend',
      '<div class="modal" id="frame-probe"><div class="modal-dialog"><div class="modal-content">'
      + '<div class="modal-header">Title</div><div class="modal-body">Body</div><div class="modal-footer">Foot</div></div></div></div>'));
    const frame = await style('#frame-probe .modal-content', ['background-color', 'color', 'border-top-color', 'border-top-width', 'border-top-left-radius', 'box-shadow']);
    const header = await style('#frame-probe .modal-header', ['border-bottom-color', 'border-top-left-radius']);
    const footer = await style('#frame-probe .modal-footer', ['border-top-color']);
    await page.$eval('#frame-probe', (probe) => probe.remove());
    assert.deepEqual(frame, {
      'background-color': WHITE, color: TEXT_MAIN, 'border-top-color': BORDER_COLOR, 'border-top-width': '1px', 'border-top-left-radius': '0px', 'box-shadow': 'none',
    });
    assert.deepEqual(header, { 'border-bottom-color': BORDER_COLOR, 'border-top-left-radius': '0px' });
    assert.deepEqual(footer, { 'border-top-color': BORDER_COLOR });
  });
});
