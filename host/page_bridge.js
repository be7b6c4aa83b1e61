// The page's calling object, `host`, injected before any page script runs:
//   host.invoke(command, args) -> Promise of the command's answer; rejects with its error text.
//   A decoded clip (decode_audio_file) answers an object that describes the samples waiting at the
//   host, with read(takeRange) to fetch them range by range and release() to drop them unread.
//   host.listen(event, handler) -> Promise that resolves, once the subscription is in place, with
//                                  a function that ends it; handler(payload) runs for every such
//                                  host event until then.
// Calls made before the web channel is up wait for it; none is lost, and every call settles.
// Large arguments and answers move in pieces, each handled in a task of its own, so the page
// keeps answering keys while a long text or a clip's bytes travel.
(function installHost() {
  'use strict';

  const pendingCalls = new Map();
  const listeners = new Map();
  let nextCallId = 1;
  // Characters of argument text per message to the host: each is read in a few milliseconds.
  const argumentPieceChars = 256 * 1024;

  // Lets input events and frames run before the next piece; unlike a timer, never throttled.
  function nextTask() {
    return new Promise((resolve) => {
      const channel = new MessageChannel();
      channel.port1.onmessage = () => resolve();
      channel.port2.postMessage(null);
    });
  }

  // Bytes per request for an answer waiting at the host: each arrives and is copied in a few
  // milliseconds. A few requests are under way at once, so the host prepares the next ranges
  // while the page copies one.
  const answerPieceBytes = 1024 * 1024;
  const requestsUnderWay = 4;

  function fetchRange(url, start, end) {
    return new Promise((resolve, reject) => {
      const request = new XMLHttpRequest();
      request.open('GET', `${url}/${start}-${end}`);
      request.responseType = 'arraybuffer';
      request.onload = () => (request.status === 200
        ? resolve(new Uint8Array(request.response))
        : reject(`the host's answer could not be fetched (status ${request.status})`));
      request.onerror = () => reject("the host's answer could not be fetched");
      request.send();
    });
  }

  // An answer of `size` bytes waits at an address of the application's scheme; it is fetched
  // range by range, each range handed to `takeRange` in order as it arrives, until its end.
  async function fetchInRanges(url, size, takeRange) {
    const starts = [];
    for (let start = 0; start < size || starts.length === 0; start += answerPieceBytes) starts.push(start);
    const rangeAt = (index) => {
      const start = starts[index];
      const end = Math.min(size, start + answerPieceBytes);
      return fetchRange(url, start, end).then((range) => {
        if (range.length !== end - start) throw `the host's answer arrived incomplete: ${start + range.length} of ${size} bytes`;
        return range;
      });
    };
    const underWay = starts.slice(0, requestsUnderWay).map((_, index) => rangeAt(index));
    // A failed range ends the answer; the ranges still under way are not waited for.
    underWay.forEach((request) => request.catch(() => {}));
    for (let index = 0; index < starts.length; index++) {
      const range = await underWay[index];
      if (index + requestsUnderWay < starts.length) {
        const next = rangeAt(index + requestsUnderWay);
        next.catch(() => {});
        underWay.push(next);
      }
      takeRange(range, starts[index]);
    }
  }

  async function fetchBytes(url, size) {
    const bytes = new Uint8Array(size);
    await fetchInRanges(url, size, (range, start) => bytes.set(range, start));
    return bytes;
  }

  // Text waits as UTF-8; decoded range by range, a byte-order mark kept.
  async function fetchText(url, size) {
    const decoder = new TextDecoder('utf-8', { ignoreBOM: true });
    let text = '';
    await fetchInRanges(url, size, (range) => { text += decoder.decode(range, { stream: true }); });
    return text + decoder.decode();
  }

  // Decoded audio waits at the host until it is read to its end or released; `clip` lays it out.
  function decodedClip(bridge, url, size, clip) {
    return Object.freeze({
      channels: clip.channels,
      frames: clip.frames,
      sampleRate: clip.sampleRate,
      summaryBlock: clip.summaryBlock,
      summaryBlocks: clip.summaryBlocks,
      read: (takeRange) => fetchInRanges(url, size, takeRange),
      release: () => new Promise((resolve) => { bridge.releaseAnswer(url, () => resolve()); }),
    });
  }

  function settle(callId, settleWith) {
    const call = pendingCalls.get(callId);
    if (!call) return;
    pendingCalls.delete(callId);
    settleWith(call);
  }

  const bridgeReady = new Promise((resolve) => {
    new QWebChannel(qt.webChannelTransport, (channel) => {
      const bridge = channel.objects.host;
      bridge.answered.connect((callId, value) => settle(callId, (call) => call.resolve(value)));
      bridge.answeredBytes.connect((callId, url, size) => settle(callId, (call) => fetchBytes(url, size).then(call.resolve, call.reject)));
      bridge.answeredText.connect((callId, url, size) => settle(callId, (call) => fetchText(url, size).then(call.resolve, call.reject)));
      bridge.answeredAudio.connect((callId, url, size, clip) => settle(callId, (call) => call.resolve(decodedClip(bridge, url, size, clip))));
      bridge.failed.connect((callId, error) => settle(callId, (call) => call.reject(error)));
      bridge.hostEvent.connect((name, payload) => {
        for (const handler of [...(listeners.get(name) || [])]) handler(payload);
      });
      resolve(bridge);
    });
  });

  // The arguments as JSON text; throws the reason when they cannot be sent.
  function argumentsText(command, args) {
    let text;
    try {
      text = JSON.stringify(args);
    } catch (error) {
      throw `the arguments of command ${command} cannot be sent: ${error instanceof Error ? error.message : String(error)}`;
    }
    if (text === undefined) throw `the arguments of command ${command} cannot be sent: they are not JSON data`;
    return text;
  }

  async function send(bridge, callId, command, text) {
    let start = 0;
    for (; text.length - start > argumentPieceChars; start += argumentPieceChars) {
      bridge.addArgumentPiece(callId, text.slice(start, start + argumentPieceChars));
      await nextTask();
    }
    bridge.call(callId, command, text.slice(start));
  }

  function invoke(command, args = {}) {
    return new Promise((resolve, reject) => {
      if (typeof command !== 'string') throw `the host command's name must be a string, not ${typeof command}`;
      const text = argumentsText(command, args);
      const callId = nextCallId++;
      pendingCalls.set(callId, { resolve, reject });
      bridgeReady.then((bridge) => send(bridge, callId, command, text));
    });
  }

  async function listen(event, handler) {
    await bridgeReady;
    if (!listeners.has(event)) listeners.set(event, new Set());
    // A handler of its own, so the same function subscribed twice is also ended one at a time.
    const subscription = (payload) => handler(payload);
    listeners.get(event).add(subscription);
    return () => {
      listeners.get(event).delete(subscription);
    };
  }

  Object.defineProperty(window, 'host', { value: Object.freeze({ invoke, listen }), enumerable: true });
})();
