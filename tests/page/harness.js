// Drives the page files in headless Chromium with a fake host object in place of the real host.
// The files are the staged tree the build compiles into the executable (build/page), served
// under a test origin, so the page runs exactly the modules the application embeds.
import { existsSync } from 'node:fs';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const pageRoot = process.env.ONDIRA_PAGE_DIR || path.join(repoRoot, 'build/page');
export const origin = 'https://ondira.test';

const mimeTypes = {
  '.html': 'text/html', '.css': 'text/css', '.js': 'text/javascript', '.png': 'image/png',
  '.ttf': 'font/ttf', '.woff': 'font/woff', '.woff2': 'font/woff2',
};

/** @returns {Promise<import('puppeteer-core').Browser>} */
export async function launchBrowser() {
  if (!existsSync(path.join(pageRoot, 'index.html'))) {
    throw new Error(`No staged page files in ${pageRoot}: build the project first`);
  }
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: [
      '--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--autoplay-policy=no-user-gesture-required',
    ],
  });
}

/**
 * The host as the page sees it, answered from node. `handlers[command](args)` returns the answer
 * or throws the error text; a handler may return `{ bytes: Buffer }` for a byte answer.
 * Every call is recorded in `calls`, in order.
 */
export class FakeHost {
  constructor(handlers = {}) {
    this.handlers = { get_startup_file: () => null, ...handlers };
    /** @type {{command: string, args: any}[]} */
    this.calls = [];
    /** @type {import('puppeteer-core').Page | null} */
    this.page = null;
  }

  async answer(command, args) {
    this.calls.push({ command, args });
    const handler = this.handlers[command];
    if (!handler) return { error: `unknown host command "${command}"` };
    try {
      const value = await handler(args);
      if (value && Buffer.isBuffer(value.bytes)) return { bytes: value.bytes.toString('base64') };
      return { value: value === undefined ? null : value };
    } catch (error) {
      return { error: String(error instanceof Error ? error.message : error) };
    }
  }

  callsOf(command) {
    return this.calls.filter((call) => call.command === command);
  }

  /** Sends a host event to the page, as the real host does from the menu or a file drag. */
  async emit(event, payload = null) {
    await this.page.evaluate((name, data) => window.__fakeHostEmit(name, data), event, payload);
  }
}

function installFakeHostInPage() {
  const listeners = new Map();
  const toBytes = (base64) => Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
  window.__fakeHostListenerCount = () => [...listeners.values()].reduce((count, handlers) => count + handlers.size, 0);
  window.__fakeHostEmit = (name, payload) => {
    for (const handler of [...(listeners.get(name) || [])]) handler(payload);
  };
  Object.defineProperty(window, 'host', {
    enumerable: true,
    value: Object.freeze({
      async invoke(command, args = {}) {
        const answer = await window.__fakeHostAnswer(command, args);
        if ('error' in answer) throw answer.error;
        return 'bytes' in answer ? toBytes(answer.bytes) : answer.value;
      },
      async listen(event, handler) {
        if (!listeners.has(event)) listeners.set(event, new Set());
        const subscription = (payload) => handler(payload);
        listeners.get(event).add(subscription);
        return () => {
          listeners.get(event).delete(subscription);
        };
      },
    }),
  });
}

async function serveStagedFile(request) {
  const url = new URL(request.url());
  if (url.origin !== origin) return request.continue();
  if (url.pathname === '/blank.html') {
    return request.respond({ status: 200, contentType: 'text/html', body: '<!DOCTYPE html><html><head><link rel="icon" href="data:,"></head><body></body></html>' });
  }
  const file = path.join(pageRoot, path.normalize(url.pathname));
  try {
    const body = await readFile(file);
    return request.respond({ status: 200, contentType: mimeTypes[path.extname(file)] || 'application/octet-stream', body });
  } catch {
    return request.respond({ status: 404, body: '' });
  }
}

/**
 * Opens a page of the staged tree with a fake host. `path` "/index.html" runs the whole main page;
 * "/blank.html" gives an empty page of the same origin, for importing single modules.
 * Alerts are recorded in `dialogs` and dismissed; console lines in `console`.
 */
export async function openPage(browser, { host = new FakeHost(), pagePath = '/index.html', viewport = { width: 1200, height: 800 } } = {}) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  await page.setRequestInterception(true);
  page.on('request', (request) => serveStagedFile(request));
  const dialogs = [];
  const consoleLines = [];
  page.on('dialog', async (dialog) => {
    dialogs.push(dialog.message());
    await dialog.dismiss();
  });
  page.on('console', (message) => consoleLines.push({ type: message.type(), text: message.text() }));
  page.on('pageerror', (error) => consoleLines.push({ type: 'pageerror', text: String(error) }));
  await page.exposeFunction('__fakeHostAnswer', (command, args) => host.answer(command, args));
  await page.evaluateOnNewDocument(installFakeHostInPage);
  host.page = page;
  await page.goto(origin + pagePath, { waitUntil: 'load' });
  return { page, host, dialogs, console: consoleLines };
}

/**
 * The notices the page shows, oldest first, as the user reads them: each one's kind (its look),
 * text, detail line, and reasons with the slots and clips they hit; and whether the control that
 * dismisses them all shows.
 * @param {import('puppeteer-core').Page} page
 */
export function shownNotices(page) {
  return page.evaluate(() => {
    const area = document.getElementById('notice-area');
    const text = (parent, selector) => parent.querySelector(selector)?.textContent ?? null;
    const notices = [...area.querySelectorAll('.notice')].map((notice) => ({
      kind: notice.classList.contains('notice-error') ? 'error' : 'info',
      text: text(notice, '.notice-text'),
      detail: text(notice, '.notice-detail'),
      groups: [...notice.querySelectorAll('.notice-group')].map((group) => ({
        text: text(group, '.notice-reason'),
        items: [...group.querySelectorAll('.notice-item')].map((item) => item.textContent),
      })),
    }));
    const dismissAll = area.querySelector('.notice-dismiss-all');
    return { notices, dismissAll: !area.hidden && !dismissAll.hidden };
  });
}

/**
 * The texts of the notices the page shows, oldest first.
 * @param {import('puppeteer-core').Page} page
 */
export async function noticeTexts(page) {
  return (await shownNotices(page)).notices.map((notice) => notice.text);
}
