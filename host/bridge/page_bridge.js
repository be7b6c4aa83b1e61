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
  // sends a few MB ahead of what the page has taken in and no more; the page grants it more each
  // time it has taken in this much.
  const grantBytes = 1024 * 1024;
  // How far ahead of the last grant the server sends (its window); an answer that fits in it,
  // as a short clip does, comes without a grant, so with one request.
  const windowBytes = 4 * 1024 * 1024;
  // The web engine takes in a response in pieces of up to 2 MB, each into memory new to the
  // process: up to 20 ms of a slow machine's thread for one piece, and garbage whose collection
  // takes more. A worker takes them in and hands the page ranges of at most this size, each in a
  // task of its own: copied into a new clip, whose memory is just as new, in half a millisecond.
  const rangeBytes = 128 * 1024;
  // Ranges of one answer on their way to the page at once; the worker reads no further meanwhile.
  const rangesLent = 8;

  /**
   * The worker that reads answers; its text is the worker's script, so it uses nothing from here
   * but its arguments. Asked {read: {id, url, size}}, it posts each range of that answer in order,
   * {id, range, length, offset}: `length` bytes at the start of `range`, an ArrayBuffer the page
   * posts back once it has taken them ({returned: id, range}); then {id, done: true}, or
   * {id, error} with a text. {abort: id} stops a read: nothing more comes of it.
   * @param {number} rangeBytes
   * @param {number} rangesLent
   * @param {number} grantBytes
   * @param {number} windowBytes
   */
  function answerReader(rangeBytes, rangesLent, grantBytes, windowBytes) {
    /** @typedef {{stop: AbortController, lent: number, waiting: ((range: ArrayBuffer | null) => void) | null}} Reading */
    /** @type {Map<number, Reading>} */
    const readings = new Map();
    // Ranges back from the page, kept for the next reads, so the worker seldom takes new memory.
    /** @type {ArrayBuffer[]} */
    const spare = [];
    const sparesKept = 4 * rangesLent;

    // An empty range for the read once fewer than `rangesLent` of its ranges are away; null once
    // the read is stopped.
    /** @param {Reading} reading @returns {Promise<ArrayBuffer | null>} */
    function emptyRange(reading) {
      if (reading.stop.signal.aborted) return Promise.resolve(null);
      if (reading.lent === rangesLent) return new Promise((resolve) => { reading.waiting = resolve; });
      reading.lent += 1;
      return Promise.resolve(spare.pop() ?? new ArrayBuffer(rangeBytes));
    }

    /** @param {Reading | undefined} reading @param {ArrayBuffer} range */
    function takeBack(reading, range) {
      if (reading?.waiting) {
        const waiting = reading.waiting;
        reading.waiting = null;
        waiting(range);
        return;
      }
      if (reading) reading.lent -= 1;
      if (spare.length < sparesKept) spare.push(range);
    }

    /** @param {string} url @param {number} offset */
    function grantUpTo(url, offset) {
      // A grant fails only when the server is gone, and the answer's response fails with it.
      fetch(`${url}/read-to/${offset}`, { method: 'POST' }).catch(() => {});
    }

    /** @param {number} id @param {string} url @param {number} size @param {Reading} reading */
    async function read(id, url, size, reading) {
      let response;
      try {
        response = await fetch(url, { cache: 'no-store', signal: reading.stop.signal });
      } catch {
        throw "the host's answer could not be fetched";
      }
      if (!response.ok || !response.body) throw `the host's answer could not be fetched (status ${response.status})`;
      const reader = response.body.getReader();
      let received = 0;
      let granted = 0;
      let handed = 0;
      /** @type {ArrayBuffer | null} */
      let range = null;
      let filled = 0;
      /** @param {ArrayBuffer} full */
      const hand = (full) => {
        self.postMessage({ id, range: full, length: filled, offset: handed }, { transfer: [full] });
        handed += filled;
        filled = 0;
      };
      for (;;) {
        // A response cut short ends here, and is found incomplete below.
        const chunk = await reader.read().catch(() => ({ done: true, value: undefined }));
        if (chunk.done || !chunk.value) break;
        received += chunk.value.length;
        if (received - granted >= grantBytes && granted + windowBytes < size) {
          granted = received;
          grantUpTo(url, granted);
        }
        for (let at = 0; at < chunk.value.length;) {
          range ??= await emptyRange(reading);
          if (!range) return;
          const length = Math.min(chunk.value.length - at, range.byteLength - filled);
          new Uint8Array(range, filled, length).set(chunk.value.subarray(at, at + length));
          filled += length;
          at += length;
          if (filled === range.byteLength) {
            hand(range);
            range = null;
          }
        }
      }
      if (range && filled > 0 && !reading.stop.signal.aborted) hand(range);
      else if (range) takeBack(reading, range);
      if (handed !== size) throw `the host's answer arrived incomplete: ${handed} of ${size} bytes`;
    }

    self.onmessage = ({ data }) => {
      if (data.read) {
        const { id, url, size } = data.read;
        /** @type {Reading} */
        const reading = { stop: new AbortController(), lent: 0, waiting: null };
        readings.set(id, reading);
        const tell = (/** @type {{done: true} | {error: string}} */ end) => {
          if (!reading.stop.signal.aborted) self.postMessage({ id, ...end });
        };
        read(id, url, size, reading).then(
          () => tell({ done: true }),
          (error) => tell({ error: typeof error === 'string' ? error : String(error) }),
        ).finally(() => readings.delete(id));
      } else if (data.returned) {
        takeBack(readings.get(data.returned), data.range);
      } else if (data.abort) {
        const reading = readings.get(data.abort);
        reading?.stop.abort();
        reading?.waiting?.(null);
      }
    };
  }

  /**
   * A read under way: where its ranges go, how it settles, and how many bytes were taken.
   * @typedef {{takeRange: (range: Uint8Array, byteOffset: number) => void, resolve: () => void, reject: (reason: unknown) => void, taken: number}} PageReading
   */
  /** @type {Map<number, PageReading>} */
  const readings = new Map();
  let nextReadingId = 1;
  /** @type {Worker | null} */
  let reader = null;

  /** The answer reader, started for the first answer to read. */
  function answerReaderWorker() {
    if (reader) return reader;
    const script = `(${answerReader})(${rangeBytes}, ${rangesLent}, ${grantBytes}, ${windowBytes});`;
    const worker = new Worker(URL.createObjectURL(new Blob([script], { type: 'text/javascript' })));
    worker.onmessage = ({ data }) => takeFromReader(worker, data);
    reader = worker;
    return worker;
  }

  // A range goes to its read's `takeRange`, then back to the worker whatever `takeRange` did; the
  // end of a read settles it.
  /**
   * @param {Worker} worker
   * @param {{id: number, range?: ArrayBuffer, length: number, offset: number, done?: boolean, error?: string}} message
   */
  function takeFromReader(worker, { id, range, length, offset, done, error }) {
    const reading = readings.get(id);
    if (range) {
      try {
        if (reading) reading.taken += length;
        reading?.takeRange(new Uint8Array(range, 0, length), offset);
      } catch (thrown) {
        stopReading(id, thrown);
      } finally {
        worker.postMessage({ returned: id, range }, [range]);
      }
      return;
    }
    if (!reading) return;
    readings.delete(id);
    if (done) reading.resolve();
    else reading.reject(error);
  }

  /** @param {number} id @param {unknown} reason */
  function stopReading(id, reason) {
    const reading = readings.get(id);
    if (!reading) return;
    readings.delete(id);
    answerReaderWorker().postMessage({ abort: id });
    reading.reject(reason);
  }

  // An answer of `size` bytes waits at `url`; each range is handed to `takeRange` in order, in a
  // task of its own, each a whole number of 4-byte words except perhaps the last. A range is
  // lent for the call alone: whatever is kept of it must be copied. Aborting `signal` ends the
  // read: it then rejects.
  /**
   * @param {string} url
   * @param {number} size
   * @param {(range: Uint8Array, byteOffset: number) => void} takeRange
   * @param {AbortSignal} [signal]
   * @returns {Promise<void>}
   */
  function fetchInRanges(url, size, takeRange, signal) {
    return new Promise((resolve, reject) => {
      if (signal?.aborted) throw "the host's answer could not be fetched";
      const id = nextReadingId++;
      readings.set(id, { takeRange, resolve, reject, taken: 0 });
      signal?.addEventListener('abort', () => {
        stopReading(id, `the host's answer arrived incomplete: ${readings.get(id)?.taken} of ${size} bytes`);
      }, { once: true });
      answerReaderWorker().postMessage({ read: { id, url, size } });
    });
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
