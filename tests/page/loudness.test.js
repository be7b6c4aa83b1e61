// Loudness texts and matching are pure functions of the measured figures, checked straight from the module.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { loudnessAfterFader, loudnessText, matchLoudness } from '../../engine/loudness.js';

const figures = (integrated, truePeak, range = 4) => ({ integrated, range, truePeak });
const dB = (volume) => 20 * Math.log10(volume);

describe('the dialog line', () => {
  const cases = [
    [figures(-18.4, -1.1, 6.2), '\u221218.4 LUFS \u00b7 LRA 6.2 LU \u00b7 peak \u22121.1 dBTP'],
    [figures(-23.04, 0.3, 0), '\u221223.0 LUFS \u00b7 LRA 0.0 LU \u00b7 peak 0.3 dBTP'],
    [figures(-0.02, -0.04, 12.25), '0.0 LUFS \u00b7 LRA 12.3 LU \u00b7 peak 0.0 dBTP'],
    ['silent', 'silent'],
    ['too short to measure', 'too short to measure'],
    ['cannot be measured', 'cannot be measured'],
  ];
  for (const [loudness, text] of cases) test(text, () => assert.equal(loudnessText(loudness), text));
});

describe('matching a clip to the target moves only the fader, up to its top and the peak ceiling', () => {
  // [case, loudness, target, fader top, expected gain in dB or null, message]
  const cases = [
    ['a loud clip is turned down', figures(-12, -3), -23, 1, -11, 'volume \u221211.0 dB: meets \u221223 LUFS'],
    ['a clip at the target stays at unity', figures(-16, -2), -16, 1, 0, 'volume 0.0 dB: meets \u221216 LUFS'],
    ['a quiet clip stops at the fader\'s top', figures(-26.2, -10), -23, 1, 0,
      'volume 0.0 dB, the fader\'s top: 3.2 LU short of \u221223 LUFS'],
    ['a fader that goes above unity raises a quiet clip', figures(-26.2, -10), -23, 2, 3.2, 'volume 3.2 dB: meets \u221223 LUFS'],
    ['and stops at its own top', figures(-30, -20), -23, 2, dB(2), 'volume 6.0 dB, the fader\'s top: 1.0 LU short of \u221223 LUFS'],
    ['a clip that peaks above the ceiling stops below the target', figures(-14.5, 0), -14, 1, -1,
      'volume \u22121.0 dB: stopped at \u22121 dBTP, 1.5 LU short of \u221214 LUFS'],
    ['the peak binds before the fader\'s top', figures(-20, -0.5), -14, 1, -0.5,
      'volume \u22120.5 dB: stopped at \u22121 dBTP, 6.5 LU short of \u221214 LUFS'],
    ['a silent clip keeps its volume', 'silent', -23, 1, null, 'not matched: silent'],
    ['a short clip keeps its volume', 'too short to measure', -23, 1, null, 'not matched: too short to measure'],
    ['a clip the host could not measure keeps its volume', 'cannot be measured', -23, 1, null, 'not matched: cannot be measured'],
  ];
  for (const [name, loudness, target, top, gain, message] of cases) {
    test(name, () => {
      const match = matchLoudness(loudness, target, top);
      assert.equal(match.message, message);
      if (gain === null) assert.equal(match.volume, null);
      else assert.ok(Math.abs(dB(match.volume) - gain) < 1e-9, `${dB(match.volume)} dB`);
    });
  }
});

describe('loudness after the fader', () => {
  const cases = [
    [figures(-20, -3), 1, -20],
    [figures(-20, -3), 0.5, -20 + dB(0.5)],
    [figures(-20, -3), 0, null],
    ['silent', 1, null],
    ['cannot be measured', 1, null],
  ];
  for (const [loudness, volume, after] of cases) {
    test(`${JSON.stringify(loudness)} at ${volume}`, () => {
      const got = loudnessAfterFader(loudness, volume);
      if (after === null) assert.equal(got, null);
      else assert.ok(Math.abs(got - after) < 1e-9);
    });
  }
});
