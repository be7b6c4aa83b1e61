// @ts-check

/** The page's one audio context: its clock times every start, fade and progress value. */
export const audioCtx = new AudioContext();

/**
 * Opens the engine's output stream anew, on whatever sound server answers now: suspending closes
 * the stream, resuming opens a new one. A stream lost with its server never comes back by itself.
 * What was playing goes on where the clock stopped.
 */
export async function reopenOutput() {
  await audioCtx.suspend();
  await audioCtx.resume();
}
