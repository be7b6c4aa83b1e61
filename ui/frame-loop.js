// @ts-check
// The page's only periodic work: one update per display frame while something may move, in
// which views pull their figures. A board at rest asks for no frames at all.

/**
 * A loop of display frames: once woken, `update` runs every display frame until it answers false.
 * @param {(now: number) => boolean} update draws the frame of time `now` (milliseconds on the page's
 *   clock); answers whether the next one may show something new
 * @returns {{wake: () => void, stop: () => void}} `wake` starts the loop again if it rests;
 *   `stop` ends it for good
 */
export function frameLoop(update) {
  let frame = 0;
  let stopped = false;
  /** @param {number} now */
  const updateEachFrame = (now) => {
    // Asked for first, so one failing update can never stop the board's meters for good.
    frame = requestAnimationFrame(updateEachFrame);
    if (!update(now)) {
      cancelAnimationFrame(frame);
      frame = 0;
    }
  };
  return {
    wake() {
      if (!stopped && frame === 0) frame = requestAnimationFrame(updateEachFrame);
    },
    stop() {
      stopped = true;
      cancelAnimationFrame(frame);
    },
  };
}
