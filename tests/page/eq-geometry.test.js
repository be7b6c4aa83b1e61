// The equalizer graph's geometry is pure, so it is checked straight from the module.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { defaultSettings } from '../../engine/settings.js';
import {
  eqDragPatch, eqHandles, mapEqDbToY, mapFreqToX, mapXToFreq, mapYToEqDb, pickEqTarget, responseFrequencies, spectrumBins,
} from '../../ui/settings/eq-geometry.js';

const close = (actual, expected) => assert.ok(Math.abs(actual - expected) < 1e-9, `${actual} is not ${expected}`);

describe('the equalizer graph: 20 Hz to 20 kHz by decades, +20 dB to -20 dB', () => {
  const cases = [
    ['mapFreqToX', mapFreqToX, 20, 300, 0],
    ['mapFreqToX', mapFreqToX, 200, 300, 100],
    ['mapFreqToX', mapFreqToX, 2000, 300, 200],
    ['mapFreqToX', mapFreqToX, 20000, 300, 300],
    ['mapXToFreq', mapXToFreq, 0, 300, 20],
    ['mapXToFreq', mapXToFreq, 150, 300, 632.4555320336759],
    ['mapXToFreq', mapXToFreq, 300, 300, 20000],
    ['mapXToFreq', mapXToFreq, -100, 300, 2],
    ['mapEqDbToY', mapEqDbToY, 20, 180, 0],
    ['mapEqDbToY', mapEqDbToY, 10, 180, 45],
    ['mapEqDbToY', mapEqDbToY, -20, 180, 180],
    ['mapEqDbToY', mapEqDbToY, 30, 180, -45],
    ['mapYToEqDb', mapYToEqDb, 0, 180, 20],
    ['mapYToEqDb', mapYToEqDb, 90, 180, 0],
    ['mapYToEqDb', mapYToEqDb, 225, 180, -30],
  ];
  for (const [name, map, value, size, expected] of cases) {
    test(`${name}(${value}, ${size}) = ${expected}`, () => close(map(value, size), expected));
  }
});

/** An equalizer record with HP and LP on, bands at 200 Hz steps of a decade. */
function eqWith(changes = {}) {
  const { eq } = defaultSettings();
  eq.hp = { ...eq.hp, enabled: true, freq: 20, ...changes.hp };
  eq.lp = { ...eq.lp, enabled: true, freq: 20000, ...changes.lp };
  eq.bands = eq.bands.map((band, index) => ({ ...band, ...changes.bands?.[index] }));
  return eq;
}

describe('handles', () => {
  test('stand in drawing order HP, LP, then bands 1 to 4 at their frequency and gain', () => {
    const eq = eqWith({ hp: { freq: 200 }, lp: { freq: 2000 }, bands: [{ freq: 20, gain: 20 }, { freq: 200, gain: -10 }, { freq: 2000, gain: 0 }, { freq: 20000, gain: -20 }] });
    assert.deepEqual(eqHandles(eq, 300, 180).map(({ label, x, y }) => [label, Math.round(x), Math.round(y)]), [
      ['HP', 100, 90], ['LP', 200, 90], ['1', 0, 0], ['2', 100, 135], ['3', 200, 90], ['4', 300, 180],
    ]);
  });

  test('a switched-off pass filter has none', () => {
    const eq = eqWith({ hp: { enabled: false }, lp: { enabled: false } });
    assert.deepEqual(eqHandles(eq, 300, 180).map(({ label }) => label), ['1', '2', '3', '4']);
  });
});

describe('a press picks the first handle less than 10 px away', () => {
  // HP, LP and band 1 share one spot; band 2 stands alone 100 px to the right.
  const stacked = eqWith({ hp: { freq: 200 }, lp: { freq: 200 }, bands: [{ freq: 200, gain: 0 }, { freq: 2000, gain: 0 }] });
  const cases = [
    { eq: stacked, at: [100, 90], picks: { type: 'hp' }, why: 'HP before LP and the bands' },
    { eq: eqWith({ hp: { enabled: false, freq: 200 }, lp: { freq: 200 }, bands: [{ freq: 200, gain: 0 }] }), at: [100, 90], picks: { type: 'lp' }, why: 'LP before the bands, a switched-off HP is not there' },
    { eq: eqWith({ hp: { enabled: false }, lp: { enabled: false }, bands: [{ freq: 200, gain: 0 }, { freq: 200, gain: 0 }] }), at: [100, 90], picks: { type: 'band', index: 0 }, why: 'band 1 before band 2' },
    { eq: stacked, at: [200, 99.99], picks: { type: 'band', index: 1 }, why: 'just under 10 px below picks' },
    { eq: stacked, at: [200, 100], picks: null, why: 'exactly 10 px below does not' },
    { eq: stacked, at: [206, 98], picks: null, why: 'exactly 10 px away on a slant does not' },
    { eq: stacked, at: [150, 90], picks: null, why: 'between handles picks nothing' },
  ];
  for (const { eq, at: [x, y], picks, why } of cases) {
    test(why, () => assert.deepEqual(pickEqTarget(eqHandles(eq, 300, 180), x, y), picks));
  }
});

describe('a drag sets whole Hz and whole dB within the graph', () => {
  const band2 = { type: 'band', index: 1 };
  const cases = [
    { target: band2, at: [100, 45], patch: { eq: { bands: [null, { freq: 200, gain: 10 }] } }, why: 'a band takes frequency and gain' },
    { target: band2, at: [400, -50], patch: { eq: { bands: [null, { freq: 20000, gain: 20 }] } }, why: 'past the top right it stops at 20 kHz and +20 dB' },
    { target: band2, at: [-30, 250], patch: { eq: { bands: [null, { freq: 20, gain: -20 }] } }, why: 'past the bottom left at 20 Hz and -20 dB' },
    { target: band2, at: [0, 101.25], patch: { eq: { bands: [null, { freq: 20, gain: -2 }] } }, why: '-2.5 dB rounds up to -2' },
    { target: band2, at: [0, 78.75], patch: { eq: { bands: [null, { freq: 20, gain: 3 }] } }, why: '2.5 dB rounds up to 3' },
    { target: band2, at: [0, 91], patch: { eq: { bands: [null, { freq: 20, gain: 0 }] } }, why: 'just below 0 dB gives a plain 0' },
    { target: band2, at: [150, 90], patch: { eq: { bands: [null, { freq: 632, gain: 0 }] } }, why: 'the frequency rounds to whole Hz' },
    { target: { type: 'hp' }, at: [100, 0], patch: { eq: { hp: { freq: 200 } } }, why: 'HP takes the frequency only' },
    { target: { type: 'lp' }, at: [350, 180], patch: { eq: { lp: { freq: 20000 } } }, why: 'LP too, held at 20 kHz' },
  ];
  for (const { target, at: [x, y], patch, why } of cases) {
    test(why, () => {
      const made = eqDragPatch(target, x, y, 300, 180);
      assert.deepEqual(made, patch);
      const gain = made.eq.bands?.[1]?.gain;
      if (gain === 0) assert.ok(Object.is(gain, 0), 'not -0');
    });
  }
});

describe('sampling for the curve and the spectrum', () => {
  test('one response frequency per pixel column, from 20 Hz upward', () => {
    const frequencies = responseFrequencies(300);
    assert.equal(frequencies.length, 300);
    close(frequencies[0], 20);
    close(frequencies[100], Math.fround(200));
    assert.ok(frequencies[299] < 20000);
  });

  const bins = [
    { sampleRate: 48000, first: 1, count: 853, why: 'at 48 kHz the bins above 20 kHz are left out' },
    { sampleRate: 44100, first: 1, count: 928, why: 'at 44.1 kHz bin 928 is the last below 20 kHz' },
    { sampleRate: 16000, first: 3, count: 1021, why: 'at 16 kHz every bin from the first above 20 Hz, up to the last' },
  ];
  for (const { sampleRate, first, count, why } of bins) {
    test(why, () => {
      const found = spectrumBins(sampleRate, 2048, 300);
      assert.equal(found.first, first);
      assert.equal(found.xs.length, count);
      assert.equal(found.xs[0], Math.fround(mapFreqToX((first * sampleRate) / 2048, 300)));
    });
  }
});
