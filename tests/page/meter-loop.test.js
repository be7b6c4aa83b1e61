import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { addCards, cardState } from './card-fixture.js';
import { launchBrowser, openPage } from './harness.js';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

/**
 * A page with the cards of `slotIds` and `window.addStubSlot(fields)`, which appends a stand-in
 * slot to the board's list: idle, no clip, reporting the reduction in its `reduction` field.
 */
async function boardPage(...slotIds) {
  const { page } = await openPage(browser, { pagePath: '/blank.html' });
  await addCards(page, ...slotIds);
  await page.evaluate(async () => {
    const { slots } = await import('/engine/slots.js');
    window.addStubSlot = (fields = {}) => {
      const slot = {
        id: slots.length, activeSource: null, buffer: null, startTime: 0, startOffset: 0,
        regionStart: null, regionEnd: null, isDraggingSeek: false, reduction: 0,
        context: { currentTime: 0 }, settings: { eqEnabled: false, compressorEnabled: false },
        getReduction() { return this.reduction; },
        ...fields,
      };
      slots.push(slot);
      return slot;
    };
  });
  return page;
}

describe('playback progress', () => {
  const tenSeconds = { buffer: { duration: 10 }, startTime: 100, regionStart: null, regionEnd: null };
  const region = { regionStart: 2, regionEnd: 6 };
  const cases = [
    { fact: 'idle', slot: { ...tenSeconds, activeSource: null }, now: 103, expect: null },
    { fact: 'no clip', slot: { ...tenSeconds, buffer: null, activeSource: { loop: false } }, now: 103, expect: null },
    { fact: 'clip time from the start', slot: { ...tenSeconds, activeSource: { loop: false }, startOffset: 0 }, now: 103, expect: { length: 10, shown: 3 } },
    { fact: 'after a seek, the offset plus the time since', slot: { ...tenSeconds, activeSource: { loop: false }, startOffset: 4 }, now: 101.5, expect: { length: 10, shown: 5.5 } },
    { fact: 'held at the clip end until the end notice', slot: { ...tenSeconds, activeSource: { loop: false }, startOffset: 0 }, now: 112, expect: { length: 10, shown: 10 } },
    { fact: 'looping wraps at the clip end', slot: { ...tenSeconds, activeSource: { loop: true }, startOffset: 8 }, now: 105, expect: { length: 10, shown: 3 } },
    {
      fact: 'a looping start keeps wrapping after the setting is switched off',
      slot: { ...tenSeconds, activeSource: { loop: true }, settings: { loop: false }, startOffset: 0 }, now: 112, expect: { length: 10, shown: 2 },
    },
    {
      fact: 'a start without loop stays held after the setting is switched on',
      slot: { ...tenSeconds, activeSource: { loop: false }, settings: { loop: true }, startOffset: 0 }, now: 112, expect: { length: 10, shown: 10 },
    },
    { fact: 'a region counts from its start', slot: { ...tenSeconds, ...region, activeSource: { loop: false }, startOffset: 2 }, now: 101, expect: { length: 4, shown: 1 } },
    { fact: 'a region after a seek', slot: { ...tenSeconds, ...region, activeSource: { loop: false }, startOffset: 3.5 }, now: 100.5, expect: { length: 4, shown: 2 } },
    { fact: 'a region is held at its length', slot: { ...tenSeconds, ...region, activeSource: { loop: false }, startOffset: 2 }, now: 110, expect: { length: 4, shown: 4 } },
    { fact: 'a looping region is held too', slot: { ...tenSeconds, ...region, activeSource: { loop: true }, startOffset: 2 }, now: 110, expect: { length: 4, shown: 4 } },
    {
      fact: 'a region without an end counts as none',
      slot: { ...tenSeconds, regionStart: 2, activeSource: { loop: false }, startOffset: 0 }, now: 103, expect: { length: 10, shown: 3 },
    },
  ];
  test('follows the clock under the loop and region rules', async () => {
    const { page } = await openPage(browser, { pagePath: '/blank.html' });
    const results = await page.evaluate(async (all) => {
      const { playbackProgress } = await import('/engine/meter-loop.js');
      return all.map(({ slot, now }) => playbackProgress(slot, now));
    }, cases);
    cases.forEach(({ fact, expect }, i) => assert.deepEqual(results[i], expect, fact));
    await page.close();
  });
});

describe('gain-reduction meter', () => {
  test('fills linearly in dB up to -30 dB', async () => {
    const cases = [[0, 0], [-3, 10], [-6, 20], [-15, 50], [-30, 100], [-45, 100]];
    const { page } = await openPage(browser, { pagePath: '/blank.html' });
    const percents = await page.evaluate(async (all) => {
      const { meterPercent } = await import('/engine/meter-loop.js');
      return all.map(([reduction]) => meterPercent(reduction));
    }, cases);
    assert.deepEqual(percents, cases.map(([, percent]) => percent));
    await page.close();
  });

  test("one update writes every slot's meter and label, and mirrors only the dialog's slot in the dialog", async () => {
    const reductions = [
      { reduction: -0.04, label: '-0.0 dB' },
      { reduction: -0.05, label: '-0.1 dB' },
      { reduction: -6, label: '-6.0 dB', width: '20%' },
      { reduction: -15, label: '-15.0 dB', width: '50%' },
      { reduction: -45, label: '-45.0 dB', width: '100%' },
    ];
    const page = await boardPage(0, 1, 2, 3, 4, 5);
    const dialog = await page.evaluate(async (all) => {
      const { SoundSlot } = await import('/engine/sound-slot.js');
      const { slots, setCurrentSlotId } = await import('/engine/slots.js');
      const { updateMeters } = await import('/engine/meter-loop.js');
      for (const { reduction } of all) addStubSlot({ reduction, settings: { compressorEnabled: true } });
      slots.push(new SoundSlot(slots.length));
      for (const id of ['val-reduction', 'modal-reduction-bar']) {
        document.body.append(Object.assign(document.createElement('div'), { id }));
      }
      setCurrentSlotId(3);
      updateMeters();
      return { value: document.getElementById('val-reduction').textContent, bar: document.getElementById('modal-reduction-bar').style.width };
    }, reductions);
    for (const [id, { label, width }] of reductions.entries()) {
      const card = await cardState(page, id);
      assert.equal(card.reductionLabel, label);
      if (width) assert.equal(card.meterWidth, width);
    }
    const compressorOff = await cardState(page, 5);
    assert.deepEqual([compressorOff.reductionLabel, compressorOff.meterWidth], ['0.0 dB', '0%']);
    assert.deepEqual(dialog, { value: '-15.0', bar: '50%' });
    await page.close();
  });
});

describe('progress on the cards', () => {
  test("moves a playing slot's slider and elapsed label, but not while the user drags or the slot is idle", async () => {
    const page = await boardPage(0, 1, 2);
    await page.evaluate(async () => {
      const { updateMeters } = await import('/engine/meter-loop.js');
      const playing = {
        activeSource: { loop: false }, buffer: { duration: 10 }, startTime: 1, startOffset: 3.5,
        context: { currentTime: 2 }, reduction: -6, settings: { compressorEnabled: true },
      };
      addStubSlot(playing);
      addStubSlot({ ...playing, isDraggingSeek: true });
      addStubSlot({ reduction: -6 });
      for (const id of [1, 2]) {
        Object.assign(document.getElementById(`slot-seek-${id}`), { max: '8', value: '6' });
        document.getElementById(`slot-time-elapsed-${id}`).textContent = '0:06';
      }
      updateMeters();
    });
    const [playing, dragged, idle] = [await cardState(page, 0), await cardState(page, 1), await cardState(page, 2)];
    assert.deepEqual([playing.seekMax, playing.seekValue, playing.elapsed], [10, 4.5, '0:04']);
    for (const untouched of [dragged, idle]) {
      assert.deepEqual([untouched.seekMax, untouched.seekValue, untouched.elapsed], [8, 6, '0:06']);
      assert.equal(untouched.meterWidth, '20%');
    }
    await page.close();
  });
});

describe("the dialog's live graphs", () => {
  const cases = [
    { fact: 'no dialog open', modalOpen: false, dialogSlot: 0, eq: true, compressor: true, draws: { eq: 0, compressor: 0 } },
    { fact: 'dialog open, both blocks on', modalOpen: true, dialogSlot: 0, eq: true, compressor: true, draws: { eq: 1, compressor: 1 } },
    { fact: 'dialog open, equalizer only', modalOpen: true, dialogSlot: 0, eq: true, compressor: false, draws: { eq: 1, compressor: 0 } },
    { fact: 'dialog open, compressor only', modalOpen: true, dialogSlot: 0, eq: false, compressor: true, draws: { eq: 0, compressor: 1 } },
    { fact: 'never opened', modalOpen: true, dialogSlot: null, eq: true, compressor: true, draws: { eq: 0, compressor: 0 } },
    { fact: 'no such slot', modalOpen: true, dialogSlot: 7, eq: true, compressor: true, draws: { eq: 0, compressor: 0 } },
  ];
  test('are redrawn only while a dialog is open, for the blocks that are on', async () => {
    const page = await boardPage();
    const draws = await page.evaluate(async (all) => {
      const { setCurrentSlotId } = await import('/engine/slots.js');
      const { dialogHooks } = await import('/engine/dialog-hooks.js');
      const { updateMeters } = await import('/engine/meter-loop.js');
      const slot = addStubSlot();
      let counts;
      dialogHooks.drawEqCurve = () => { counts.eq += 1; };
      dialogHooks.drawCompressionCurve = () => { counts.compressor += 1; };
      return all.map(({ modalOpen, dialogSlot, eq, compressor }) => {
        counts = { eq: 0, compressor: 0 };
        document.body.classList.toggle('modal-open', modalOpen);
        setCurrentSlotId(dialogSlot);
        slot.settings = { eqEnabled: eq, compressorEnabled: compressor };
        updateMeters();
        return counts;
      });
    }, cases);
    cases.forEach(({ fact, draws: expected }, i) => assert.deepEqual(draws[i], expected, fact));
    await page.close();
  });
});

describe('the loop', () => {
  test('updates at once when started and again on every display frame', async () => {
    const page = await boardPage(0);
    const labels = await page.evaluate(async () => {
      const { startMeterLoop } = await import('/engine/meter-loop.js');
      const slot = addStubSlot({ reduction: -3 });
      const label = document.getElementById('slot-gr-val-0');
      const nextFrame = () => new Promise((resolve) => requestAnimationFrame(resolve));
      startMeterLoop();
      const atStart = label.textContent;
      slot.reduction = -9;
      await nextFrame();
      await nextFrame();
      const later = label.textContent;
      slot.reduction = -12;
      await nextFrame();
      await nextFrame();
      return [atStart, later, label.textContent];
    });
    assert.deepEqual(labels, ['-3.0 dB', '-9.0 dB', '-12.0 dB']);
    await page.close();
  });

  test('keeps running after an update that failed', async () => {
    const page = await boardPage(0);
    const label = await page.evaluate(async () => {
      const { startMeterLoop } = await import('/engine/meter-loop.js');
      const slot = addStubSlot({ reduction: -3 });
      const nextFrame = () => new Promise((resolve) => requestAnimationFrame(resolve));
      slot.getReduction = () => { throw new Error('meter read failed'); };
      try { startMeterLoop(); } catch { /* the first update fails on purpose */ }
      slot.getReduction = () => -6;
      await nextFrame();
      await nextFrame();
      return document.getElementById('slot-gr-val-0').textContent;
    });
    assert.equal(label, '-6.0 dB');
    await page.close();
  });
});
