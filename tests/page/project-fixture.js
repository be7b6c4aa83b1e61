// Boards that save and restore projects inside a page of the staged files: a host that serves
// generated clips by path, project records built from the default settings, and what a board
// holds and shows, read slot by slot.
import { FakeHost, decodedSine, launchBrowser, openPage } from './harness.js';
import { installSlotFixtures } from './slot-fixture.js';

export const missingFile = 'No such file or directory (os error 2)';

/**
 * A host answering for clips of known lengths: `clips` maps a path to its length in seconds.
 * Any other path fails as a missing file would.
 * @param {Record<string, number>} clips
 * @param {Record<string, Function>} handlers further commands
 */
export function hostWithClips(clips, handlers = {}) {
  const seconds = ({ path }) => {
    if (!(path in clips)) throw missingFile;
    return clips[path];
  };
  return new FakeHost({
    get_audio_duration: seconds,
    decode_audio_file: ({ path, sampleRate }) => decodedSine({ seconds: seconds({ path }), sampleRate }),
    ...handlers,
  });
}

/**
 * A blank page with a board of `count` empty slots and its project files as `window.board` and
 * `window.projects`, which tell their failures and restores in the notice area as the main page's do.
 */
export async function openProjectBoard(browser, host, count = 8) {
  const opened = await openPage(browser, { host, pagePath: '/blank.html' });
  await installSlotFixtures(opened.page);
  await opened.page.evaluate(async (slotCount) => {
    const { ProjectFiles } = await import('/project/project-files.js');
    const { hostProjectStorage } = await import('/ui/host/project-storage.js');
    const { RestoreReport } = await import('/ui/restore-report.js');
    window.board = await fixtures.board(slotCount);
    /** "Locate…" answers the path that `window.locatedPath` names at the time, as the user's pick. */
    const report = new RestoreReport(window.notices, (slotId) => {
      window.locating = window.projects.relinkMissingClips(window.soundboard.slots[slotId], window.locatedPath);
    });
    window.projects = new ProjectFiles(window.soundboard, hostProjectStorage, {
      showFailure: (text) => window.notices.error(text),
      boardSaved: () => {},
      showRestoreOutcome: (outcome) => report.show(outcome),
      showRelinkOutcome: (outcome) => report.showRelink(outcome),
    });
  }, count);
  return opened;
}

/** The settings record of a fresh slot, as the page makes it. */
export function defaultSettings(page) {
  return page.evaluate(async () => (await import('/engine/settings.js')).defaultSettings());
}

/** A browser for a file's tests, and the default settings its pages make, to build records from. */
export async function launchWithDefaults() {
  const browser = await launchBrowser();
  const { page } = await openPage(browser, { pagePath: '/blank.html' });
  const defaults = await defaultSettings(page);
  await page.close();
  return { browser, defaults };
}

/**
 * A project record as the application writes it: the default settings with `settings` merged
 * in (nested records member by member), then the other members of `fields`.
 */
export function projectRecord(defaults, id, { settings = {}, ...fields } = {}) {
  const merged = structuredClone(defaults);
  for (const [key, value] of Object.entries(settings)) {
    merged[key] = value && typeof value === 'object' && !Array.isArray(value) ? { ...merged[key], ...value } : value;
  }
  return { id, filePath: null, key: null, settings: merged, isMinimized: false, regionStart: null, regionEnd: null, ...fields };
}

/** Everything the board holds and shows, slot by slot, and the order of its cells. */
export function boardState(page) {
  return page.evaluate(() => {
    const text = (id) => document.getElementById(id).textContent;
    const slotStates = window.soundboard.slots.map((slot) => {
      const n = slot.id;
      return {
        id: n,
        filePath: slot.filePath,
        key: slot.key,
        settings: slot.settings,
        settingsOrder: Object.keys(slot.settings),
        isMinimized: slot.isMinimized,
        region: [slot.regionStart, slot.regionEnd],
        clipSeconds: slot.buffer ? slot.buffer.duration : null,
        playing: slot.activeSource !== null,
        card: {
          minimized: document.getElementById(`slot-card-${n}`).classList.contains('minimized'),
          badges: [text(`slot-key-${n}`), text(`slot-key-mini-${n}`)],
          names: [text(`slot-name-${n}`), text(`slot-name-mini-${n}`)],
          total: text(`slot-time-total-${n}`),
          volume: [document.getElementById(`slot-vol-${n}`).value, text(`slot-vol-val-${n}`)],
          compressor: document.getElementById(`slot-comp-toggle-${n}`).checked,
        },
      };
    });
    const cells = [...window.board.container.children].map((cell) => cell.id || cell.firstElementChild.id);
    return { slots: slotStates, cells };
  });
}

/** The cells of a board of `count` slots with the add-slot card last. */
export function cellsOf(count) {
  return [...[...Array(count).keys()].map((id) => `slot-card-${id}`), 'add-slot-col'];
}
