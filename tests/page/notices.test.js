// The notice area as the user meets it: notices shown without stopping anything, closed one at a
// time or all at once; failed loads told with their slot and clip, and one report per restore.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { openPage, shownNotices } from './harness.js';
import { hostWithClips, launchWithDefaults, missingFile, openProjectBoard, projectRecord } from './project-fixture.js';
import { installSlotFixtures } from './slot-fixture.js';

let browser;
let defaults;
before(async () => { ({ browser, defaults } = await launchWithDefaults()); });
after(async () => { await browser?.close(); });

/** A blank page with the main page's styles and its notice area, on `window.notices`. */
async function pageWithNoticeArea() {
  const opened = await openPage(browser, { pagePath: '/blank.html' });
  await installSlotFixtures(opened.page);
  await opened.page.evaluate(async () => {
    for (const href of ['/assets/vendor/css/bootstrap.min.css', '/assets/vendor/css/bootstrap-icons.min.css', '/styles.css']) {
      const sheet = Object.assign(document.createElement('link'), { rel: 'stylesheet', href });
      const loaded = new Promise((resolve) => { sheet.onload = resolve; });
      document.head.append(sheet);
      await loaded;
    }
    await fixtures.noticeArea();
  });
  return opened;
}

const error = (text, detail) => ({ page }) => page.evaluate((...args) => { window.notices.error(...args); }, text, detail);
const info = (text) => ({ page }) => page.evaluate((shown) => { window.notices.info(shown); }, text);
const closeNotice = (index) => ({ page }) => page.click(`.notice:nth-child(${index + 1}) .notice-close`);
const dismissAll = () => ({ page }) => page.click('.notice-dismiss-all');

const notice = (kind, text, detail = null) => ({ kind, text, detail, groups: [] });

describe('the notice area', () => {
  const cases = [
    {
      name: 'an error names what it is about under its text, which stays text',
      steps: [error('Error loading file: gone', 'Slot 31 · <i>c30.wav')],
      notices: [notice('error', 'Error loading file: gone', 'Slot 31 · <i>c30.wav')],
      dismissAll: false,
    },
    {
      name: 'the same notice again shows once, as the newest',
      steps: [error('a'), info('b'), error('a')],
      notices: [notice('info', 'b'), notice('error', 'a')],
      dismissAll: true,
    },
    {
      name: 'a close button dismisses its own notice only',
      steps: [error('a'), error('b'), info('c'), closeNotice(1)],
      notices: [notice('error', 'a'), notice('info', 'c')],
      dismissAll: true,
    },
    {
      name: 'dismiss all takes every notice away',
      steps: [error('a'), info('b'), dismissAll()],
      notices: [],
      dismissAll: false,
    },
  ];
  for (const { name, steps, notices, dismissAll: dismissAllShown } of cases) {
    test(name, async () => {
      const opened = await pageWithNoticeArea();
      for (const step of steps) await step(opened);
      const shown = await shownNotices(opened.page);
      assert.deepEqual(shown.notices, notices);
      assert.equal(shown.dismissAll, dismissAllShown, 'the control that dismisses all');
      assert.deepEqual(opened.dialogs, [], 'no blocking dialog');
      await opened.page.close();
    });
  }

  test('errors look like errors: red where an information notice is in the board\'s dark ink', async () => {
    const { page } = await pageWithNoticeArea();
    const looks = await page.evaluate(() => {
      window.notices.info('The sound is back');
      window.notices.error('Error loading file: gone');
      const look = (shown) => ({
        bar: getComputedStyle(shown).borderLeftColor,
        icon: getComputedStyle(shown.querySelector('.notice-icon')).color,
        role: shown.getAttribute('role'),
      });
      return [...document.querySelectorAll('.notice')].map(look);
    });
    assert.deepEqual(looks, [
      { bar: 'rgb(33, 37, 41)', icon: 'rgb(33, 37, 41)', role: 'status' },
      { bar: 'rgb(220, 53, 69)', icon: 'rgb(220, 53, 69)', role: 'alert' },
    ]);
    await page.close();
  });

  test('a notice\'s actions run what they name, and an update changes it where it stands', async () => {
    const { page } = await pageWithNoticeArea();
    await page.evaluate(() => {
      window.ran = [];
      window.shown = window.notices.show({
        kind: 'error',
        text: 'Project restored: 1 of 3 records',
        groups: [{ text: 'Error loading file: gone', items: ['Slot 1 · a.wav', 'Slot 3 · c.wav'], itemAction: { label: 'Locate…', run: (index) => window.ran.push(`locate ${index}`) } }],
        actions: [{ label: 'Restore it', run: () => window.ran.push('restore') }],
      });
      window.notices.info('later');
    });
    await page.click('.notice-item:nth-child(2) .notice-action');
    await page.click('.notice-actions .notice-action');
    await page.evaluate(() => window.shown.update({ kind: 'info', text: 'Copying 2 of 5 clips', actions: [{ label: 'Cancel', run: () => window.ran.push('cancel') }] }));
    await page.click('.notice-actions .notice-action');
    const { notices } = await shownNotices(page);
    assert.deepEqual(await page.evaluate(() => window.ran), ['locate 1', 'restore', 'cancel']);
    assert.deepEqual(notices, [
      { kind: 'info', text: 'Copying 2 of 5 clips', detail: null, groups: [], actions: ['Cancel'] },
      notice('info', 'later'),
    ]);
    await page.evaluate(() => {
      window.shown.dismiss();
      window.shown.update({ kind: 'info', text: 'Copied' });
    });
    assert.deepEqual((await shownNotices(page)).notices, [notice('info', 'later')], 'a dismissed notice stays away');
    await page.close();
  });
});

const clips = { '/show/ok.wav': 1 };
// The host finds these, but they hold no audio.
const undecodable = ['/show/<i>d1.wav', '/show/notes.txt'];
const missing = `Error loading file: ${missingFile}`;
const undecodableReason = 'Error loading file: the data is in no audio format the decoder knows';

function hostForShow() {
  const host = hostWithClips(clips);
  const [probe, decode] = [host.handlers.get_audio_duration, host.handlers.decode_audio_file];
  host.handlers.get_audio_duration = (args) => {
    if (undecodable.includes(args.path)) throw 'could not read the audio properties of the file';
    return probe(args);
  };
  host.handlers.decode_audio_file = (args) => {
    if (undecodable.includes(args.path)) throw 'the data is in no audio format the decoder knows';
    return decode(args);
  };
  return host;
}

const load = (id, path) => ({ page }) => page.evaluate((slotId, clip) => window.soundboard.slots[slotId].loadFile(clip), id, path);
/** Restores a project whose records name `paths`, one a slot, as if the user had picked its file. */
const restore = (paths) => ({ page, host }) => {
  const text = JSON.stringify(paths.map((path, id) => projectRecord(defaults, id, { filePath: path })));
  host.handlers.load_project = () => ({ path: '/shows/show.ond', text });
  return page.evaluate(() => window.projects.loadProject());
};

/** The notices shown, each reason taken as expected where it matches the pattern expected there. */
const withReasonsAs = (expected) => (shown, index) => ({
  ...shown,
  groups: shown.groups.map((group, at) => {
    const reason = expected[index]?.groups[at]?.text;
    return reason instanceof RegExp && reason.test(group.text) ? { ...group, text: reason } : group;
  }),
});

const report = (text, groups) => ({ kind: 'error', text, detail: null, groups });

describe('failures told in notices', () => {
  const cases = [
    {
      name: 'a failed load names its slot and clip',
      steps: [load(2, '/show/c30.wav')],
      notices: [notice('error', missing, 'Slot 3 · c30.wav')],
    },
    {
      name: 'a restore whose clips fail for one reason tells it once, with every slot and clip it hit',
      steps: [restore(['/show/a.wav', '/show/ok.wav', '/show/c.wav'])],
      notices: [report('Project restored: 1 of 3 records', [{ text: missing, items: ['Slot 1 · a.wav', 'Slot 3 · c.wav'], itemActions: ['Locate…', 'Locate…'] }])],
    },
    {
      name: 'a restore whose clips fail for two reasons groups them by reason, in the order they came',
      steps: [restore(['/show/ok.wav', undecodable[0], '/show/gone.wav', undecodable[1]])],
      notices: [report('Project restored: 1 of 4 records', [
        { text: undecodableReason, items: ['Slot 2 · <i>d1.wav', 'Slot 4 · notes.txt'] },
        { text: missing, items: ['Slot 3 · gone.wav'], itemActions: ['Locate…'] },
      ])],
    },
    {
      name: 'a second restore replaces the first one\'s report, after the notices shown meanwhile',
      steps: [restore(['/show/a.wav']), load(5, '/show/x.wav'), restore(['/show/ok.wav', '/show/b.wav'])],
      notices: [
        notice('error', missing, 'Slot 6 · x.wav'),
        report('Project restored: 1 of 2 records', [{ text: missing, items: ['Slot 2 · b.wav'], itemActions: ['Locate…'] }]),
      ],
    },
    {
      name: 'a restore without failures takes the last report away and adds none',
      steps: [restore(['/show/a.wav']), restore(['/show/ok.wav'])],
      notices: [],
    },
    {
      name: 'a text that is not a project is reported on its own',
      steps: [({ page, host }) => {
        host.handlers.load_project = () => ({ path: '/shows/show.ond', text: '[{"id": 0,' });
        return page.evaluate(() => window.projects.loadProject());
      }],
      notices: [report('Project not restored', [{ text: /^Error restoring project: \S.* JSON\b/, items: [] }])],
    },
    {
      name: 'dismiss all takes the restore report away too',
      steps: [load(0, '/show/a.wav'), restore(['/show/ok.wav', '/show/b.wav']), dismissAll(), restore(['/show/ok.wav'])],
      notices: [],
    },
  ];
  for (const { name, steps, notices } of cases) {
    test(name, async () => {
      const opened = await openProjectBoard(browser, hostForShow());
      for (const step of steps) await step(opened);
      const { notices: shown } = await shownNotices(opened.page);
      assert.deepEqual(shown.map(withReasonsAs(notices)), notices);
      assert.deepEqual(opened.dialogs, [], 'no blocking dialog');
      await opened.page.close();
    });
  }
});
