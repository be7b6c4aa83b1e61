import assert from 'node:assert/strict';
import { test } from 'node:test';
import { startApp } from './app-harness.js';
import { screenshot } from './desktop.js';

const embeddedFiles = [
  ['/index.html', 'text/html'],
  ['/main.js', 'text/javascript'],
  ['/styles.css', 'text/css'],
  ['/assets/img/nome.png', 'image/png'],
  ['/assets/fonts/JetBrainsMono-Regular.ttf', 'font/ttf'],
  ['/assets/fonts/JetBrainsMono-Bold.ttf', 'font/ttf'],
  ['/assets/vendor/css/bootstrap.min.css', 'text/css'],
  ['/assets/vendor/js/bootstrap.bundle.min.js', 'text/javascript'],
  ['/assets/vendor/css/bootstrap-icons.min.css', 'text/css'],
  ['/assets/vendor/css/fonts/bootstrap-icons.woff', 'font/woff'],
  ['/assets/vendor/css/fonts/bootstrap-icons.woff2', 'font/woff2'],
];

test('the main window shows the page from the embedded files, styled and with its logo', async (t) => {
  const app = await startApp({ t });

  const page = await app.page.evaluate(async () => {
    await document.fonts.ready;
    const logo = document.querySelector('img[src$="assets/img/nome.png"]');
    return {
      url: document.URL,
      toolkitStyles: getComputedStyle(document.body).getPropertyValue('--bs-body-bg').trim() !== '',
      toolkitScript: typeof window.bootstrap?.Modal === 'function',
      bodyFont: getComputedStyle(document.body).fontFamily.split(',')[0].replaceAll('"', '').trim(),
      fontLoaded: [...document.fonts].some((face) => face.family.replaceAll('"', '') === 'JetBrains Mono' && face.status === 'loaded'),
      logoLoaded: Boolean(logo?.complete && logo.naturalWidth > 0),
    };
  });

  assert.deepEqual(page, {
    url: 'ondira://app/index.html',
    toolkitStyles: true,
    toolkitScript: true,
    bodyFont: 'JetBrains Mono',
    fontLoaded: true,
    logoLoaded: true,
  });
});

test('started without a project, the window shows the board of eight empty slots', async (t) => {
  const app = await startApp({ t });

  await app.page.waitForFunction(() => document.getElementById('slot-card-7') !== null);
  const cardIds = await app.page.evaluate(() => [...document.querySelectorAll('[id^="slot-card-"]')].map((card) => card.id));

  assert.deepEqual(cardIds, [0, 1, 2, 3, 4, 5, 6, 7].map((id) => `slot-card-${id}`));
  await screenshot(await app.mainWindow(), 'main-window-board');
});

test('the embedded files are served by path with their types, and nothing else is', async (t) => {
  const app = await startApp({ t });

  // The web engine of this Qt version offers fetch() only for web schemes; a request works on any.
  const served = await app.page.evaluate((paths) => Promise.all(paths.map((path) => new Promise((resolve) => {
    const request = new XMLHttpRequest();
    request.open('GET', path);
    request.onload = () => resolve([path, request.status === 200 ? request.getResponseHeader('content-type') : `status ${request.status}`]);
    request.onerror = () => resolve([path, 'failed']);
    request.send();
  }))), [...embeddedFiles.map(([path]) => path), '/missing.js', '/assets/img']);

  assert.deepEqual(served, [...embeddedFiles, ['/missing.js', 'failed'], ['/assets/img', 'failed']]);
});
