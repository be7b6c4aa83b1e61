// Drives the page files in headless Chromium with a fake host object in place of the real host.
// The files are the staged tree the build compiles into the executable (build/page), served
// under a test origin, so the page runs exactly the modules the application embeds.
import { existsSync } from 'node:fs';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';
import { noticesShown } from '../support/notices-shown.js';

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

const summaryBlock = 256;

/**
 * A decoded clip as the host answers `decode_audio_file`: planar float samples, one array per
 * channel, waiting at the host with their block summary and fetched in ranges of `rangeBytes`.
 */
export class DecodedClip {
  /**
   * @param {Float32Array[]} channels
   * @param {number} sampleRate
   * @param {{rangeBytes?: number}} [options] a multiple of 4; small ones make ranges cross channels
   */
  constructor(channels, sampleRate, { rangeBytes = 4 * 1024 * 1024 } = {}) {
    Object.assign(this, { channels, sampleRate, rangeBytes });
  }

  /** The bytes at the host: every channel's samples, then every channel's block minima and maxima. */
  stream() {
    const frames = this.channels[0].length;
    const blocks = Math.floor(frames / summaryBlock);
    const parts = [...this.channels];
    for (const samples of this.channels) {
      const min = new Float32Array(blocks);
      const max = new Float32Array(blocks);
      for (let block = 0; block < blocks; block++) {
        const values = samples.subarray(block * summaryBlock, (block + 1) * summaryBlock);
        min[block] = Math.min(...values);
        max[block] = Math.max(...values);
      }
      parts.push(min, max);
    }
    const bytes = Buffer.concat(parts.map((part) => Buffer.from(part.buffer, part.byteOffset, part.byteLength)));
    const shape = { channels: this.channels.length, frames, sampleRate: this.sampleRate, summaryBlock, summaryBlocks: blocks };
    return { bytes, shape };
  }
}

/**
 * A decoded sine tone of `seconds` at `sampleRate`, the same in every channel.
 * @param {{seconds: number, sampleRate: number, channels?: number, frequency?: number, amplitude?: number}} options
 */
export function decodedSine({ seconds, sampleRate, channels = 1, frequency = 440, amplitude = 0.5 }) {
  const samples = Float32Array.from({ length: Math.round(seconds * sampleRate) }, (_, i) => amplitude * Math.sin((2 * Math.PI * frequency * i) / sampleRate));
  return new DecodedClip(Array.from({ length: channels }, () => samples), sampleRate);
}

/**
 * The host as the page sees it, answered from node. `handlers[command](args)` returns the answer
 * or throws the error text; a handler may return `{ bytes: Buffer }` for a byte answer, or a
 * `DecodedClip`, whose bytes wait until the page has fetched them all or released them.
 * Every call is recorded in `calls`, in order; the load ids of released clips in `released`.
 */
export class FakeHost {
  constructor(handlers = {}) {
    this.handlers = {
      get_startup_file: () => null, cancel_audio_decode: () => null, find_recovery: () => null, keep_recovery: () => null,
      tell_remote: () => ({ listening: null, failure: null, followed: false }),
      get_loudness_target: () => -23,
      get_show_facts: () => null,
      ...handlers,
    };
    /** The text of each upload, by the name the page passes on. @type {Map<string, string>} */
    this.uploads = new Map();
    /** @type {{command: string, args: any}[]} */
    this.calls = [];
    /** @type {string[]} */
    this.released = [];
    /** Decoded clips' bytes not yet all fetched nor released, by answer id. */
    this.heldClips = new Map();
    this.answersMade = 0;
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
      if (value instanceof DecodedClip) return { decoded: this.holdClip(value, args.loadId) };
      return { value: value === undefined ? null : value };
    } catch (error) {
      return { error: String(error instanceof Error ? error.message : error) };
    }
  }

  holdClip(clip, loadId) {
    const { bytes, shape } = clip.stream();
    this.answersMade += 1;
    const id = this.answersMade;
    this.heldClips.set(id, { bytes, loadId });
    return { ...shape, id, size: bytes.length, rangeBytes: clip.rangeBytes };
  }

  /** A range of a held clip's bytes; the clip is dropped once its last range is fetched. */
  clipRange(id, start, end) {
    const held = this.heldClips.get(id);
    if (!held) throw "the host's answer could not be fetched (status 404)";
    if (end === held.bytes.length) this.heldClips.delete(id);
    return held.bytes.subarray(start, end).toString('base64');
  }

  releaseClip(id) {
    const held = this.heldClips.get(id);
    if (!held) return;
    this.heldClips.delete(id);
    this.released.push(held.loadId);
  }

  callsOf(command) {
    return this.calls.filter((call) => call.command === command);
  }

  /** Keeps an upload's text; answers its name. */
  upload(text) {
    const name = `/upload/${this.uploads.size + 1}`;
    this.uploads.set(name, text);
    return name;
  }

  /** The text uploaded for the latest call of `command`. */
  uploadedFor(command) {
    return this.uploads.get(this.callsOf(command).at(-1)?.args.upload);
  }

  /** Sends a host event to the page, as the real host does from the menu or a file drag. */
  async emit(event, payload = null) {
    await this.page.evaluate((name, data) => window.__fakeHostEmit(name, data), event, payload);
  }
}

function installFakeHostInPage() {
  const listeners = new Map();
  const toBytes = (base64) => Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
  // The bridge's answer for a decoded clip: each range arrives in a task of its own.
  const decodedAnswer = ({ id, size, rangeBytes, ...shape }) => ({
    ...shape,
    async read(takeRange) {
      for (let start = 0; start < size; start += rangeBytes) {
        const range = toBytes(await window.__fakeHostClipRange(id, start, Math.min(size, start + rangeBytes)));
        takeRange(range, start);
      }
    },
    release: () => window.__fakeHostReleaseClip(id),
  });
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
        if ('decoded' in answer) return decodedAnswer(answer.decoded);
        return 'bytes' in answer ? toBytes(answer.bytes) : answer.value;
      },
      upload: async (body) => window.__fakeHostUpload(await body.text()),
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
  await page.exposeFunction('__fakeHostClipRange', (id, start, end) => host.clipRange(id, start, end));
  await page.exposeFunction('__fakeHostReleaseClip', (id) => host.releaseClip(id));
  await page.exposeFunction('__fakeHostUpload', (text) => host.upload(text));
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
  return page.evaluate(noticesShown);
}

/**
 * The texts of the notices the page shows, oldest first.
 * @param {import('puppeteer-core').Page} page
 */
export async function noticeTexts(page) {
  return (await shownNotices(page)).notices.map((notice) => notice.text);
}
