// The page's calling object, `host`, injected before any page script runs:
//   host.invoke(command, args) -> Promise of the command's answer; rejects with its error text.
//   host.listen(event, handler) -> Promise that resolves, once the subscription is in place, with
//                                  a function that ends it; handler(payload) runs for every such
//                                  host event until then.
// Calls made before the web channel is up wait for it; none is lost.
(function installHost() {
  'use strict';

  const pendingCalls = new Map();
  const listeners = new Map();
  let nextCallId = 1;

  // A byte answer waits at a single-use address of the application's scheme; fetched as binary.
  function fetchBytes(url) {
    return new Promise((resolve, reject) => {
      const request = new XMLHttpRequest();
      request.open('GET', url);
      request.responseType = 'arraybuffer';
      request.onload = () => (request.status === 200
        ? resolve(new Uint8Array(request.response))
        : reject(`the host's answer could not be fetched (status ${request.status})`));
      request.onerror = () => reject("the host's answer could not be fetched");
      request.send();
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
      bridge.answeredBytes.connect((callId, url) => settle(callId, (call) => fetchBytes(url).then(call.resolve, call.reject)));
      bridge.failed.connect((callId, error) => settle(callId, (call) => call.reject(error)));
      bridge.hostEvent.connect((name, payload) => {
        for (const handler of [...(listeners.get(name) || [])]) handler(payload);
      });
      resolve(bridge);
    });
  });

  function invoke(command, args = {}) {
    return new Promise((resolve, reject) => {
      const callId = nextCallId++;
      pendingCalls.set(callId, { resolve, reject });
      bridgeReady.then((bridge) => bridge.call(callId, String(command), args));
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
