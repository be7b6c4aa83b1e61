import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { launchBrowser, openPage } from './harness.js';
import { installSlotFixtures } from './slot-fixture.js';

let browser;
let page;
before(async () => {
  browser = await launchBrowser();
  ({ page } = await openPage(browser, { pagePath: '/blank.html' }));
  await installSlotFixtures(page);
  await page.evaluate(async () => {
    const { Soundboard } = await import('/engine/soundboard.js');
    /** A board of `count` slots on an offline context, each holding a one-second clip. */
    window.boardOf = (count) => {
      const context = new OfflineAudioContext(1, 8000, 8000);
      const board = new Soundboard(null, context);
      for (let id = 0; id < count; id++) {
        const slot = board.addSlot();
        slot.finishLoad(slot.beginLoad('clip.wav'), context.createBuffer(1, 8000, 8000));
      }
      return board;
    };
  });
});
after(async () => { await browser?.close(); });

describe('the soundboard', () => {
  test('appends slots with their position as id and announces each one', async () => {
    const added = await page.evaluate(async () => {
      const { Soundboard } = await import('/engine/soundboard.js');
      const board = new Soundboard(null, new OfflineAudioContext(1, 128, 8000));
      const heard = [];
      board.events.on('slot-added', (slot) => heard.push([slot.id, board.slots.length]));
      const answered = [board.addSlot(), board.addSlot(), board.addSlot()].map((slot) => slot === board.slots[slot.id]);
      return { heard, answered };
    });
    assert.deepEqual(added, { heard: [[0, 1], [1, 2], [2, 3]], answered: [true, true, true] });
  });

  const keyCases = [
    { fact: 'a free key', keys: [null, 'KeyA', null], code: 'KeyB', starts: null, holderFor: [null, null, null] },
    { fact: 'a key held once', keys: [null, 'KeyA', null], code: 'KeyA', starts: 1, holderFor: [1, null, 1] },
    // A project can hold the same key twice: the first slot wins.
    { fact: 'a key held twice', keys: ['KeyA', null, 'KeyA'], code: 'KeyA', starts: 0, holderFor: [2, 0, 0] },
    { fact: 'a key bound and unbound again', keys: ['KeyA', null, null], unbind: 0, code: 'KeyA', starts: null, holderFor: [null, null, null] },
  ];
  for (const { fact, keys, unbind, code, starts, holderFor } of keyCases) {
    test(`${fact}: the slot it starts and the holder that refuses it to each slot`, async () => {
      const seen = await page.evaluate(async (setup) => {
        const { keyHolder } = await import('/engine/soundboard.js');
        const board = boardOf(setup.keys.length);
        setup.keys.forEach((key, id) => board.slots[id].setKey(key));
        if (setup.unbind !== undefined) board.slots[setup.unbind].setKey(null);
        return {
          starts: board.slotWithKey(setup.code)?.id ?? null,
          holderFor: board.slots.map((slot) => keyHolder(board.slots, slot, setup.code)?.id ?? null),
        };
      }, { keys, unbind, code });
      assert.deepEqual(seen, { starts, holderFor });
    });
  }

  // Slot `playing` starts before the steps; `heard` is what each slot announces during them.
  const playCases = [
    { fact: 'a start cuts the slot that sounds', playing: 0, steps: [['play', 2]], heard: [['stopped'], [], ['started']], sounding: [2] },
    { fact: 'a restart cuts no other slot', playing: 1, steps: [['play', 1]], heard: [[], ['started'], []], sounding: [1] },
    { fact: 'a slot that ended is not cut again', playing: 0, steps: [['end', 0], ['play', 1]], heard: [['stopped'], ['started'], []], sounding: [1] },
    { fact: 'a slot stopped by hand is not cut again', playing: 0, steps: [['stop', 0], ['play', 1]], heard: [['stopped'], ['started'], []], sounding: [1] },
    { fact: 'stop all cuts every slot, each telling it is idle', playing: 0, steps: [['stopAll']], heard: [['stopped'], ['stopped'], ['stopped']], sounding: [] },
  ];
  for (const { fact, playing, steps, heard, sounding } of playCases) {
    test(`solo and stop all: ${fact}`, async () => {
      const seen = await page.evaluate((first, all) => {
        const board = boardOf(3);
        board.slots[first].play();
        const announced = board.slots.map((slot) => fixtures.announcements(slot));
        for (const [action, id] of all) {
          if (action === 'stopAll') board.stopAll();
          else if (action === 'end') board.slots[id].activeSource.dispatchEvent(new Event('ended'));
          else board.slots[id][action]();
        }
        return {
          heard: announced.map((events) => events.map(([event]) => event)),
          sounding: board.slots.filter((slot) => slot.activeSource !== null).map((slot) => slot.id),
        };
      }, playing, steps);
      assert.deepEqual(seen, { heard, sounding });
    });
  }

  test('tells when adding opens and closes', async () => {
    const seen = await page.evaluate(() => {
      const board = boardOf(0);
      const heard = [];
      board.events.on('adding', () => heard.push(board.addingOpen));
      const before = board.addingOpen;
      board.setAddingOpen(false);
      board.setAddingOpen(true);
      return { before, heard };
    });
    assert.deepEqual(seen, { before: true, heard: [false, true] });
  });
});
