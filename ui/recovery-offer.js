// @ts-check
// At start, the board that an Ondira without a clean exit left in its recovery file, offered
// back in a notice; nothing changes unless the user takes it.
import { errorText } from '../project/error-text.js';
import { originOfRecovery } from '../project/recovery-keeper.js';

/**
 * Finds the recovery file a previous instance left (`find`, null when there is none) and reads
 * its text (`read`); each rejects with the reason as a text.
 * @typedef {{
 *   find: () => Promise<{path: string, savedAt: number} | null>,
 *   read: (path: string) => Promise<string>,
 * }} RecoveryFinder
 */

const dayMilliseconds = 24 * 60 * 60 * 1000;

/**
 * When the board was last kept, as the user reads it: the time alone today, "yesterday" and the
 * time the day before, otherwise the date and the time.
 * @param {number} savedAt milliseconds since the epoch
 * @param {number} now the same
 * @param {string} [locale] the user's own when left out
 */
export function savedTimeText(savedAt, now, locale) {
  const saved = new Date(savedAt);
  const time = saved.toLocaleTimeString(locale, { hour: '2-digit', minute: '2-digit' });
  const today = new Date(now).toDateString();
  if (saved.toDateString() === today) return time;
  if (new Date(savedAt + dayMilliseconds).toDateString() === today) return `yesterday ${time}`;
  const sameYear = saved.getFullYear() === new Date(now).getFullYear();
  const date = saved.toLocaleDateString(locale, { day: 'numeric', month: 'short', ...(sameYear ? {} : { year: 'numeric' }) });
  return `${date} ${time}`;
}

/**
 * Shows "The board of <time> was not saved." with "Restore it" when a previous instance left its
 * board; the action hands the text and the project it came from to `restore`. Fulfilled once the
 * leftover is read, or known to be none.
 * @param {import('./notice-area.js').NoticeArea} notices
 * @param {RecoveryFinder} finder
 * @param {(text: string, originPath: string | null) => void} restore
 */
export async function offerRecovery(notices, finder, restore) {
  let found;
  let text;
  try {
    found = await finder.find();
    if (!found) return;
    text = await finder.read(found.path);
  } catch (error) {
    console.error('Failed to read the board kept for recovery', error);
    notices.error('The board kept for recovery could not be read.', errorText(error));
    return;
  }
  const recovered = text;
  const notice = notices.show({
    kind: 'info',
    text: `The board of ${savedTimeText(found.savedAt, Date.now())} was not saved.`,
    actions: [{ label: 'Restore it', run: () => { notice.dismiss(); restore(recovered, originOf(recovered)); } }],
  });
}

/**
 * The project the recovered board came from; a text that is not a list of records has none, and
 * its restore reports it.
 * @param {string} text
 */
function originOf(text) {
  try {
    return originOfRecovery(text);
  } catch {
    return null;
  }
}
