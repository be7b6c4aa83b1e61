import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { FakeHost, launchBrowser, openPage } from './harness.js';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

test('the main page loads its styles and fonts from the staged files and reaches the host', async () => {
  const host = new FakeHost({ read_text_file: ({ path }) => `text of ${path}` });
  const { page, console: lines } = await openPage(browser, { host });
  const loaded = await page.evaluate(async () => {
    await document.fonts.ready;
    return {
      bootstrap: getComputedStyle(document.body).getPropertyValue('--bs-body-bg').trim() !== '',
      font: document.fonts.check('16px "JetBrains Mono"'),
      answer: await host.invoke('read_text_file', { path: 'a.ond' }),
      error: await host.invoke('nope').catch((error) => error),
    };
  });
  assert.deepEqual(loaded, { bootstrap: true, font: true, answer: 'text of a.ond', error: 'unknown host command "nope"' });
  assert.deepEqual(lines.filter((line) => line.type === 'error' || line.type === 'pageerror'), []);
});
