// @ts-check

/**
 * The page's audio context: its clock times every start, fade and progress value. A new output
 * brings a new one (`openNewOutput`); the binding follows it.
 */
export let audioCtx = new AudioContext();
let detailsAskedAt = performance.now();

// A context takes its output device's details when it is made, and the web engine keeps the
// details it was given for five seconds: a context made sooner after a missing server comes back
// would be given the silent device again (measured).
const deviceDetailsKeptMs = 5500;

/**
 * Opens the engine's output stream anew, on whatever sound server answers now: suspending closes
 * the stream, resuming opens a new one. A stream lost with its server never comes back by itself.
 * What was playing goes on where the clock stopped.
 */
export async function reopenOutput() {
  await audioCtx.suspend();
  await audioCtx.resume();
}

/**
 * Makes a new audio context in place of the current one, which is closed: a context made
 * without a sound server plays nowhere for good, whatever server comes later. The slots are
 * moved to the answered context by their owner.
 * @returns {Promise<AudioContext>}
 */
export async function openNewOutput() {
  const wait = deviceDetailsKeptMs - (performance.now() - detailsAskedAt);
  if (wait > 0) await new Promise((resolve) => setTimeout(resolve, wait));
  const previous = audioCtx;
  audioCtx = new AudioContext();
  detailsAskedAt = performance.now();
  await previous.close();
  return audioCtx;
}
