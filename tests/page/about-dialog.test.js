import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { after, before, describe, test } from 'node:test';
import { repoRoot } from '../support/repo-paths.js';
import { launchBrowser, openPage } from './harness.js';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

/** Sends "open-about" and waits until the dialog `id` has finished opening or closing. */
async function openAboutAndWait(page, host, id, event) {
  const done = page.evaluate((target, name) => new Promise((resolve) => {
    document.getElementById(target).addEventListener(name, resolve, { once: true });
  }), id, event);
  await host.emit('open-about');
  await done;
}

function isShown(page, id) {
  return page.evaluate((target) => document.getElementById(target).classList.contains('show'), id);
}

/** A second dialog on the page, open, standing for any other dialog of the board. */
async function openOtherDialog(page) {
  await page.evaluate(() => new Promise((resolve) => {
    document.body.insertAdjacentHTML('beforeend', '<div class="modal fade" id="otherModal" tabindex="-1"><div class="modal-dialog"><div class="modal-content">other</div></div></div>');
    const other = document.getElementById('otherModal');
    other.addEventListener('shown.bs.modal', resolve, { once: true });
    bootstrap.Modal.getOrCreateInstance(other).show();
  }));
}

describe('the About dialog', () => {
  test('opens on "open-about" with its texts and the build\'s version, and closes on the next', async () => {
    const { page, host } = await openPage(browser);
    await page.waitForFunction(() => window.bootstrap !== undefined);
    assert.equal(await isShown(page, 'aboutModal'), false);
    await openAboutAndWait(page, host, 'aboutModal', 'shown.bs.modal');
    const texts = await page.evaluate(() => {
      const dialog = document.getElementById('aboutModal');
      return {
        title: dialog.querySelector('.modal-title').textContent,
        cross: dialog.querySelector('.modal-header .btn-close').getAttribute('aria-label'),
        bold: dialog.querySelector('.modal-body .fw-bold').textContent,
        terms: dialog.querySelector('.modal-body pre').textContent,
        footer: dialog.querySelector('.modal-footer').textContent.trim(),
        width: dialog.querySelector('.modal-dialog').getBoundingClientRect().width,
        openerVisible: document.getElementById('about-modal-opener').getClientRects().length > 0,
      };
    });
    const [, version] = (await readFile(`${repoRoot}/CMakeLists.txt`, 'utf8')).match(/project\(Ondira VERSION (\S+)/);
    assert.deepEqual({ ...texts, terms: undefined }, {
      title: 'About Ondira', cross: 'Close', bold: 'Ondira - Terms of Use', terms: undefined, footer: 'Close', width: 800, openerVisible: false,
    });
    assert.ok(texts.terms.includes(`Version: ${version}\n`), texts.terms);
    await openAboutAndWait(page, host, 'aboutModal', 'hidden.bs.modal');
    assert.equal(await isShown(page, 'aboutModal'), false);
    await page.close();
  });

  test('"open-about" while another dialog is open closes that one and opens About', async () => {
    const { page, host } = await openPage(browser);
    await page.waitForFunction(() => window.bootstrap !== undefined);
    await openOtherDialog(page);
    await openAboutAndWait(page, host, 'aboutModal', 'shown.bs.modal');
    assert.deepEqual([await isShown(page, 'otherModal'), await isShown(page, 'aboutModal')], [false, true]);
    await page.close();
  });

  const closers = [
    { name: 'the Close button', close: (page) => page.click('#aboutModal .modal-footer button') },
    { name: 'the cross', close: (page) => page.click('#aboutModal .btn-close') },
    { name: 'Escape', close: (page) => page.keyboard.press('Escape') },
    { name: 'a click outside it', close: (page) => page.mouse.click(5, 790) },
  ];
  for (const { name, close } of closers) {
    test(`closes on ${name}`, async () => {
      const { page, host } = await openPage(browser);
      await page.waitForFunction(() => window.bootstrap !== undefined);
      await openAboutAndWait(page, host, 'aboutModal', 'shown.bs.modal');
      const hidden = page.evaluate(() => new Promise((resolve) => {
        document.getElementById('aboutModal').addEventListener('hidden.bs.modal', resolve, { once: true });
      }));
      await close(page);
      await hidden;
      assert.equal(await isShown(page, 'aboutModal'), false);
      await page.close();
    });
  }
});
