// The show check's list is a pure function of a snapshot of the board and the host's facts.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { checkHeading, showProblems } from '../../ui/show-check/show-problems.js';

const megabyte = 1024 * 1024;
const measured = { integrated: -23, range: 4, truePeak: -6 };

/** A ready slot with its own key, at the target, and nothing wrong. */
function slot(id, changes = {}) {
  return {
    id, fileName: `c${id + 1}.wav`, state: 'ready', key: `Key${String.fromCharCode(65 + id)}`, regionStart: null, regionEnd: null,
    duration: 10, loudness: measured, volume: 1, decodedBytes: 10 * megabyte, ...changes,
  };
}

const goodFacts = {
  soundServer: true, keptDevice: 'Desk', keptDevicePresent: true, playingDevice: 'Desk', realtime: true,
  realtimeHowTo: 'add yourself to the audio group', bufferFrames: 256, memAvailableBytes: 4096 * megabyte,
};

describe('the show check', () => {
  test('a board with one of each problem lists each exactly once, grouped by kind, with its slot', () => {
    const slots = [
      slot(0, { state: 'missing', loudness: null, decodedBytes: 0 }),
      slot(1, { state: 'failed', loudness: null, decodedBytes: 0 }),
      slot(2, { state: 'loading', loudness: null, decodedBytes: 0 }),
      slot(3, { key: null }),
      slot(4, { key: 'KeyA' }),
      slot(5, { regionStart: 2, regionEnd: 12 }),
      slot(6, { volume: 0.1 }),
      slot(7, { decodedBytes: 3000 * megabyte }),
      slot(8, { state: 'empty', fileName: null, key: null, loudness: null, decodedBytes: 0 }),
    ];
    const facts = { ...goodFacts, keptDevicePresent: false, playingDevice: 'Built-in Audio', realtime: false };
    const problems = showProblems({ slots, target: -23, unsaved: true, facts });
    assert.deepEqual(problems.map(({ kind, slotId }) => [kind, slotId]), [
      ['Clips', 0], ['Clips', 1], ['Clips', 2], ['Keys', 3], ['Keys', 4], ['Regions', 5], ['Loudness', 6],
      ['Memory', null], ['Sound', null], ['Sound', null], ['Board', null],
    ]);
    assert.deepEqual(problems.map(({ text }) => text), [
      'Slot 1 · c1.wav: the clip is missing',
      'Slot 2 · c2.wav: the clip failed to load',
      'Slot 3 · c3.wav: the clip is still loading',
      'Slot 4 · c4.wav: no key',
      'Slot 5 · c5.wav: key KeyA is also Slot 1\'s, which is the one that plays',
      'Slot 6 · c6.wav: the region ends at 12.0 s, beyond the clip\'s 10.0 s',
      'Slot 7 · c7.wav: \u221243.0 LUFS after its fader, 20.0 LU below \u221223 LUFS',
      'The clips take 3040 MB, 74 % of the 4096 MB the machine has available',
      'The kept output device Desk is not present: the sound plays on Built-in Audio',
      'No real-time priority for the sound, so a busy machine can break it up: add yourself to the audio group',
      'The board has changes since it was last saved or restored',
    ]);
    assert.equal(checkHeading(problems), '11 to fix before the show');
  });

  test('a board with nothing wrong is ready', () => {
    const slots = [
      slot(0), slot(1, { volume: 0.6 }), slot(2, { state: 'empty', fileName: null, key: null, loudness: null, decodedBytes: 0 }),
      slot(3, { loudness: 'cannot be measured' }),
    ];
    const problems = showProblems({ slots, target: -23, unsaved: false, facts: goodFacts });
    assert.deepEqual(problems, []);
    assert.equal(checkHeading(problems), 'Ready: nothing to fix');
  });

  test('without a sound server the kept device is not looked for, and each edge of a limit passes', () => {
    const slots = [
      slot(0, { volume: 10 ** (-6 / 20) }),
      slot(1, { regionStart: 2, regionEnd: 10 }),
      slot(2, { loudness: 'silent' }),
    ];
    const facts = { ...goodFacts, soundServer: false, keptDevicePresent: false, memAvailableBytes: (30 * megabyte) / 0.7 };
    assert.deepEqual(showProblems({ slots, target: -23, unsaved: false, facts }).map(({ text }) => text), [
      'No sound server answers: nothing plays until one does',
    ]);
  });
});
