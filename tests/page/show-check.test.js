// The show check's panel on the main page: opened from the menu, it lists the board's problems,
// follows the board while open and opens a problem's slot settings; the keys keep working.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { FakeHost, launchBrowser, openPage } from './harness.js';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

/** The panel's heading and problem texts, or null while it is hidden. */
function panel(page) {
  return page.evaluate(() => {
    const element = document.getElementById('show-check-panel');
    if (element.hidden) return null;
    return {
      heading: element.querySelector('.show-check-heading').textContent,
      problems: [...element.querySelectorAll('.show-check-text')].map((text) => text.textContent),
    };
  });
}

test('the show check lists the board\'s problems, follows the board, opens a slot\'s settings and closes', async () => {
  const host = new FakeHost();
  const { page } = await openPage(browser, { host });
  await page.evaluate(async () => {
    const { mainPage } = await import('/main.js');
    window.mainPage = mainPage;
    const [first, second] = mainPage.soundboard.slots;
    const { sampleRate } = first.context;
    first.finishLoad(first.beginLoad('a.wav'), first.context.createBuffer(1, sampleRate, sampleRate), 'silent');
    second.finishLoad(second.beginLoad('b.wav'), second.context.createBuffer(1, sampleRate, sampleRate), 'silent');
    first.setKey('KeyA');
  });
  await host.emit('request-show-check');
  await page.waitForFunction(() => !document.getElementById('show-check-panel').hidden);
  assert.deepEqual(await panel(page), {
    heading: '2 to fix before the show',
    problems: ['Slot 2 · b.wav: no key', 'The board has changes since it was last saved or restored'],
  });

  await page.evaluate(() => window.mainPage.soundboard.slots[1].setKey('KeyB'));
  await page.waitForFunction(() => document.querySelectorAll('.show-check-text').length === 1);
  await page.evaluate(() => window.mainPage.projects.reports.boardSaved());
  await page.waitForFunction(() => document.querySelector('.show-check-heading').textContent === 'Ready: nothing to fix');

  await page.evaluate(() => window.mainPage.soundboard.slots[0].setKey('KeyB'));
  await page.waitForFunction(() => document.querySelectorAll('.show-check-open').length === 1);
  await page.click('.show-check-open');
  await page.waitForFunction(() => document.getElementById('settingsModal').classList.contains('show'));
  assert.equal(await page.evaluate(() => window.mainPage.settingsDialog.currentSlotId), 1);

  await page.evaluate(() => document.querySelector('.show-check-close').click());
  assert.equal(await panel(page), null);
  await page.close();
});

test('the panel follows the sound path while open, though nothing on the board changes', async () => {
  const facts = {
    soundServer: true, keptDevice: null, keptDevicePresent: true, playingDevice: null,
    realtime: true, realtimeHowTo: '', bufferFrames: 256, memAvailableBytes: null,
  };
  const host = new FakeHost({ get_show_facts: () => facts });
  const { page } = await openPage(browser, { host });
  const soundProblem = 'No sound server answers: nothing plays until one does';
  await host.emit('request-show-check');
  await page.waitForFunction(() => document.querySelector('.show-check-heading') !== null);
  assert.equal((await panel(page)).problems.includes(soundProblem), false);

  facts.soundServer = false;
  await page.waitForFunction((text) => [...document.querySelectorAll('.show-check-text')].some((shown) => shown.textContent === text), {}, soundProblem);
  await page.close();
});
