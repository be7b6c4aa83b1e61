import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { launchBrowser, openPage } from './harness.js';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

/**
 * A blank page with a 200×100 target at (50, 40) followed by `followDrags`; every call it makes is
 * logged in `window.heard` as [handler, x, y]. Presses left of x = 20 are declined.
 */
async function dragPage() {
  const { page } = await openPage(browser, { pagePath: '/blank.html' });
  await page.evaluate(async () => {
    const { followDrags } = await import('/ui/settings/pointer-drag.js');
    document.body.style.margin = '0';
    const target = document.createElement('div');
    target.style.cssText = 'position:absolute; left:50px; top:40px; width:200px; height:100px';
    document.body.append(target);
    window.heard = [];
    const log = (name) => (at) => window.heard.push([name, at.x, at.y]);
    const lifetime = new AbortController();
    followDrags(target, {
      start: (at) => { log('start')(at); return at.x >= 20; },
      move: log('move'),
      end: log('end'),
    }, { signal: lifetime.signal });
    window.stopDrags = () => lifetime.abort();
    window.abortDrags = window.stopDrags;
  });
  return page;
}

const heard = (page) => page.evaluate(() => window.heard.splice(0));

describe('following a drag', () => {
  test('follows the pointer outside the element until the release, then stops listening', async () => {
    const page = await dragPage();
    await page.mouse.move(80, 60);
    await page.mouse.down();
    await page.mouse.move(400, 10);
    await page.mouse.up();
    await page.mouse.move(90, 70);
    assert.deepEqual(await heard(page), [['start', 30, 20], ['move', 350, -30], ['end', 350, -30]]);
    await page.close();
  });

  test('a declined press, another button, or a follower removed or aborted start nothing', async () => {
    const page = await dragPage();
    await page.mouse.move(60, 60);
    await page.mouse.down();
    await page.mouse.move(100, 60);
    await page.mouse.up();
    await page.mouse.down({ button: 'right' });
    await page.mouse.move(110, 60);
    await page.mouse.up({ button: 'right' });
    assert.deepEqual(await heard(page), [['start', 10, 20]]);

    await page.mouse.down();
    await page.evaluate(() => window.stopDrags());
    await page.mouse.move(120, 60);
    await page.mouse.up();
    await page.mouse.down();
    assert.deepEqual(await heard(page), [['start', 60, 20]]);
    await page.close();

    const aborted = await dragPage();
    await aborted.mouse.move(80, 60);
    await aborted.mouse.down();
    await aborted.evaluate(() => window.abortDrags());
    await aborted.mouse.move(120, 60);
    await aborted.mouse.up();
    await aborted.mouse.down();
    assert.deepEqual(await heard(aborted), [['start', 30, 20]]);
    await aborted.close();
  });
});
