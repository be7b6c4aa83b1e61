// The notice area as the user meets it: notices shown without stopping anything, closed one at a
// time or all at once.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { launchBrowser, openPage, shownNotices } from './harness.js';
import { installSlotFixtures } from './slot-fixture.js';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

/** A blank page with the main page's styles and its notice area, on `window.notices`. */
async function pageWithNoticeArea() {
  const opened = await openPage(browser, { pagePath: '/blank.html' });
  await installSlotFixtures(opened.page);
  await opened.page.evaluate(async () => {
    for (const href of ['/assets/vendor/css/bootstrap.min.css', '/assets/vendor/css/bootstrap-icons.min.css', '/styles.css']) {
      const sheet = Object.assign(document.createElement('link'), { rel: 'stylesheet', href });
      const loaded = new Promise((resolve) => { sheet.onload = resolve; });
      document.head.append(sheet);
      await loaded;
    }
    await fixtures.noticeArea();
  });
  return opened;
}

const error = (text, detail) => ({ page }) => page.evaluate((...args) => { window.notices.error(...args); }, text, detail);
const info = (text) => ({ page }) => page.evaluate((shown) => { window.notices.info(shown); }, text);
const closeNotice = (index) => ({ page }) => page.click(`.notice:nth-child(${index + 1}) .notice-close`);
const dismissAll = () => ({ page }) => page.click('.notice-dismiss-all');

const notice = (kind, text, detail = null) => ({ kind, text, detail, groups: [] });

describe('the notice area', () => {
  const cases = [
    {
      name: 'an error names what it is about under its text, which stays text',
      steps: [error('Error loading file: gone', 'Slot 31 · <i>c30.wav')],
      notices: [notice('error', 'Error loading file: gone', 'Slot 31 · <i>c30.wav')],
      dismissAll: false,
    },
    {
      name: 'the same notice again shows once, as the newest',
      steps: [error('a'), info('b'), error('a')],
      notices: [notice('info', 'b'), notice('error', 'a')],
      dismissAll: true,
    },
    {
      name: 'a close button dismisses its own notice only',
      steps: [error('a'), error('b'), info('c'), closeNotice(1)],
      notices: [notice('error', 'a'), notice('info', 'c')],
      dismissAll: true,
    },
    {
      name: 'dismiss all takes every notice away',
      steps: [error('a'), info('b'), dismissAll()],
      notices: [],
      dismissAll: false,
    },
  ];
  for (const { name, steps, notices, dismissAll: dismissAllShown } of cases) {
    test(name, async () => {
      const opened = await pageWithNoticeArea();
      for (const step of steps) await step(opened);
      const shown = await shownNotices(opened.page);
      assert.deepEqual(shown.notices, notices);
      assert.equal(shown.dismissAll, dismissAllShown, 'the control that dismisses all');
      assert.deepEqual(opened.dialogs, [], 'no blocking dialog');
      await opened.page.close();
    });
  }

  test('errors look like errors: red where an information notice is in the board\'s dark ink', async () => {
    const { page } = await pageWithNoticeArea();
    const looks = await page.evaluate(() => {
      window.notices.info('The sound is back');
      window.notices.error('Error loading file: gone');
      const look = (shown) => ({
        bar: getComputedStyle(shown).borderLeftColor,
        icon: getComputedStyle(shown.querySelector('.notice-icon')).color,
        role: shown.getAttribute('role'),
      });
      return [...document.querySelectorAll('.notice')].map(look);
    });
    assert.deepEqual(looks, [
      { bar: 'rgb(33, 37, 41)', icon: 'rgb(33, 37, 41)', role: 'status' },
      { bar: 'rgb(220, 53, 69)', icon: 'rgb(220, 53, 69)', role: 'alert' },
    ]);
    await page.close();
  });
});
