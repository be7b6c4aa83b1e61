// @ts-check
// Playback: start, stop and seek, with each start's fades.
import { fadeEnvelope, scheduleEnvelope } from './fade-envelope.js';
import { regionInForce } from './region.js';

/** @typedef {import('./sound-slot.js').SoundSlot} SoundSlot */

/** @param {AudioBufferSourceNode} source */
function stopIgnoringErrors(source) {
  try {
    source.stop();
  } catch {
    // A source that refuses to stop is not playing; there is nothing left to cut.
  }
}

/**
 * Fade lengths are whole milliseconds; anything that is not a positive number means no fade.
 * @param {unknown} milliseconds
 */
function fadeSeconds(milliseconds) {
  return typeof milliseconds === 'number' && milliseconds > 0 ? milliseconds / 1000 : 0;
}

/**
 * Where a start begins in the clip and how much it plays (undefined: to the clip's end, or on
 * and on when looping). With a region in force the start never lies outside it, so a start at
 * the region's end begins again at the region's start instead of playing past it.
 * @param {SoundSlot} slot
 * @param {AudioBuffer} buffer
 * @param {number} offset
 */
function startSpan(slot, buffer, offset) {
  let start = offset < 0 || offset >= buffer.duration ? 0 : offset;
  const region = regionInForce(slot);
  if (!region) return { start, length: undefined };
  if (start < region.start || start >= region.end) start = region.start;
  return { start, length: region.end - start };
}

/**
 * @param {SoundSlot} slot
 * @param {{now: number, start: number, length: number | undefined, withFade: boolean, loop: boolean}} playing
 */
function fadeTiming(slot, { now, start, length, withFade, loop }) {
  const { settings } = slot;
  const buffer = /** @type {AudioBuffer} */ (slot.buffer);
  return {
    now,
    fadeIn: withFade && settings.fadeInEnabled ? fadeSeconds(settings.fadeInMs) : 0,
    fadeOut: settings.fadeOutEnabled && !loop ? fadeSeconds(settings.fadeOutMs) : 0,
    playTime: length ?? Math.max(0, buffer.duration - start),
  };
}

/**
 * The engine sends a source's end notice late, also for a source that was stopped or replaced;
 * only the notice of the slot's current source may return the slot to idle.
 * @param {SoundSlot} slot
 * @param {AudioBufferSourceNode} source
 */
function handleSourceEnd(slot, source) {
  if (slot.activeSource === source) slot.markStopped();
}

/**
 * Starts the clip at `offset` (limited to the region when one is in force), cutting whatever
 * the slot plays; its board cuts the other slots when it hears the start. Loop and fade settings
 * are read now and kept for this start.
 * @param {SoundSlot} slot
 * @param {number} offset seconds of clip time
 * @param {boolean} withFade false suppresses the fade-in
 */
export function play(slot, offset = 0, withFade = true) {
  const { buffer } = slot;
  if (!buffer) return;
  if (slot.activeSource) stopIgnoringErrors(slot.activeSource);

  const context = /** @type {AudioContext} */ (slot.context);
  if (context.state === 'suspended') {
    // Not awaited: the start is scheduled either way, and a failed resumption is not reported.
    context.resume().catch(() => {});
  }

  const loop = slot.settings.loop;
  const source = context.createBufferSource();
  source.buffer = buffer;
  source.loop = loop;
  const sourceGain = context.createGain();
  source.connect(sourceGain);
  sourceGain.connect(slot.chain.inputNode);

  const { start, length } = startSpan(slot, buffer, offset);
  if (length === undefined) source.start(0, start);
  else source.start(0, start, length);

  const now = context.currentTime;
  try {
    scheduleEnvelope(sourceGain.gain, fadeEnvelope(fadeTiming(slot, { now, start, length, withFade, loop })));
  } catch (error) {
    console.warn('Fade scheduling warning:', error);
  }

  source.onended = () => handleSourceEnd(slot, source);
  slot.markStarted(source, { startTime: now, startOffset: start });
}

/**
 * Cuts playback at once, without a fade, and announces the slot idle at the start of its clip,
 * also when it already was. Safe on an idle or empty slot.
 * @param {SoundSlot} slot
 */
export function stop(slot) {
  if (slot.activeSource) stopIgnoringErrors(slot.activeSource);
  slot.markStopped();
}

/**
 * @param {number} value
 * @param {number} low
 * @param {number} high
 */
function clamp(value, low, high) {
  return Math.min(Math.max(value, low), high);
}

/**
 * Moves a playing slot to `time` as the card's slider counts it (from the region's start when a
 * region is in force). The restart skips the fade-in so the jump is heard at full level at once.
 * An idle slot stays silent.
 * @param {SoundSlot} slot
 * @param {number} time
 */
export function seek(slot, time) {
  const { buffer } = slot;
  if (!buffer) return;
  const region = regionInForce(slot);
  const target = region
    ? region.start + clamp(time, 0, region.end - region.start)
    : clamp(time, 0, buffer.duration);
  if (slot.activeSource) play(slot, target, false);
}
