// The compressor graph's geometry is pure, so it is checked straight from the module.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import {
  compressedLevel, compressionCurvePoints, kneeHandle, kneeLabel, mapDbToX, mapDbToY, mapXToDb, thresholdAt,
} from '../../ui/settings/compressor-geometry.js';

describe('the compressor graph maps -100..0 dB onto both axes', () => {
  const cases = [
    ['mapDbToX', mapDbToX, -100, 200, 0],
    ['mapDbToX', mapDbToX, 0, 200, 200],
    ['mapDbToX', mapDbToX, -24, 200, 152],
    ['mapDbToY', mapDbToY, 0, 150, 0],
    ['mapDbToY', mapDbToY, -100, 150, 150],
    ['mapDbToY', mapDbToY, -40, 150, 60],
    ['mapDbToY', mapDbToY, 20, 150, -30],
    ['mapXToDb', mapXToDb, 0, 200, -100],
    ['mapXToDb', mapXToDb, 200, 200, 0],
    ['mapXToDb', mapXToDb, 151, 200, -24.5],
    ['mapXToDb', mapXToDb, -20, 200, -110],
  ];
  for (const [name, map, value, size, expected] of cases) {
    test(`${name}(${value}, ${size}) = ${expected}`, () => assert.equal(map(value, size), expected));
  }
});

describe('a drag sets a whole threshold within -100..0 dB, halves rounding upward', () => {
  const cases = [
    { x: 151, w: 200, threshold: -24, why: '-24.5 rounds up' },
    { x: 149, w: 200, threshold: -25, why: '-25.5 rounds up' },
    { x: 151.2, w: 200, threshold: -24, why: '-24.4 rounds to the nearest' },
    { x: 0, w: 200, threshold: -100, why: 'the left edge' },
    { x: -40, w: 200, threshold: -100, why: 'left of the graph' },
    { x: 200, w: 200, threshold: 0, why: 'the right edge' },
    { x: 380, w: 200, threshold: 0, why: 'right of the graph' },
    { x: 199.95, w: 200, threshold: 0, why: 'just below 0 dB gives a plain 0' },
  ];
  for (const { x, w, threshold, why } of cases) {
    test(`x ${x} of ${w}: ${threshold} dB (${why})`, () => assert.ok(Object.is(thresholdAt(x, w), threshold), String(thresholdAt(x, w))));
  }
});

describe('the static curve has a hard knee and is lifted by the output gain', () => {
  const cases = [
    { input: -60, compressor: { threshold: -24, ratio: 4, outGain: 0 }, output: -60, why: 'below the threshold it passes' },
    { input: -24, compressor: { threshold: -24, ratio: 4, outGain: 0 }, output: -24, why: 'at the threshold it passes' },
    { input: 0, compressor: { threshold: -24, ratio: 4, outGain: 0 }, output: -18, why: 'above it the ratio divides' },
    { input: 0, compressor: { threshold: -24, ratio: 4, outGain: 6 }, output: -12, why: 'output gain added' },
    { input: -10, compressor: { threshold: -50, ratio: 1, outGain: -5 }, output: -15, why: 'ratio 1 is the shifted diagonal' },
    { input: -10, compressor: { threshold: 0, ratio: 20, outGain: 20 }, output: 10, why: 'threshold 0 leaves the diagonal, +20 lifts it above the graph' },
  ];
  for (const { input, compressor, output, why } of cases) {
    test(why, () => assert.equal(compressedLevel(input, compressor), output));
  }

  test('one point per pixel column, each at the output level of its column', () => {
    const points = compressionCurvePoints({ threshold: -50, ratio: 2, outGain: 0 }, 100, 100);
    assert.equal(points.length, 100);
    assert.deepEqual(points[0], { x: 0, y: 100 });
    assert.deepEqual(points[50], { x: 50, y: 50 });
    assert.deepEqual(points[90], { x: 90, y: 30 });
  });

  test('a fractional width still ends at its last whole column', () => {
    assert.equal(compressionCurvePoints({ threshold: -24, ratio: 4, outGain: 0 }, 99.5, 50).at(-1).x, 98);
  });
});

describe('the knee handle', () => {
  test('stands at the threshold, lifted by the output gain; threshold 0 puts it on the right edge', () => {
    assert.deepEqual(kneeHandle({ threshold: -40, outGain: 10 }, 200, 150), { x: 120, y: 45 });
    assert.deepEqual(kneeHandle({ threshold: 0, outGain: 0 }, 200, 150), { x: 200, y: 0 });
  });

  const labels = [
    [-5.3, -24, '-5.3 dB'],
    [-0.11, -24, '-0.1 dB'],
    [-0.15, -24, '-0.2 dB'],
    [-0.1, -24, '-24 dB'],
    [0, -24, '-24 dB'],
    [0, -7.5, '-7.5 dB'],
  ];
  for (const [reduction, threshold, label] of labels) {
    test(`reduction ${reduction}, threshold ${threshold}: "${label}"`, () => assert.equal(kneeLabel(reduction, threshold), label));
  }
});
