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
  test('once woken, updates every display frame until the update answers false, then rests until woken again', async () => {
    const page = await loopPage();
    const seen = await page.evaluate(async () => {
      let framesWanted = 3;
      let updates = 0;
      const frames = loop.frameLoop(() => {
        updates += 1;
        framesWanted -= 1;
        return framesWanted > 0;
      });
      await nextFrame();
      const beforeWake = updates;
      frames.wake();
      frames.wake();
      for (let frame = 0; frame < 6; frame++) await nextFrame();
      const firstRun = updates;
      framesWanted = 2;
      frames.wake();
      for (let frame = 0; frame < 6; frame++) await nextFrame();
      frames.stop();
      return { beforeWake, firstRun, secondRun: updates - firstRun };
    });
    assert.deepEqual(seen, { beforeWake: 0, firstRun: 3, secondRun: 2 });
    await page.close();
  });

  test('keeps running after an update that failed', async () => {
    const page = await loopPage();
    const label = await page.evaluate(async () => {
      let read = () => { throw new Error('meter read failed'); };
      let label = '';
      const frames = loop.frameLoop(() => {
        label = `${read().toFixed(1)} dB`;
        return true;
      });
      frames.wake();
      await nextFrame();
      read = () => -6;
      await nextFrame();
      await nextFrame();
      frames.stop();
      return label;
    });
    assert.equal(label, '-6.0 dB');
    await page.close();
  });

  test('runs no more updates once stopped, even when woken', async () => {
    const page = await loopPage();
    const updates = await page.evaluate(async () => {
      let count = 0;
      const frames = loop.frameLoop(() => {
        count += 1;
        return true;
      });
      frames.wake();
      await nextFrame();
      await nextFrame();
      frames.stop();
      const atStop = count;
      frames.wake();
      await nextFrame();
      await nextFrame();
      return { atStop, later: count };
    });
    assert.ok(updates.atStop >= 1, `${updates.atStop} updates before the stop`);
    assert.equal(updates.later, updates.atStop);
    await page.close();
  });
});
