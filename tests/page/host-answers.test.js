// The calling object's reading of large answers (page_bridge.js) in headless Chromium: a stand-in
// for Qt's web channel answers each command with the address of bytes on a small server of this
// test's, which sends them as the host's handoff server does (4 MB ahead of the page's last
// grant), and the page reads them in ranges.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createServer } from 'node:http';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { repoRoot } from '../support/repo-paths.js';
import { launchBrowser } from './harness.js';

const bridgeSource = readFileSync(path.join(repoRoot, 'host/bridge/page_bridge.js'), 'utf8');
const rangeBytes = 128 * 1024;
const windowBytes = 4 * 1024 * 1024;

/** What the server answers at `/handoff/NAME`: `{bytes, status = 200}`. */
const served = new Map();
let server;
let address;
let browser;

/**
 * Sends an answer as far as the page has granted: `windowBytes` at first, then up to each grant's
 * offset and `windowBytes` more.
 */
function sendAnswer(name, response, streams) {
  const { bytes, status = 200 } = served.get(name) ?? { bytes: Buffer.alloc(0), status: 404 };
  response.writeHead(status, { 'Content-Length': bytes.length, 'Cache-Control': 'no-store' });
  const stream = { sent: 0, allowedTo: windowBytes };
  stream.send = () => {
    const end = Math.min(stream.allowedTo, bytes.length);
    if (end > stream.sent) response.write(bytes.subarray(stream.sent, end));
    stream.sent = Math.max(stream.sent, end);
    if (stream.sent === bytes.length) {
      response.end();
      streams.delete(name);
    }
  };
  streams.set(name, stream);
  stream.send();
}

before(async () => {
  const streams = new Map();
  server = createServer((request, response) => {
    const grant = /^\/handoff\/([^/]+)\/read-to\/(\d+)$/.exec(request.url);
    if (request.method === 'POST' && grant) {
      const stream = streams.get(grant[1]);
      if (stream) {
        stream.allowedTo = Math.max(stream.allowedTo, Number(grant[2]) + windowBytes);
        stream.send();
      }
      response.writeHead(204).end();
    } else if (request.url.startsWith('/handoff/')) {
      sendAnswer(request.url.slice('/handoff/'.length), response, streams);
    } else {
      response.writeHead(200, { 'Content-Type': 'text/html' }).end('<!DOCTYPE html><title>answers</title><link rel="icon" href="data:,">');
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  address = `http://127.0.0.1:${server.address().port}`;
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  server?.close();
});

/**
 * In the page before the bridge: Qt's web channel as far as the bridge uses it. A call of a
 * command answers what `window.answers[command]` names, `{signal, args}`, as that bridge signal;
 * released answers are listed in `window.released`.
 */
function installWebChannelStandIn() {
  const signal = () => {
    const handlers = [];
    return { connect: (handler) => handlers.push(handler), emit: (...args) => handlers.forEach((handler) => handler(...args)) };
  };
  window.answers = {};
  window.released = [];
  window.qt = { webChannelTransport: {} };
  window.QWebChannel = class {
    constructor(transport, ready) {
      const bridge = {
        answered: signal(), answeredBytes: signal(), answeredText: signal(), answeredTextFile: signal(),
        answeredAudio: signal(), failed: signal(), hostEvent: signal(),
        addArgumentPiece() {},
        call(callId, command) {
          const { signal: name, args } = window.answers[command];
          setTimeout(() => bridge[name].emit(callId, ...args));
        },
        releaseAnswer(url, released) {
          window.released.push(url);
          released(true);
        },
        openUpload() {},
      };
      ready({ objects: { host: bridge } });
    }
  };
}

/** A page of the test's server with the bridge installed. */
async function pageWithBridge() {
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(installWebChannelStandIn);
  await page.evaluateOnNewDocument(bridgeSource);
  await page.goto(`${address}/blank.html`, { waitUntil: 'load' });
  return page;
}

/** Bytes whose every 4-byte word is its place plus `first`, so a range out of place or order shows. */
function countingBytes(size, first = 0) {
  const bytes = Buffer.alloc(size, 0xee);
  for (let at = 0; at + 4 <= size; at += 4) bytes.writeUInt32LE(first + at / 4, at);
  return bytes;
}

const clipLayout = (size) => ({ channels: 1, frames: size / 4, sampleRate: 48000, summaryBlock: 256, summaryBlocks: 0, loudness: 'silent' });

/**
 * In the page: the decoded clip that `decode_audio_file` answers for `/handoff/NAME`, read to its
 * end; the ranges as they came (offset, length), and the offsets of the words that are not their
 * place plus `first`.
 */
function readDecoded(page, name, size, first = 0) {
  return page.evaluate(async (url, bytes, layout, firstWord) => {
    window.answers.decode_audio_file = { signal: 'answeredAudio', args: [url, bytes, layout] };
    const clip = await host.invoke('decode_audio_file', { path: '/clip.wav', sampleRate: 48000, loadId: url });
    const ranges = [];
    const wrongWords = [];
    await clip.read((range, offset) => {
      ranges.push([offset, range.length]);
      const words = new DataView(range.buffer, range.byteOffset, range.length);
      for (let at = 0; at < range.length; at += 4) {
        if (words.getUint32(at, true) !== firstWord + (offset + at) / 4) wrongWords.push(offset + at);
      }
    });
    return { ranges, wrongWords: wrongWords.slice(0, 10) };
  }, `${address}/handoff/${name}`, size, clipLayout(size), first);
}

describe('a decoded clip read from the host', () => {
  const sizes = [
    { fact: 'in one range when it is small', size: 4000 },
    { fact: 'in ranges of at most 128 KB, in order, when it came in larger pieces', size: 3 * rangeBytes + 4000 },
    { fact: 'in whole ranges when its size is a multiple of theirs', size: 2 * rangeBytes },
    { fact: 'past the server\'s window, which the page\'s grants move on', size: 3 * windowBytes + 4000 },
    { fact: 'when it is empty', size: 0 },
  ];
  for (const { fact, size } of sizes) {
    test(`holds exactly the bytes served, ${fact}`, async () => {
      served.set('clip', { bytes: countingBytes(size) });
      const page = await pageWithBridge();
      const { ranges, wrongWords } = await readDecoded(page, 'clip', size);
      assert.deepEqual(wrongWords, []);
      let next = 0;
      for (const [offset, length] of ranges) {
        assert.equal(offset, next, 'each range starts where the last one ended');
        assert.ok(length > 0 && length <= rangeBytes && length % 4 === 0, `a range of ${length} bytes`);
        next += length;
      }
      assert.equal(next, size);
      await page.close();
    });
  }

  test('two clips read at once each get their own bytes', async () => {
    served.set('first', { bytes: countingBytes(2 * rangeBytes + 8) });
    served.set('second', { bytes: countingBytes(3 * rangeBytes, 1e6) });
    const page = await pageWithBridge();
    const [first, second] = await Promise.all([readDecoded(page, 'first', 2 * rangeBytes + 8), readDecoded(page, 'second', 3 * rangeBytes, 1e6)]);
    assert.deepEqual([first.wrongWords, second.wrongWords], [[], []]);
    assert.deepEqual([first.ranges.length, second.ranges.length], [3, 3]);
    await page.close();
  });

  test('released after its first range, it takes no further range and rejects; the host drops the rest', async () => {
    const size = 8 * rangeBytes;
    served.set('clip', { bytes: countingBytes(size) });
    const page = await pageWithBridge();
    const outcome = await page.evaluate(async (url, bytes, layout) => {
      window.answers.decode_audio_file = { signal: 'answeredAudio', args: [url, bytes, layout] };
      const clip = await host.invoke('decode_audio_file', { path: '/clip.wav', sampleRate: 48000, loadId: '1' });
      const offsets = [];
      let released;
      const read = await clip.read((range, offset) => {
        offsets.push(offset);
        released ??= clip.release();
      }).then(() => 'fulfilled', (error) => `rejected: ${error}`);
      await released;
      // Ranges already on their way when it was released would come within a few tasks.
      await new Promise((resolve) => setTimeout(resolve, 100));
      return { read, offsets, released: window.released };
    }, `${address}/handoff/clip`, size, clipLayout(size));
    assert.deepEqual(outcome, {
      read: `rejected: the host's answer arrived incomplete: ${rangeBytes} of ${size} bytes`,
      offsets: [0],
      released: [`${address}/handoff/clip`],
    });
    await page.close();
  });
});

describe('a failed read', () => {
  const failures = [
    { fact: 'an answer that arrives short', answer: { bytes: countingBytes(rangeBytes + 400) }, size: rangeBytes + 800, error: `the host's answer arrived incomplete: ${rangeBytes + 400} of ${rangeBytes + 800} bytes` },
    { fact: 'an answer the server does not know', answer: { bytes: Buffer.alloc(0), status: 404 }, size: 800, error: "the host's answer could not be fetched (status 404)" },
  ];
  for (const { fact, answer, size, error } of failures) {
    test(`${fact} rejects with the reason`, async () => {
      served.set('clip', answer);
      const page = await pageWithBridge();
      // The page's rejection comes as its text, or as an error that quotes it.
      await assert.rejects(readDecoded(page, 'clip', size), (thrown) => String(thrown?.message ?? thrown).includes(error));
      await page.close();
    });
  }
});

describe('a text read from the host', () => {
  // Characters of two, three and four bytes, so ranges end inside them.
  const texts = [
    { fact: 'shorter than a range', text: '{"path":"/Música/Città ♪.wav"}\r\n' },
    { fact: 'over several ranges, its size no multiple of 4', text: `${'é♪𝄞'.repeat(60000)}!` },
  ];
  for (const { fact, text } of texts) {
    test(`is the text served, ${fact}`, async () => {
      const bytes = Buffer.from(text, 'utf8');
      served.set('text', { bytes });
      const page = await pageWithBridge();
      const read = await page.evaluate(async (url, size) => {
        window.answers.read_text_file = { signal: 'answeredText', args: [url, size] };
        return host.invoke('read_text_file', { path: '/show.ond' });
      }, `${address}/handoff/text`, bytes.length);
      assert.equal(read, text);
      await page.close();
    });
  }
});
