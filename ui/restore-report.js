// @ts-check
// One report per restore, told when it ends: its failures grouped by reason, each reason once
// with the slots and clips it hit, and how many records were restored. A later restore's report
// takes the place of the one before; a restore without failures leaves none.
import { slotLabel } from './slot-label.js';

/** @typedef {import('../project/restore.js').RestoreOutcome} RestoreOutcome */
/** @typedef {import('./notice-area.js').NoticeContent} NoticeContent */
/** @typedef {import('./notice-area.js').Notice} Notice */

/** @param {number} count */
function records(count) {
  return `${count} ${count === 1 ? 'record' : 'records'}`;
}

/**
 * The report's notice: a restore that read no record says so; the reasons keep the order in
 * which they first happened, and each slot and clip shows once under its reason.
 * @param {RestoreOutcome} outcome
 * @returns {NoticeContent}
 */
export function restoreReportContent({ records: total, restored, failures }) {
  /** @type {Map<string, Set<string>>} */
  const byReason = new Map();
  for (const { reason, slotId, fileName } of failures) {
    const hits = byReason.get(reason) ?? new Set();
    if (slotId !== null) hits.add(slotLabel(slotId, fileName));
    byReason.set(reason, hits);
  }
  return {
    kind: 'error',
    text: total === 0 ? 'Project not restored' : `Project restored: ${restored} of ${records(total)}`,
    groups: [...byReason].map(([text, hits]) => ({ text, items: [...hits] })),
  };
}

export class RestoreReport {
  /** @type {Notice | null} */
  #shown = null;

  /** @param {import('./notice-area.js').NoticeArea} notices */
  constructor(notices) {
    this.notices = notices;
  }

  /** @param {RestoreOutcome} outcome */
  show(outcome) {
    this.#shown?.dismiss();
    this.#shown = outcome.failures.length > 0 ? this.notices.show(restoreReportContent(outcome)) : null;
  }
}
