// The emitter holds no page state, so it is checked straight from the module.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { Emitter } from '../../engine/emitter.js';

/** An emitter and a log of what its listeners heard, as [listener, event, payload]. */
function emitterWithLog() {
  const emitter = new Emitter();
  const heard = [];
  const listener = (name, event) => (payload) => heard.push([name, event, payload]);
  return { emitter, heard, listener };
}

describe('the emitter', () => {
  test('tells the listeners of an event only, in the order they subscribed', () => {
    const { emitter, heard, listener } = emitterWithLog();
    emitter.on('started', listener('a', 'started'));
    emitter.on('stopped', listener('b', 'stopped'));
    emitter.on('started', listener('c', 'started'));
    emitter.emit('started', 1);
    assert.deepEqual(heard, [['a', 'started', 1], ['c', 'started', 1]]);
  });

  test('a subscription ends alone when its signal aborts, also the same function subscribed twice', () => {
    const { emitter, heard, listener } = emitterWithLog();
    const same = listener('same', 'key');
    const first = new AbortController();
    emitter.on('key', same, { signal: first.signal });
    emitter.on('key', same);
    first.abort();
    first.abort();
    emitter.emit('key');
    assert.deepEqual(heard, [['same', 'key', undefined]]);
    assert.equal(emitter.listenerCount(), 1);
  });

  test('an event being told reaches the listeners it began with', () => {
    const { emitter, heard, listener } = emitterWithLog();
    const later = new AbortController();
    emitter.on('region', () => {
      later.abort();
      emitter.on('region', listener('added', 'region'));
    });
    emitter.on('region', listener('later', 'region'), { signal: later.signal });
    emitter.emit('region', 'first');
    emitter.emit('region', 'second');
    assert.deepEqual(heard, [['later', 'region', 'first'], ['added', 'region', 'second']]);
  });

  test('a listener leaves when its signal aborts, and is never added with an aborted one', () => {
    const { emitter, heard, listener } = emitterWithLog();
    const lifetime = new AbortController();
    emitter.on('key', listener('living', 'key'), { signal: lifetime.signal });
    emitter.emit('key', 1);
    lifetime.abort();
    emitter.on('key', listener('late', 'key'), { signal: lifetime.signal });
    emitter.emit('key', 2);
    assert.deepEqual([heard, emitter.listenerCount()], [[['living', 'key', 1]], 0]);
  });

  test('clear drops every listener', () => {
    const { emitter, heard, listener } = emitterWithLog();
    emitter.on('a', listener('a', 'a'));
    emitter.on('b', listener('b', 'b'));
    assert.equal(emitter.listenerCount(), 2);
    emitter.clear();
    emitter.emit('a');
    emitter.emit('b');
    assert.deepEqual([heard, emitter.listenerCount()], [[], 0]);
  });
});
