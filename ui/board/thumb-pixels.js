// @ts-check
// Whether a slider's thumb would be drawn elsewhere: a smaller move repaints the same picture.

/**
 * Whether moving a slider's value from `shown` to `next` moves its thumb by a device pixel or more.
 * A track not on screen (a minimized card: 0 pixels) shows no move; one not yet measured shows all.
 * @param {number} shown the value the slider holds
 * @param {number} next the value it would be given
 * @param {number} range the slider's maximum less its minimum
 * @param {number | undefined} trackPixels the slider's width in device pixels
 */
export function thumbWouldMove(shown, next, range, trackPixels) {
  if (trackPixels === undefined) return next !== shown;
  return trackPixels > 0 && Math.abs(next - shown) * trackPixels >= range;
}
