// @ts-check
// The page's calling object, `host`, injected before any page script runs:
//   host.invoke(command, args) -> Promise of the command's answer; rejects with its error text.
//   A decoded clip (decode_audio_file) answers an object that describes the samples waiting at the
//   host, with read(takeRange) to fetch them range by range and release() to drop them unread.
//   host.upload(blob) -> Promise of the upload's name, once the host holds its bytes, for a command
//                        to take as its argument `upload`; rejects with a text.
//   host.listen(event, handler) -> Promise that resolves, once the subscription is in place, with
//                                  a function that ends it; handler(payload) runs for every such
//                                  host event until then.
// Calls made before the web channel is up wait for it; none is lost, and every call settles.
// Large arguments and answers move in pieces, each handled in a task of its own, so the page
// keeps answering keys while a long text or a clip's samples travel.
(function installHost() {
  'use strict';

  /** @typedef {{resolve: (value: any) => void, reject: (reason: unknown) => void}} PendingCall */
  /** @type {Map<number, PendingCall>} */
  const pendingCalls = new Map();
  /** @type {Map<string, Set<(payload: any) => void>>} */
  const listeners = new Map();
  let nextCallId = 1;
  // Characters of argument text per message to the host: each is read in a few milliseconds.
  const argumentPieceChars = 256 * 1024;

  // Lets input events and frames run before the next piece; unlike a timer, never throttled.
  /** @returns {Promise<void>} */
  function nextTask() {
    return new Promise((resolve) => {
      const channel = new MessageChannel();
      channel.port1.onmessage = () => resolve();
      channel.port2.postMessage(null);
    });
  }

  // An answer waiting at the host comes as one response from the host's loopback server, which
  // sends a few ranges ahead of what the page has taken and no more; the page grants the next
  // range each time it has taken one. So no task takes in more than those few ranges.
  const grantBytes = 1024 * 1024;
  // How far ahead of the last grant the server sends (its window); an answer that fits in it,
  // as a short clip does, comes without a grant, so with one request.
  const windowBytes = 4 * 1024 * 1024;

  /** @param {string} url @param {number} offset */
  function grantUpTo(url, offset) {
    // A grant fails only when the server is gone, and the answer's response fails with it.
    fetch(`${url}/read-to/${offset}`, { method: 'POST' }).catch(() => {});
  }

  // An answer of `size` bytes waits at `url`; each range is handed to `takeRange` in order, in a
  // task of its own, each a whole number of 4-byte words except perhaps the last. Aborting
  // `signal` ends the fetch: it then rejects.
  /**
   * @param {string} url
   * @param {number} size
   * @param {(range: Uint8Array, byteOffset: number) => void} takeRange
   * @param {AbortSignal} [signal]
   */
  async function fetchInRanges(url, size, takeRange, signal) {
    let response;
    try {
      response = await fetch(url, { cache: 'no-store', signal });
    } catch {
      throw "the host's answer could not be fetched";
    }
    if (!response.ok || !response.body) throw `the host's answer could not be fetched (status ${response.status})`;
    const reader = response.body.getReader();
    let taken = 0;
    let granted = 0;
    let carried = new Uint8Array(0);
    for (;;) {
      // A response cut short ends here, and is found incomplete below.
      const chunk = await reader.read().catch(() => ({ done: true, value: undefined }));
      if (chunk.done || !chunk.value) break;
      const range = joined(carried, chunk.value);
      const whole = range.length - (range.length % 4);
      carried = range.slice(whole);
      if (whole > 0) takeRange(range.subarray(0, whole), taken);
      taken += whole;
      if (taken - granted >= grantBytes && granted + windowBytes < size) {
        granted = taken;
        grantUpTo(url, granted);
      }
      await nextTask();
    }
    if (carried.length > 0) takeRange(carried, taken);
    if (taken + carried.length !== size) throw `the host's answer arrived incomplete: ${taken + carried.length} of ${size} bytes`;
  }

  /** @param {Uint8Array} head @param {Uint8Array} tail */
  function joined(head, tail) {
    if (head.length === 0) return tail;
    const both = new Uint8Array(head.length + tail.length);
    both.set(head);
    both.set(tail, head.length);
    return both;
  }

  /** @param {string} url @param {number} size */
  async function fetchBytes(url, size) {
    const bytes = new Uint8Array(size);
    await fetchInRanges(url, size, (range, start) => bytes.set(range, start));
    return bytes;
  }

  // Text waits as UTF-8; decoded range by range, a byte-order mark kept.
  /** @param {string} url @param {number} size */
  async function fetchText(url, size) {
    const decoder = new TextDecoder('utf-8', { ignoreBOM: true });
    let text = '';
    await fetchInRanges(url, size, (range) => { text += decoder.decode(range, { stream: true }); });
    return text + decoder.decode();
  }

  // Decoded audio waits at the host until it is read to its end or released; `clip` lays it out.
  /**
   * @param {HostBridgeObject} bridge
   * @param {string} url
   * @param {number} size
   * @param {HostClipLayout} clip
   */
  function decodedClip(bridge, url, size, clip) {
    const reading = new AbortController();
    /** @type {HostDecodedClip} */
    const decoded = {
      channels: clip.channels,
      frames: clip.frames,
      sampleRate: clip.sampleRate,
      summaryBlock: clip.summaryBlock,
      summaryBlocks: clip.summaryBlocks,
      loudness: clip.loudness,
      read: (takeRange) => fetchInRanges(url, size, takeRange, reading.signal),
      release: () => new Promise((resolve) => {
        reading.abort();
        bridge.releaseAnswer(url, () => resolve());
      }),
    };
    return Object.freeze(decoded);
  }

  /** @param {number} callId @param {(call: PendingCall) => void} settleWith */
  function settle(callId, settleWith) {
    const call = pendingCalls.get(callId);
    if (!call) return;
    pendingCalls.delete(callId);
    settleWith(call);
  }

  /** @type {Promise<HostBridgeObject>} */
  const bridgeReady = new Promise((resolve) => {
    new QWebChannel(qt.webChannelTransport, (channel) => {
      const bridge = channel.objects.host;
      bridge.answered.connect((callId, value) => settle(callId, (call) => call.resolve(value)));
      bridge.answeredBytes.connect((callId, url, size) => settle(callId, (call) => fetchBytes(url, size).then(call.resolve, call.reject)));
      bridge.answeredText.connect((callId, url, size) => settle(callId, (call) => fetchText(url, size).then(call.resolve, call.reject)));
      bridge.answeredTextFile.connect((callId, path, url, size) => settle(callId, (call) => fetchText(url, size).then((text) => call.resolve({ path, text }), call.reject)));
      bridge.answeredAudio.connect((callId, url, size, clip) => settle(callId, (call) => call.resolve(decodedClip(bridge, url, size, clip))));
      bridge.failed.connect((callId, error) => settle(callId, (call) => call.reject(error)));
      bridge.hostEvent.connect((name, payload) => {
        for (const handler of [...(listeners.get(name) || [])]) handler(payload);
      });
      resolve(bridge);
    });
  });

  // The arguments as JSON text; throws the reason when they cannot be sent.
  /** @param {string} command @param {unknown} args */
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

  /** @param {HostBridgeObject} bridge @param {number} callId @param {string} command @param {string} text */
  async function send(bridge, callId, command, text) {
    let start = 0;
    for (; text.length - start > argumentPieceChars; start += argumentPieceChars) {
      bridge.addArgumentPiece(callId, text.slice(start, start + argumentPieceChars));
      await nextTask();
    }
    bridge.call(callId, command, text.slice(start));
  }

  /** @param {unknown} command @param {unknown} args */
  function invoke(command, args = {}) {
    return new Promise((resolve, reject) => {
      if (typeof command !== 'string') throw `the host command's name must be a string, not ${typeof command}`;
      const text = argumentsText(command, args);
      const callId = nextCallId++;
      pendingCalls.set(callId, { resolve, reject });
      bridgeReady.then((bridge) => send(bridge, callId, command, text));
    });
  }

  // Sent to the host's loopback server as one request: the browser moves the bytes off the page's
  // thread. Posted without a content type, so no preflight request precedes it.
  /** @param {Blob} body */
  async function upload(body) {
    const bridge = await bridgeReady;
    const url = await new Promise((resolve) => bridge.openUpload(resolve));
    let response;
    try {
      response = await fetch(url, { method: 'POST', body, cache: 'no-store' });
    } catch {
      throw 'the upload could not reach the host';
    }
    if (response.status !== 204) throw `the host refused the upload (status ${response.status})`;
    return url;
  }

  /** @param {string} event @param {(payload: any) => void} handler */
  async function listen(event, handler) {
    await bridgeReady;
    const handlers = listeners.get(event) ?? new Set();
    listeners.set(event, handlers);
    // A handler of its own, so the same function subscribed twice is also ended one at a time.
    /** @param {unknown} payload */
    const subscription = (payload) => handler(payload);
    handlers.add(subscription);
    return () => {
      handlers.delete(subscription);
    };
  }

  /** @type {HostCallingObject} */
  const callingObject = Object.freeze({ invoke, upload, listen });
  Object.defineProperty(window, 'host', { value: callingObject, enumerable: true });
})();
