import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { launchBrowser, openPage } from './harness.js';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

/** A blank page with the frame loop module as `window.loop`, and `window.nextFrame()`. */
async function loopPage() {
  const { page } = await openPage(browser, { pagePath: '/blank.html' });
  await page.evaluate(async () => {
    window.loop = await import('/ui/frame-loop.js');
    window.nextFrame = () => new Promise((resolve) => requestAnimationFrame(resolve));
  });
  return page;
}

describe('the frame loop', () => {
  test('updates at once when started and again on every display frame', async () => {
    const page = await loopPage();
    const labels = await page.evaluate(async () => {
      let reduction = -3;
      let label = '';
      loop.startFrameLoop(() => { label = `${reduction.toFixed(1)} dB`; });
      const atStart = label;
      reduction = -9;
      await nextFrame();
      await nextFrame();
      const later = label;
      reduction = -12;
      await nextFrame();
      await nextFrame();
      return [atStart, later, label];
    });
    assert.deepEqual(labels, ['-3.0 dB', '-9.0 dB', '-12.0 dB']);
    await page.close();
  });

  test('keeps running after an update that failed', async () => {
    const page = await loopPage();
    const label = await page.evaluate(async () => {
      let read = () => { throw new Error('meter read failed'); };
      let label = '';
      try { loop.startFrameLoop(() => { label = `${read().toFixed(1)} dB`; }); } catch { /* the first update fails on purpose */ }
      read = () => -6;
      await nextFrame();
      await nextFrame();
      return label;
    });
    assert.equal(label, '-6.0 dB');
    await page.close();
  });

  test('runs no more updates once stopped', async () => {
    const page = await loopPage();
    const updates = await page.evaluate(async () => {
      let count = 0;
      const stop = loop.startFrameLoop(() => { count += 1; });
      await nextFrame();
      stop();
      const atStop = count;
      await nextFrame();
      await nextFrame();
      return { atStop, later: count };
    });
    assert.ok(updates.atStop >= 2, `${updates.atStop} updates before the stop`);
    assert.equal(updates.later, updates.atStop);
    await page.close();
  });
});
