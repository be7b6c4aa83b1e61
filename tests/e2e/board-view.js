// The board as the user sees it, read from the page through the DevTools protocol: each card's
// texts and states, and whether a slot's clip is ready to play.
import assert from 'node:assert/strict';
import { noticesShown } from '../support/notices-shown.js';

const waitTimeoutMs = 10000;
const pollMs = 50;

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

/**
 * What card `id` shows now; null while there is no such card.
 * @param {import('puppeteer-core').Page} page
 * @param {number} id
 */
function cardState(page, id) {
  return page.evaluate((slotId) => {
    const card = document.getElementById(`slot-card-${slotId}`);
    if (!card) return null;
    const text = (prefix) => document.getElementById(`${prefix}-${slotId}`).textContent.trim();
    const badge = document.getElementById(`slot-key-${slotId}`);
    const miniBadge = document.getElementById(`slot-key-mini-${slotId}`);
    return {
      name: text('slot-name'),
      total: text('slot-time-total'),
      elapsed: text('slot-time-elapsed'),
      seek: Number(document.getElementById(`slot-seek-${slotId}`).value),
      key: badge.textContent.trim(),
      miniKey: miniBadge.textContent.trim(),
      recording: badge.classList.contains('recording'),
      miniRecording: miniBadge.classList.contains('recording'),
      playing: card.classList.contains('playing'),
    };
  }, id);
}

function subset(state, keys) {
  if (!state) return null;
  return Object.fromEntries(keys.map((key) => [key, state[key]]));
}

/**
 * Waits until card `id` shows every value of `expected`, and answers what it shows then. Fails
 * with the difference when it doesn't within ten seconds.
 * @param {import('puppeteer-core').Page} page
 * @param {number} id
 * @param {Partial<Awaited<ReturnType<typeof cardState>>>} expected
 */
export async function waitForCard(page, id, expected) {
  const keys = Object.keys(expected);
  const deadline = Date.now() + waitTimeoutMs;
  for (;;) {
    const state = await cardState(page, id);
    const shown = subset(state, keys);
    if (Date.now() > deadline || (shown && keys.every((key) => Object.is(shown[key], expected[key])))) {
      assert.deepEqual(shown, expected, `card ${id} within ${waitTimeoutMs} ms`);
      return state;
    }
    await pause(pollMs);
  }
}

/**
 * Waits until slot `id` holds a decoded clip, and answers the clip's duration in seconds. The card
 * shows the total time from the quick probe before the decode ends, so it can't tell this.
 * @param {import('puppeteer-core').Page} page
 * @param {number} id
 * @param {number} [timeoutMs] longer for a long clip
 */
export async function waitForClip(page, id, timeoutMs = waitTimeoutMs) {
  const handle = await page.waitForFunction(async (slotId) => {
    const { slots } = (await import('/main.js')).mainPage.soundboard;
    return slots[slotId]?.buffer?.duration;
  }, { timeout: timeoutMs, polling: pollMs }, id);
  return handle.jsonValue();
}

/**
 * The notices the window shows, oldest first, once there are `count` of them: each one's kind,
 * text, detail line and reasons with the slots and clips they hit. Fails when there are not
 * `count` within ten seconds.
 * @param {import('puppeteer-core').Page} page
 * @param {number} count
 */
export async function waitForNotices(page, count) {
  await page.waitForFunction((wanted) => document.querySelectorAll('#notice-area .notice').length >= wanted, { timeout: waitTimeoutMs, polling: pollMs }, count);
  return (await page.evaluate(noticesShown)).notices;
}
