// @ts-check
// One report per restore, told when it ends: its failures grouped by reason, each reason once
// with the slots and clips it hit, how many records were restored and how many clips were found
// after a move. A missing clip can be located from it; the report then tells what was found and
// what is still missing, where it stands. A later restore's report takes the place of the one
// before; a restore without news leaves none.
import { counted } from './format.js';
import { slotLabel } from './slot-label.js';

/** @typedef {import('../project/restore.js').RestoreOutcome} RestoreOutcome */
/** @typedef {import('../project/restore.js').RestoreFailure} RestoreFailure */
/** @typedef {import('../project/restore.js').FoundClips} FoundClips */
/** @typedef {import('../project/relink.js').RelinkOutcome} RelinkOutcome */
/** @typedef {import('./notice-area.js').NoticeContent} NoticeContent */
/** @typedef {import('./notice-area.js').NoticeGroup} NoticeGroup */
/** @typedef {import('./notice-area.js').Notice} Notice */
/** Asks the user for the file of the missing clip of the slot with that id. @typedef {(slotId: number) => void} LocateClip */

/** @param {FoundClips} found */
function foundText({ count, folder, afterMove }) {
  return `${counted(count, 'clip')} found under ${folder}${afterMove ? ' after a move' : ''}`;
}

/**
 * The failures grouped by reason, in the order in which they first happened, each slot and clip
 * once under its reason; a group of missing clips offers "Locate…" on each.
 * @param {RestoreFailure[]} failures
 * @param {LocateClip} locate
 * @returns {NoticeGroup[]}
 */
function failureGroups(failures, locate) {
  /** @type {Map<string, {labels: Map<string, number | null>, missing: boolean}>} */
  const byReason = new Map();
  for (const { reason, slotId, fileName, missing } of failures) {
    const group = byReason.get(reason) ?? { labels: new Map(), missing };
    if (slotId !== null) group.labels.set(slotLabel(slotId, fileName), slotId);
    byReason.set(reason, group);
  }
  return [...byReason].map(([text, { labels, missing }]) => {
    const group = { text, items: [...labels.keys()] };
    if (!missing) return group;
    const slotIds = /** @type {number[]} */ ([...labels.values()]);
    return { ...group, itemAction: { label: 'Locate…', run: (/** @type {number} */ index) => locate(slotIds[index]) } };
  });
}

/**
 * The report's notice: a restore that read no record says so. A restore whose only news is
 * clips found after a move is told as information, not as an error.
 * @param {RestoreOutcome} outcome
 * @param {LocateClip} locate
 * @returns {NoticeContent}
 */
export function restoreReportContent({ records: total, restored, failures, found }, locate) {
  return {
    kind: failures.length > 0 ? 'error' : 'info',
    text: total === 0 ? 'Project not restored' : `Project restored: ${restored} of ${counted(total, 'record')}`,
    detail: found.map(foundText).join('\n') || undefined,
    groups: failureGroups(failures, locate),
  };
}

/**
 * The restore's outcome once a relink has loaded clips: the failures of the slots it loaded are
 * gone, their records count as restored, its own failures take their slots' places and what it
 * found is told after what the restore found.
 * @param {RestoreOutcome} outcome
 * @param {RelinkOutcome} relink
 * @returns {RestoreOutcome}
 */
function relinkedOutcome(outcome, relink) {
  const relinked = new Set([...relink.loaded, ...relink.failures.map(({ slotId }) => slotId)]);
  const mended = new Set(outcome.failures.flatMap(({ slotId }) => (slotId !== null && relink.loaded.includes(slotId) ? [slotId] : [])));
  return {
    records: outcome.records,
    restored: outcome.restored + mended.size,
    failures: [...outcome.failures.filter(({ slotId }) => !relinked.has(slotId)), ...relink.failures],
    found: [...outcome.found, { count: relink.found, folder: relink.folder, afterMove: false }],
  };
}

export class RestoreReport {
  /** @type {Notice | null} */
  #shown = null;
  /** The last restore's outcome, as relinks since have changed it. @type {RestoreOutcome | null} */
  #outcome = null;

  /**
   * @param {import('./notice-area.js').NoticeArea} notices
   * @param {LocateClip} locate
   */
  constructor(notices, locate) {
    this.notices = notices;
    this.locate = locate;
  }

  /** @param {RestoreOutcome} outcome */
  show(outcome) {
    this.#shown?.dismiss();
    this.#outcome = outcome;
    const hasNews = outcome.failures.length > 0 || outcome.found.length > 0;
    this.#shown = hasNews ? this.notices.show(restoreReportContent(outcome, this.locate)) : null;
  }

  /**
   * Tells what a relink found and what is still missing: in the last restore's report, where it
   * stands (shown again if it was closed); without a restore, in a notice of its own.
   * @param {RelinkOutcome} relink
   */
  showRelink(relink) {
    /** @type {RestoreOutcome} */
    const outcome = this.#outcome
      ? relinkedOutcome(this.#outcome, relink)
      : { records: 0, restored: 0, failures: relink.failures, found: [{ count: relink.found, folder: relink.folder, afterMove: false }] };
    const content = this.#outcome
      ? restoreReportContent(outcome, this.locate)
      : { ...restoreReportContent(outcome, this.locate), text: foundText(outcome.found[0]), detail: undefined };
    this.#outcome = this.#outcome ? outcome : null;
    if (!this.#shown?.update(content)) this.#shown = this.notices.show(content);
  }
}
