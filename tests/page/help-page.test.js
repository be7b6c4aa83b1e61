import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { launchBrowser, openPage } from './harness.js';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

/** Each section of the help page: its heading, paragraphs, list items (nested lists apart) and bold words. */
function helpSections(page) {
  return page.evaluate(() => [...document.querySelectorAll('section')].map((section) => ({
    heading: section.querySelector('h2').textContent,
    paragraphs: [...section.querySelectorAll(':scope > p')].map((p) => p.textContent),
    items: [...section.querySelectorAll(':scope > ul > li')].map((item) => {
      const withoutNested = item.cloneNode(true);
      withoutNested.querySelector('ul')?.remove();
      return withoutNested.textContent.trim();
    }),
    nested: [...section.querySelectorAll('li > ul > li')].map((item) => item.textContent),
    bold: [...section.querySelectorAll('strong')].map((word) => word.textContent),
  })));
}

describe('the help page', () => {
  test('has its title, header row and six sections with their texts, bold words and nested list', async () => {
    const { page } = await openPage(browser, { pagePath: '/help.html' });
    const header = await page.evaluate(() => ({
      title: document.title,
      heading: document.querySelector('.help-title').textContent,
      back: document.querySelector('.help-header a').textContent.trim(),
      backIcon: document.querySelector('.help-header a i').className,
      font: getComputedStyle(document.body).fontFamily,
      background: getComputedStyle(document.body).backgroundColor,
    }));
    assert.deepEqual(header, {
      title: 'Help - Ondira', heading: 'Quick Guide', back: 'Back to Ondira', backIcon: 'bi bi-arrow-left',
      font: '"JetBrains Mono", monospace', background: 'rgb(255, 255, 255)',
    });
    const sections = await helpSections(page);
    assert.deepEqual(sections.map(({ heading }) => heading), [
      'Overview', 'Slots and loading files', 'Keybinds and playback', 'Full and minimized view', 'Advanced slot settings', 'Saving and loading projects',
    ]);
    assert.equal(sections[0].paragraphs[0], 'This soundboard is designed for live use: you can load audio clips into multiple slots, assign keyboard shortcuts and apply compression and equalization to each slot.');
    assert.deepEqual(sections[1].items, [
      'Each card represents a slot that can hold one audio file.',
      'Click Load in an empty slot to choose a file.',
      'You can also drag and drop a file directly on a slot to load it.',
      'Dropping a file on the + button creates a new slot with that file.',
    ]);
    assert.deepEqual(sections.map(({ bold }) => bold), [
      [], ['slot', 'Load', 'drag and drop', '+', 'new slot'], ['Esc'], ['full', 'minimized'],
      ['gear', 'loop', 'compressor', 'parametric EQ', 'waveform', 'Fade In', 'Fade Out'], [],
    ]);
    assert.equal(sections[4].items[1], 'From there you can:');
    assert.equal(sections[4].nested.length, 10);
    assert.equal(sections[4].nested[0], 'view and change the audio file;');
    assert.equal(sections[4].nested[9], 'enable Fade In and Fade Out and set their duration in milliseconds; fades are applied only at the beginning and at the natural end of playback (including when a region is selected), not when you move the position with the card playbar.');
    assert.equal(sections[5].paragraphs[0], 'From the application menu (at the top of the window) you can save and load the current project. The following data is saved:');
    assert.deepEqual(sections[5].items, [
      'files associated with slots (only their path, not the audio data);', 'assigned keybinds;', 'volume, compressor and EQ settings;', 'slot view state (full / minimized).',
    ]);
    await page.close();
  });

  test('the main page\'s Help link leads to it, and "Back to Ondira" to a fresh main page', async () => {
    const { page } = await openPage(browser);
    await page.evaluate(() => document.getElementById('slot-key-0').click());
    await Promise.all([page.waitForNavigation(), page.click('.page-header-links a')]);
    assert.equal(await page.title(), 'Help - Ondira');
    await Promise.all([page.waitForNavigation(), page.click('.help-header a')]);
    assert.equal(await page.title(), 'Ondira');
    await page.waitForSelector('#add-slot-col');
    assert.equal(await page.evaluate(() => document.getElementById('slot-key-0').textContent), '-');
    await page.close();
  });
});

describe('the Help link', () => {
  const widths = [{ width: 768, shown: true }, { width: 767, shown: false }];
  for (const { width, shown } of widths) {
    test(`is ${shown ? 'shown' : 'hidden'} on a page ${width} px wide`, async () => {
      const { page } = await openPage(browser, { viewport: { width, height: 600 } });
      const link = await page.$eval('.page-header-links a', (element) => ({
        visible: element.getClientRects().length > 0, text: element.textContent.trim(), icon: element.querySelector('i').className,
      }));
      assert.deepEqual(link, { visible: shown, text: 'Help', icon: 'bi bi-question-circle' });
      await page.close();
    });
  }
});
