import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { FakeHost, decodedSine, launchBrowser, noticeTexts, openPage } from './harness.js';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

/** What the page told the host through `tell_remote`, all calls together. */
function told(host) {
  const calls = host.callsOf('tell_remote').map((call) => call.args);
  return { answers: calls.flatMap((args) => args.answers), states: calls.flatMap((args) => args.states) };
}

/**
 * The main page with two-second clips in slots 1 and 2 (as the cards number them), slot 2 bound
 * to Q; slots 3 to 8 are empty.
 */
async function openLoadedBoard() {
  const host = new FakeHost({
    get_audio_duration: () => 2,
    decode_audio_file: ({ sampleRate }) => decodedSine({ seconds: 2, sampleRate }),
  });
  const { page } = await openPage(browser, { host });
  await page.evaluate(async () => {
    const { mainPage } = await import('/main.js');
    await mainPage.remoteListened;
    window.board = mainPage.soundboard;
    await Promise.all([board.slots[0].loadFile('/clips/one.wav'), board.slots[1].loadFile('/clips/two.wav')]);
    board.slots[1].setKey('KeyQ');
  });
  return { page, host };
}

/** Waits until `done()` holds: the page's calls reach the fake host a little later. */
async function waitUntil(done, what) {
  const deadline = Date.now() + 5000;
  while (!done()) {
    if (Date.now() > deadline) throw new Error(`waited in vain for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 10));
  }
}

/** Sends the requests as the host does, in one event, and waits for every answer. */
async function request(page, host, requests) {
  const before = told(host).answers.length;
  await host.emit('remote-requests', { requests });
  await waitUntil(() => told(host).answers.length >= before + requests.length, 'every answer');
  return told(host).answers.slice(before);
}

const board = (page) => page.evaluate(() => board.slots.map((slot) => ({
  playing: slot.activeSource !== null, volume: slot.settings.volume, loop: slot.settings.loop,
})));

const ask = (action, { slot = null, key = null, value = null } = {}) => ({ id: 0, action, slot, key, value });

describe('remote requests act on the board as its keys do', () => {
  /** One board serves the table, the listing and the flood. */
  let opened;
  before(async () => { opened = await openLoadedBoard(); });
  after(async () => { await opened?.page.close(); });

  const cases = [
    { name: 'play slot 2', requests: [ask('play', { slot: 2 })], replies: ['ok'], playing: [2] },
    { name: 'play by key code', requests: [ask('play', { key: 'KeyQ' })], replies: ['ok'], playing: [2] },
    { name: 'a key as pressed', requests: [ask('key', { key: 'KeyQ' })], replies: ['ok'], playing: [2] },
    { name: 'solo: starting slot 1 stops slot 2', requests: [ask('play', { slot: 2 }), ask('play', { slot: 1 })], replies: ['ok', 'ok'], playing: [1] },
    { name: 'toggle starts, toggle again stops', requests: [ask('toggle', { slot: 1 }), ask('toggle', { slot: 1 })], replies: ['ok', 'ok'], playing: [] },
    { name: 'stop a playing slot', requests: [ask('play', { slot: 1 }), ask('stop', { slot: 1 })], replies: ['ok', 'ok'], playing: [] },
    { name: 'stop all', requests: [ask('play', { slot: 1 }), ask('stop-all')], replies: ['ok', 'ok'], playing: [] },
    { name: 'Escape as a key stops all', requests: [ask('play', { slot: 2 }), ask('key', { key: 'Escape' })], replies: ['ok', 'ok'], playing: [] },
    { name: 'an empty slot refuses and the playing one goes on', requests: [ask('play', { slot: 2 }), ask('play', { slot: 3 })],
      replies: ['ok', 'slot 3 has no clip'], playing: [2] },
    { name: 'a slot beyond the board', requests: [ask('play', { slot: 9 })], replies: ['there is no slot 9: the board has 8 slots'], playing: [] },
    { name: 'an unbound key', requests: [ask('key', { key: 'KeyZ' })], replies: ['no slot has the key KeyZ'], playing: [] },
    { name: 'a slot by an unbound key', requests: [ask('stop', { key: 'KeyZ' })], replies: ['no slot has the key KeyZ'], playing: [] },
    { name: 'volume in dB', requests: [ask('volume', { slot: 1, value: -6 })], replies: ['ok'], playing: [], volume: [1, 10 ** (-6 / 20)] },
    { name: 'volume above the fader is unity', requests: [ask('volume', { slot: 1, value: 12 })], replies: ['ok'], playing: [], volume: [1, 1] },
    { name: 'volume below the fader is silence', requests: [ask('volume', { slot: 1, value: -1000 })], replies: ['ok'], playing: [], volume: [1, 0] },
    { name: 'loop on', requests: [ask('loop', { slot: 2, value: 1 })], replies: ['ok'], playing: [], loop: [2, true] },
  ];

  test('each request of the table, its answer and what the board does', async () => {
    const { page, host } = opened;
    for (const { name, requests, replies, playing, volume, loop } of cases) {
      await page.evaluate(() => {
        board.stopAll();
        for (const slot of board.slots) slot.updateSettings({ volume: 1, loop: false });
      });
      const numbered = requests.map((one, index) => ({ ...one, id: index + 1 }));
      const answers = await request(page, host, numbered);
      assert.deepEqual(answers, numbered.map(({ id }, index) => ({ id, text: replies[index], slots: null })), name);
      const slots = await board(page);
      assert.deepEqual(slots.flatMap((slot, index) => (slot.playing ? [index + 1] : [])), playing, `${name}: the slots that play`);
      if (volume) assert.ok(Math.abs(slots[volume[0] - 1].volume - volume[1]) < 1e-9, `${name}: ${slots[volume[0] - 1].volume}`);
      if (loop) assert.equal(slots[loop[0] - 1].loop, loop[1], name);
    }
  });

  test('the slots are listed with their file, key, state and times', async () => {
    const { page, host } = opened;
    await page.evaluate(() => {
      board.stopAll();
      board.slots[1].play();
    });
    const [answer] = await request(page, host, [{ ...ask('slots'), id: 7 }]);
    assert.equal(answer.slots.length, 8);
    const [first, second, third] = answer.slots;
    assert.deepEqual(first, { number: 1, file: 'one.wav', key: '', state: 'stopped', elapsed: 0, total: 2 });
    assert.deepEqual({ ...second, elapsed: 0 }, { number: 2, file: 'two.wav', key: 'KeyQ', state: 'playing', elapsed: 0, total: 2 });
    assert.ok(second.elapsed >= 0 && second.elapsed < 2, `elapsed ${second.elapsed}`);
    assert.deepEqual(third, { number: 3, file: '', key: '', state: 'empty', elapsed: 0, total: 0 });
  });

  test('a flood is applied whole, in arrival order, and answered in that order', async () => {
    const { page, host } = opened;
    const flood = Array.from({ length: 3000 }, (_, index) => ({ ...ask('volume', { slot: 1, value: -index / 100 }), id: index + 1 }));
    const answers = await request(page, host, flood);
    assert.deepEqual(answers.map(({ id }) => id), flood.map(({ id }) => id));
    const [{ volume }] = await board(page);
    assert.ok(Math.abs(volume - 10 ** (-29.99 / 20)) < 1e-9, `the last request wins: ${volume}`);
  });
});

describe('followers and the listener', () => {
  let opened;
  before(async () => { opened = await openLoadedBoard(); });
  after(async () => { await opened?.page.close(); });

  test('while followed, each slot that starts, stops or fails is told once per change', async () => {
    const { page, host } = opened;
    await page.evaluate(() => board.slots[0].play());
    assert.deepEqual(told(host).states, [], 'nothing is told while nobody follows');
    await host.emit('remote-status', { listening: '127.0.0.1:53100 (UDP)', failure: null, followed: true });
    await page.evaluate(() => {
      board.slots[1].play();
      board.stopAll();
    });
    await waitUntil(() => told(host).states.length >= 3, 'the state changes');
    // Solo stops slot 1 while slot 2 announces its start.
    assert.deepEqual(told(host).states, [
      { number: 1, state: 'stopped' }, { number: 2, state: 'playing' }, { number: 2, state: 'stopped' },
    ]);
  });

  test('a listener that cannot listen is a notice, not a failed start', async () => {
    const { page, host } = opened;
    const failure = 'cannot listen for OSC on 127.0.0.1:53100 (UDP): The bound address is already in use';
    await host.emit('remote-status', { listening: null, failure, followed: false });
    assert.deepEqual(await noticeTexts(page), [`Remote control is off: it ${failure}.`]);
  });
});
