// @ts-check
// The page's only periodic work: one update per display frame, in which views pull their figures.

/**
 * Runs `update` once now and then once every display frame, until the answered function is called.
 * @param {() => void} update
 * @returns {() => void} stops the loop
 */
export function startFrameLoop(update) {
  let frame = 0;
  const updateEachFrame = () => {
    // Asked for first, so one failing update can never stop the board's meters for good.
    frame = requestAnimationFrame(updateEachFrame);
    update();
  };
  updateEachFrame();
  return () => cancelAnimationFrame(frame);
}
