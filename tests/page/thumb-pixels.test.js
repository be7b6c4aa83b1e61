// Whether the seek slider is written is a pure function of its value, range and width.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { thumbWouldMove } from '../../ui/board/thumb-pixels.js';

test('a slider is written only when its thumb moves a whole device pixel', () => {
  const cases = [
    // shown, next, range (s), track (device px), moves
    [0, 0.05, 600, 300, false, 'a long clip: 50 ms is a fortieth of a pixel'],
    [0, 2, 600, 300, true, 'a long clip: 2 s is one pixel'],
    [1.5, 3.49, 600, 300, false, 'just short of a pixel'],
    [0.2, 0.21, 1, 300, true, 'a short clip moves by pixels each frame'],
    [0.99, 0, 1, 300, true, "a loop's new pass jumps back"],
    [0, 2, 600, 600, true, 'twice the pixels on a high-density screen'],
    [0, 500, 600, 0, false, 'a minimized card has no track on screen'],
    [0, 0.001, 600, undefined, true, 'a track not measured yet shows every move'],
    [3, 3, 600, undefined, false, 'no move at all'],
  ];
  for (const [shown, next, range, pixels, moves, fact] of cases) assert.equal(thumbWouldMove(shown, next, range, pixels), moves, fact);
});
