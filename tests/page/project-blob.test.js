import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { launchBrowser, openPage } from './harness.js';

let browser;
let page;
before(async () => {
  browser = await launchBrowser();
  ({ page } = await openPage(browser, { pagePath: '/blank.html' }));
  // Made in the page itself: values such as NaN and -0 would not survive the trip as arguments.
  await page.evaluate(`window.boardSlots = ${boardSlots}`);
});
after(async () => { await browser?.close(); });

/**
 * The slots of each board, made in the page: settings records as a project from another version
 * or a hand edit may hold them, with values JSON writes in its own ways.
 */
function boardSlots(name) {
  const odd = {
    volume: 0.1 + 0.2,
    unknownNested: { deeper: [1, [2, []], {}], empty: {} },
    'member with "quotes"\nand a line break': 'value\twith\u2028separators',
    huge: 1e21,
    tiny: 5e-324,
    negativeZero: -0,
    notANumber: Number.NaN,
    infinite: Number.POSITIVE_INFINITY,
    missing: undefined,
    loneSurrogate: '\ud800',
    accents: 'Città ♪ 日本',
  };
  const slot = (id, fields) => ({ id, filePath: null, key: null, settings: {}, isMinimized: false, regionStart: null, regionEnd: null, ...fields });
  const boards = {
    'no slots': [],
    'one empty slot': [slot(0, {})],
    'a record too long for one slice, of characters outside the BMP': [slot(0, { settings: { notes: '😀'.repeat(200000) } }), slot(1, {})],
    'slots with odd settings members': Array.from({ length: 40 }, (_, id) => slot(id, {
      filePath: `C:\\Clips\\Tür ${id}.wav`, key: id % 2 ? `Key${id}` : null, settings: { ...odd, order: id },
      isMinimized: id % 3 === 0, regionStart: id / 7,
    })),
  };
  return boards[name];
}

describe('the project text made in slices', () => {
  for (const name of ['no slots', 'one empty slot', 'a record too long for one slice, of characters outside the BMP', 'slots with odd settings members']) {
    test(`holds the same bytes as the whole text: ${name}`, async () => {
      const { sliced, whole } = await page.evaluate(async (board) => {
        const { projectBlob } = await import('/project/project-blob.js');
        const { projectText } = await import('/project/project-text.js');
        const slots = window.boardSlots(board);
        const bytes = async (blob) => [...new Uint8Array(await blob.arrayBuffer())].join(',');
        return { sliced: await bytes(await projectBlob(slots)), whole: await bytes(new Blob([projectText(slots)])) };
      }, name);
      assert.equal(sliced, whole);
    });
  }

  test('records that take long are made across tasks, so other tasks run between them', async () => {
    const result = await page.evaluate(async () => {
      const { recordsBlob } = await import('/project/project-blob.js');
      let made = 0;
      let madeWhenOtherTaskRan = -1;
      const channel = new MessageChannel();
      channel.port1.onmessage = () => { madeWhenOtherTaskRan = made; };
      channel.port2.postMessage(null);
      const records = Array.from({ length: 20 }, (_, index) => () => {
        const until = performance.now() + 2;
        while (performance.now() < until);
        made += 1;
        return { index };
      });
      const text = await (await recordsBlob(records)).text();
      return { madeWhenOtherTaskRan, text, whole: JSON.stringify(records.map((_, index) => ({ index })), null, 2) };
    });
    assert.ok(result.madeWhenOtherTaskRan > 0 && result.madeWhenOtherTaskRan < 20, `another task ran after ${result.madeWhenOtherTaskRan} records`);
    assert.equal(result.text, result.whole);
  });
});
