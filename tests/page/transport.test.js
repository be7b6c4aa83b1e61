import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { launchBrowser, openPage } from './harness.js';
import { installSignalHelpers, renderPlayback, valueAt } from './signal-helpers.js';
import { installSlotFixtures } from './slot-fixture.js';

let browser;
let page;
before(async () => {
  browser = await launchBrowser();
  ({ page } = await openPage(browser, { pagePath: '/blank.html' }));
  await installSignalHelpers(page);
});
after(async () => { await browser?.close(); });

/** Opens a fresh page with the signal helpers and the slot fixtures. */
async function pageWithFixtures() {
  const opened = await openPage(browser, { pagePath: '/blank.html' });
  await installSignalHelpers(opened.page);
  await installSlotFixtures(opened.page);
  return opened;
}

function assertValues(playback, expected, tolerance = 0.005) {
  for (const [seconds, value] of expected) {
    const actual = valueAt(playback, seconds);
    assert.ok(Math.abs(actual - value) <= tolerance, `at ${seconds} s: ${actual}, expected ${value}`);
  }
}

const fades = { fadeInEnabled: true, fadeOutEnabled: true, fadeInMs: 100, fadeOutMs: 100 };

describe('fades, read as the gain of a constant clip', () => {
  const cases = [
    {
      fact: '2.0 s clip: in over 0.1 s, full, out over its last 0.1 s',
      clip: { clipSeconds: 2, settings: fades }, seconds: 2.2, actions: [{ at: 0, method: 'play' }],
      expect: [[0, 0], [0.05, 0.5], [0.1, 1], [1, 1], [1.9, 1], [1.95, 0.5], [1.99, 0.1], [2.1, 0]],
    },
    {
      fact: 'region 1.0 to 1.5 s: plays 0.5 s and fades out over its last 0.1 s',
      clip: { clipSeconds: 2, settings: fades, region: [1, 1.5] }, seconds: 0.7, actions: [{ at: 0, method: 'play' }],
      expect: [[0.05, 0.5], [0.1, 1], [0.4, 1], [0.45, 0.5], [0.55, 0]],
    },
    {
      fact: 'a seek to 1.2 s in that region restarts at full gain and fades out over the last 0.1 s',
      clip: { clipSeconds: 2, settings: fades, region: [1, 1.5] }, seconds: 0.7,
      actions: [{ at: 0, method: 'play' }, { at: 0.048, method: 'seek', args: [0.2] }],
      expect: [[0.024, 0.24], [0.05, 1], [0.2, 1], [0.248, 1], [0.298, 0.5], [0.36, 0]],
    },
    {
      fact: 'too short for both fades: the gain follows the lower ramp, no jump and no silent hold',
      clip: { clipSeconds: 0.15, settings: fades }, seconds: 0.3, actions: [{ at: 0, method: 'play' }],
      expect: [[0.025, 0.25], [0.05, 0.5], [0.075, 0.75], [0.1, 0.5], [0.125, 0.25], [0.2, 0]],
    },
    {
      fact: 'shorter than the fade-out: it falls from the start',
      clip: { clipSeconds: 0.05, settings: { fadeOutEnabled: true } }, seconds: 0.1, actions: [{ at: 0, method: 'play' }],
      expect: [[0, 1], [0.025, 0.5], [0.06, 0]],
    },
    {
      fact: 'fades of 0 ms behave as no fades',
      clip: { clipSeconds: 1, settings: { ...fades, fadeInMs: 0, fadeOutMs: 0 } }, seconds: 1.1, actions: [{ at: 0, method: 'play' }],
      expect: [[0, 1], [0.5, 1], [0.99, 1], [1.05, 0]],
    },
    {
      fact: 'a start without fade skips only the fade-in',
      clip: { clipSeconds: 1, settings: fades }, seconds: 1.1, actions: [{ at: 0, method: 'play', args: [0, false] }],
      expect: [[0, 1], [0.5, 1], [0.95, 0.5]],
    },
    {
      fact: 'looping without region never fades out',
      clip: { clipSeconds: 0.5, settings: { ...fades, loop: true } }, seconds: 1.2, actions: [{ at: 0, method: 'play' }],
      expect: [[0.05, 0.5], [0.45, 1], [0.5, 1], [0.95, 1], [1.15, 1]],
    },
    {
      fact: 'loop and fades changed while playing wait for the next start',
      clip: { clipSeconds: 1, settings: fades }, seconds: 1.2,
      actions: [{ at: 0, method: 'play' }, { at: 0.048, settings: { loop: true, fadeOutEnabled: false, fadeInMs: 0 } }],
      expect: [[0.05, 0.5], [0.95, 0.5], [1.1, 0]],
    },
  ];
  for (const { fact, clip, seconds, actions, expect } of cases) {
    test(fact, async () => {
      assertValues(await renderPlayback(page, { seconds, slots: [clip], actions }), expect);
    });
  }

  test('a fade that cannot be scheduled is logged and the clip plays on', async () => {
    const { page: logged, console: lines } = await openPage(browser, { pagePath: '/blank.html' });
    await installSignalHelpers(logged);
    const playing = await logged.evaluate(async () => {
      const context = new OfflineAudioContext(1, 4000, 8000);
      const slot = await signal.slotWithClip(0, context, 1);
      Object.assign(slot.settings, { fadeInEnabled: true, fadeInMs: Infinity });
      slot.play();
      await context.startRendering();
      return slot.activeSource !== null;
    });
    assert.equal(playing, true);
    assert.ok(lines.some((line) => line.type === 'warn' && line.text.startsWith('Fade scheduling warning:')));
    await logged.close();
  });
});

describe('where a start plays, read from a clip whose value is 1 + clip time', () => {
  const region = [1, 1.5];
  const cases = [
    { fact: 'from the offset', args: [0.5], expect: [[0.1, 1.6]] },
    { fact: 'a negative offset starts at 0', args: [-1], expect: [[0.1, 1.1]] },
    { fact: 'an offset at the clip end starts at 0', args: [2], expect: [[0.1, 1.1]] },
    { fact: 'an offset beyond the clip starts at 0', args: [7], expect: [[0.1, 1.1]] },
    { fact: 'to the clip end and no further', args: [1.5], expect: [[0.45, 2.95], [0.55, 0]] },
    { fact: 'with a region, from its start to its end', region, args: [0], expect: [[0.1, 2.1], [0.45, 2.45], [0.55, 0]] },
    { fact: 'inside the region, from there to its end', region, args: [1.2], expect: [[0.1, 2.3], [0.25, 2.45], [0.35, 0]] },
    { fact: 'above the region, from the region start', region, args: [1.8], expect: [[0.1, 2.1], [0.55, 0]] },
    { fact: 'at the region end, from the region start, never past the region', region, args: [1.5], expect: [[0.1, 2.1], [0.55, 0]] },
    { fact: 'a region with a null end counts as none', region: [1, null], args: [0], expect: [[0.1, 1.1], [1.2, 2.2]] },
    { fact: 'a region that ends before it starts counts as none', region: [1.5, 1], args: [0], expect: [[0.1, 1.1], [1.2, 2.2]] },
    {
      fact: 'looping with a region plays the region once, without fade-out',
      region, settings: { loop: true, fadeOutEnabled: true }, args: [0], expect: [[0.45, 2.45], [0.49, 2.49], [0.55, 0], [1.1, 0]],
    },
    { fact: 'looping without region wraps to the clip start', settings: { loop: true }, args: [1.5], expect: [[0.4, 2.9], [0.6, 1.1], [2.6, 1.1]] },
  ];
  for (const { fact, region: clipRegion, settings, args, expect } of cases) {
    test(fact, async () => {
      const playback = await renderPlayback(page, {
        seconds: 2.8,
        slots: [{ clip: 'clock', clipSeconds: 2, region: clipRegion, settings }],
        actions: [{ at: 0, method: 'play', args }],
      });
      assertValues(playback, expect);
    });
  }

  const seeks = [
    { fact: 'a seek moves a playing slot to the slider position', time: 1.2, expect: 2.2 + 0.05 },
    { fact: 'a seek below 0 goes to the clip start', time: -3, expect: 1.05 },
    { fact: 'a seek to the clip end restarts the clip from its beginning', time: 2, expect: 1.05 },
    { fact: 'with a region, a seek counts from the region start', region, time: 0.2, expect: 2.2 + 0.05 },
    { fact: 'with a region, a seek below 0 goes to the region start', region, time: -1, expect: 2.05 },
    { fact: 'with a region, a seek past its length goes to the region start', region, time: 3, expect: 2.05 },
  ];
  for (const { fact, region: clipRegion, time, expect } of seeks) {
    test(fact, async () => {
      const playback = await renderPlayback(page, {
        seconds: 0.2,
        slots: [{ clip: 'clock', clipSeconds: 2, region: clipRegion }],
        actions: [{ at: 0, method: 'play' }, { at: 0.048, method: 'seek', args: [time] }],
      });
      assert.equal(playback.times[1], 0.048);
      assertValues(playback, [[0.098, expect]]);
    });
  }

  test('pressing play again restarts from the start', async () => {
    const playback = await renderPlayback(page, {
      seconds: 0.2,
      slots: [{ clip: 'clock', clipSeconds: 2 }],
      actions: [{ at: 0, method: 'play', args: [1] }, { at: 0.048, method: 'play' }],
    });
    assertValues(playback, [[0.04, 2.04], [0.098, 1.05]]);
  });

  test('stop cuts the sound at once', async () => {
    const playback = await renderPlayback(page, {
      seconds: 0.2,
      slots: [{ clip: 'clock', clipSeconds: 2 }],
      actions: [{ at: 0, method: 'play', args: [1] }, { at: 0.048, method: 'stop' }],
    });
    assertValues(playback, [[0.04, 2.04], [0.048, 0]]);
    assert.deepEqual(playback.ended, [true]);
  });
});

describe('solo', () => {
  test('starting slot B silences slot A', async () => {
    const playback = await renderPlayback(page, {
      seconds: 0.2,
      slots: [{ clipSeconds: 1, level: 1 }, { clipSeconds: 1, level: 0.5 }],
      actions: [{ at: 0, slot: 0, method: 'play' }, { at: 0.048, slot: 1, method: 'play' }],
    });
    assertValues(playback, [[0.04, 1], [0.1, 0.5]]);
    assert.deepEqual(playback.ended, [true, false]);
  });

  test('starting slot B stops slot A, which announces it, and leaves idle slots alone', async () => {
    const { page: board } = await pageWithFixtures();
    const heard = await board.evaluate(async () => {
      const { Soundboard } = await import('/engine/soundboard.js');
      const context = new OfflineAudioContext(1, 8000, 8000);
      const board = new Soundboard(null, context);
      for (let id = 0; id < 3; id++) {
        const slot = board.addSlot();
        slot.finishLoad(slot.beginLoad('clip.wav'), signal.constantClip(context, 1));
      }
      const { slots } = board;
      slots[0].play();
      const heardBy = slots.map((slot) => fixtures.announcements(slot));
      slots[1].play();
      return heardBy;
    });
    assert.deepEqual(heard, [[['stopped']], [['started']], []]);
    await board.close();
  });
});

describe('what a slot announces through its life', () => {
  test('play announces the start, stop the return to idle, also on an idle or empty slot', async () => {
    const { page: board } = await pageWithFixtures();
    const seen = await board.evaluate(async () => {
      const { SoundSlot } = await import('/engine/sound-slot.js');
      const context = new OfflineAudioContext(1, 8000, 8000);
      const [slot, empty] = [await signal.slotWithClip(0, context, 1), new SoundSlot(1, context)];
      const [heard, heardEmpty] = [fixtures.announcements(slot), fixtures.announcements(empty)];
      slot.play();
      const playing = slot.activeSource !== null;
      slot.stop();
      slot.stop();
      empty.stop();
      return { playing, activeSource: slot.activeSource, heard, heardEmpty };
    });
    assert.deepEqual(seen, {
      playing: true, activeSource: null, heard: [['started'], ['stopped'], ['stopped']], heardEmpty: [['stopped']],
    });
    await board.close();
  });

  test("a replaced source's late end notice announces nothing; the current source's announces the stop", async () => {
    const { page: board } = await pageWithFixtures();
    const steps = await board.evaluate(async () => {
      const slot = await signal.slotWithClip(0, new OfflineAudioContext(1, 8000, 8000), 1);
      const heard = fixtures.announcements(slot);
      slot.play();
      const first = slot.activeSource;
      slot.play();
      const second = slot.activeSource;
      first.dispatchEvent(new Event('ended'));
      const afterStale = { heard: [...heard], sameSource: slot.activeSource === second };
      second.dispatchEvent(new Event('ended'));
      return { afterStale, afterCurrent: { heard, hasSource: slot.activeSource !== null } };
    });
    assert.deepEqual(steps, {
      afterStale: { heard: [['started'], ['started']], sameSource: true },
      afterCurrent: { heard: [['started'], ['started'], ['stopped']], hasSource: false },
    });
    await board.close();
  });

  test('at its natural end a looping region returns the slot to idle', async () => {
    const { page: board } = await pageWithFixtures();
    const ended = await board.evaluate(async () => {
      const context = new OfflineAudioContext(1, 8000, 8000);
      const slot = await signal.slotWithClip(0, context, 0.5);
      slot.setRegion(0.1, 0.2);
      slot.settings.loop = true;
      const heard = fixtures.announcements(slot);
      slot.play();
      const endNotice = new Promise((resolve) => slot.activeSource.addEventListener('ended', resolve));
      await context.startRendering();
      await endNotice;
      return { activeSource: slot.activeSource, heard };
    });
    assert.deepEqual(ended, { activeSource: null, heard: [['started'], ['stopped']] });
    await board.close();
  });

  test('play and seek on an empty slot, and seek on an idle one, change and announce nothing', async () => {
    const { page: board } = await pageWithFixtures();
    const seen = await board.evaluate(async () => {
      const { SoundSlot } = await import('/engine/sound-slot.js');
      const context = new OfflineAudioContext(1, 8000, 8000);
      const [empty, idle] = [new SoundSlot(0, context), await signal.slotWithClip(1, context, 1)];
      const heard = [fixtures.announcements(empty), fixtures.announcements(idle)];
      empty.play();
      empty.seek(0.5);
      idle.seek(0.5);
      return [empty, idle].map((slot, i) => ({ source: slot.activeSource, startOffset: slot.startOffset, heard: heard[i] }));
    });
    assert.deepEqual(seen, [{ source: null, startOffset: 0, heard: [] }, { source: null, startOffset: 0, heard: [] }]);
    await board.close();
  });
});
