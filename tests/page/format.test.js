// The readout texts are pure functions of a number, so they are checked straight from the module.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import {
  decimalText, formatDecibels, formatTime, keyBadgeText, meterPercent, roundToTenthAwayFromZero, volumeLabel,
} from '../../ui/format.js';

describe('formatTime', () => {
  const cases = [
    [0, '0:00'],
    [0.5, '0:00'],
    [9.99, '0:09'],
    [59.999, '0:59'],
    [60, '1:00'],
    [61.5, '1:01'],
    [600, '10:00'],
    [3725, '62:05'],
    [NaN, '0:00'],
    [undefined, '0:00'],
    [null, '0:00'],
    ['12', '0:00'],
  ];
  for (const [seconds, text] of cases) {
    test(`${String(seconds)} s -> ${text}`, () => assert.equal(formatTime(seconds), text));
  }
});

describe('formatDecibels rounds to a tenth, halves away from zero, and keeps the sign of a small negative', () => {
  const cases = [
    [0, '0.0 dB'],
    [-0.04, '-0.0 dB'],
    [-0.05, '-0.1 dB'],
    [0.05, '0.1 dB'],
    [0.04, '0.0 dB'],
    [0.15, '0.2 dB'],
    [-0.15, '-0.2 dB'],
    [-0.25, '-0.3 dB'],
    [-6.0206, '-6.0 dB'],
    [-45, '-45.0 dB'],
    [12.345, '12.3 dB'],
  ];
  for (const [decibels, text] of cases) {
    test(`${decibels} -> ${text}`, () => assert.equal(formatDecibels(decibels), text));
  }
});

test('roundToTenthAwayFromZero is the same rounding without the unit', () => {
  assert.deepEqual([-0.04, -0.05, 0.15, -3.25].map(roundToTenthAwayFromZero), ['-0.0', '-0.1', '0.2', '-3.3']);
});

describe('volumeLabel shows the linear fader gain in decibels', () => {
  const cases = [
    [1, '0.0 dB'],
    [0.5, '-6.0 dB'],
    [0.1, '-20.0 dB'],
    [0.01, '-40.0 dB'],
    [0.00011, '-79.2 dB'],
    [0.0001, '-inf dB'],
    [0, '-inf dB'],
  ];
  for (const [volume, text] of cases) {
    test(`${volume} -> ${text}`, () => assert.equal(volumeLabel(volume), text));
  }
});

describe('the gain-reduction meter', () => {
  test('fills linearly in dB up to -30 dB', () => {
    const cases = [[0, 0], [-3, 10], [-6, 20], [-15, 50], [-30, 100], [-45, 100]];
    assert.deepEqual(cases.map(([reduction]) => meterPercent(reduction)), cases.map(([, percent]) => percent));
  });
});

describe('badge text', () => {
  const cases = [
    [null, false, '-'],
    ['KeyA', false, 'A'],
    ['KeyQ', false, 'Q'],
    ['Digit1', false, 'Digit1'],
    ['Space', false, 'Space'],
    ['F1', false, 'F1'],
    ['ShiftLeft', false, 'ShiftLeft'],
    ['Numpad0', false, 'Numpad0'],
    ['KeyA', true, '...'],
    [null, true, '...'],
  ];
  for (const [key, recording, text] of cases) {
    test(`${key}${recording ? ' while recording' : ''} -> ${text}`, () => assert.equal(keyBadgeText(key, recording), text));
  }
});

describe('decimalText writes the shortest decimal form that reads back, never exponent form', () => {
  const cases = [
    [-24, '-24'],
    [4.5, '4.5'],
    [0.003, '0.003'],
    [1e-7, '0.0000001'],
    [-2.5e-8, '-0.000000025'],
    [1.23e-18, '0.00000000000000000123'],
    [1e21, '1000000000000000000000'],
    [-1.2345e25, '-12345000000000000000000000'],
    [3.4028234663852886e38, '340282346638528860000000000000000000000'],
  ];
  for (const [value, text] of cases) {
    test(`${value} -> ${text}`, () => {
      assert.equal(decimalText(value), text);
      assert.equal(Number(text), value);
    });
  }
});
