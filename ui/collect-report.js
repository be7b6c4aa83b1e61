// @ts-check
// What the user sees of a collect: its progress, from half a second on, with the button that
// cancels it; then one notice saying what was collected, where, and what was left out.
import { fileNameOf } from '../engine/clip-loading.js';
import { counted } from './format.js';
import { slotLabel } from './slot-label.js';

/** @typedef {import('./notice-area.js').NoticeContent} NoticeContent */
/** @typedef {import('../project/show-collector.js').CollectOutcome} CollectOutcome */
/** @typedef {import('../project/show-collector.js').CollectReports} CollectReports */

/** A quicker collect ends before a progress notice could be read. */
const PROGRESS_DELAY_MS = 500;
const MEGABYTE = 1024 * 1024;

/**
 * The progress notice. The share copied is rounded down, so it shows 100% only when all is copied.
 * @param {string} folder
 * @param {{copiedBytes: number, totalBytes: number} | null} progress null before the host's first report
 * @param {() => void} cancel
 * @returns {NoticeContent}
 */
export function collectProgressContent(folder, progress, cancel) {
  const detail = progress && progress.totalBytes > 0
    ? `${Math.floor((100 * Math.min(progress.copiedBytes, progress.totalBytes)) / progress.totalBytes)}% of ${Math.ceil(progress.totalBytes / MEGABYTE)} MB copied`
    : undefined;
  return { kind: 'info', text: `Collecting the show into ${folder}…`, detail, actions: [{ label: 'Cancel', run: cancel }] };
}

/**
 * The notice that ends a collect: where the show is, and each reason a clip was left out once,
 * with the slots it hit.
 * @param {CollectOutcome} outcome
 * @returns {NoticeContent}
 */
export function collectOutcomeContent({ folder, projectPath, copied, leftOut }) {
  /** @type {Map<string, string[]>} */
  const byReason = new Map();
  for (const { reason, slotId, fileName } of leftOut) {
    byReason.set(reason, [...(byReason.get(reason) ?? []), slotLabel(slotId, fileName)]);
  }
  return {
    kind: leftOut.length > 0 ? 'error' : 'info',
    text: `Show collected in ${folder}`,
    detail: `${counted(copied, 'clip')} copied into clips/, the project written as ${fileNameOf(projectPath)}`,
    groups: [...byReason].map(([reason, items]) => ({ text: `Not copied, its old path kept: ${reason}`, items })),
  };
}

/** @implements {CollectReports} */
export class CollectReport {
  /** @param {import('./notice-area.js').NoticeArea} notices */
  constructor(notices) {
    this.notices = notices;
  }

  /**
   * @param {string} folder
   * @param {() => void} cancel
   */
  collecting(folder, cancel) {
    /** @type {{copiedBytes: number, totalBytes: number} | null} */
    let latest = null;
    /** @type {import('./notice-area.js').Notice | null} */
    let shown = null;
    const showLatest = () => shown?.update(collectProgressContent(folder, latest, cancel));
    const timer = setTimeout(() => { shown = this.notices.show(collectProgressContent(folder, latest, cancel)); }, PROGRESS_DELAY_MS);
    // An update puts new buttons in place: one made between a press and its release would lose
    // the click, so the progress waits until the click is done.
    const lifetime = new AbortController();
    let pressed = false;
    const release = () => {
      pressed = false;
      setTimeout(showLatest);
    };
    window.addEventListener('pointerdown', () => { pressed = true; }, { capture: true, signal: lifetime.signal });
    window.addEventListener('pointerup', release, { capture: true, signal: lifetime.signal });
    window.addEventListener('pointercancel', release, { capture: true, signal: lifetime.signal });
    return {
      /** @type {(copiedBytes: number, totalBytes: number) => void} */
      progress: (copiedBytes, totalBytes) => {
        latest = { copiedBytes, totalBytes };
        if (!pressed) showLatest();
      },
      end: () => {
        clearTimeout(timer);
        lifetime.abort();
        shown?.dismiss();
        shown = null;
      },
    };
  }

  /** @param {CollectOutcome} outcome */
  showOutcome(outcome) {
    this.notices.show(collectOutcomeContent(outcome));
  }

  showCancelled() {
    this.notices.info('Collect Show cancelled: no copy was kept.');
  }

  /** @param {string} text */
  showFailure(text) {
    this.notices.error(text);
  }
}
