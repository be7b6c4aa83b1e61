import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { launchBrowser, openPage } from './harness.js';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

describe('playback progress', () => {
  const tenSeconds = { buffer: { duration: 10 }, startTime: 100, regionStart: null, regionEnd: null };
  const region = { regionStart: 2, regionEnd: 6 };
  const cases = [
    { fact: 'idle', slot: { ...tenSeconds, activeSource: null }, now: 103, expect: null },
    { fact: 'no clip', slot: { ...tenSeconds, buffer: null, activeSource: { loop: false } }, now: 103, expect: null },
    { fact: 'clip time from the start', slot: { ...tenSeconds, activeSource: { loop: false }, startOffset: 0 }, now: 103, expect: { length: 10, shown: 3 } },
    { fact: 'after a seek, the offset plus the time since', slot: { ...tenSeconds, activeSource: { loop: false }, startOffset: 4 }, now: 101.5, expect: { length: 10, shown: 5.5 } },
    { fact: 'held at the clip end until the end notice', slot: { ...tenSeconds, activeSource: { loop: false }, startOffset: 0 }, now: 112, expect: { length: 10, shown: 10 } },
    { fact: 'looping wraps at the clip end', slot: { ...tenSeconds, activeSource: { loop: true }, startOffset: 8 }, now: 105, expect: { length: 10, shown: 3 } },
    {
      fact: 'a looping start keeps wrapping after the setting is switched off',
      slot: { ...tenSeconds, activeSource: { loop: true }, settings: { loop: false }, startOffset: 0 }, now: 112, expect: { length: 10, shown: 2 },
    },
    {
      fact: 'a start without loop stays held after the setting is switched on',
      slot: { ...tenSeconds, activeSource: { loop: false }, settings: { loop: true }, startOffset: 0 }, now: 112, expect: { length: 10, shown: 10 },
    },
    { fact: 'a region counts from its start', slot: { ...tenSeconds, ...region, activeSource: { loop: false }, startOffset: 2 }, now: 101, expect: { length: 4, shown: 1 } },
    { fact: 'a region after a seek', slot: { ...tenSeconds, ...region, activeSource: { loop: false }, startOffset: 3.5 }, now: 100.5, expect: { length: 4, shown: 2 } },
    { fact: 'a region is held at its length', slot: { ...tenSeconds, ...region, activeSource: { loop: false }, startOffset: 2 }, now: 110, expect: { length: 4, shown: 4 } },
    { fact: 'a looping region is held too', slot: { ...tenSeconds, ...region, activeSource: { loop: true }, startOffset: 2 }, now: 110, expect: { length: 4, shown: 4 } },
    {
      fact: 'a region without an end counts as none',
      slot: { ...tenSeconds, regionStart: 2, activeSource: { loop: false }, startOffset: 0 }, now: 103, expect: { length: 10, shown: 3 },
    },
  ];
  test('follows the clock under the loop and region rules', async () => {
    const { page } = await openPage(browser, { pagePath: '/blank.html' });
    const results = await page.evaluate(async (all) => {
      const { playbackProgress } = await import('/engine/progress.js');
      return all.map(({ slot, now }) => playbackProgress(slot, now));
    }, cases);
    cases.forEach(({ fact, expect }, i) => assert.deepEqual(results[i], expect, fact));
    await page.close();
  });
});
