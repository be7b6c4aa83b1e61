import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { FakeHost, openPage, shownNotices } from './harness.js';
import { hostWithClips, launchWithDefaults, openProjectBoard, projectRecord } from './project-fixture.js';
import { deferred } from './slot-fixture.js';

let browser;
let defaults;
before(async () => { ({ browser, defaults } = await launchWithDefaults()); });
after(async () => { await browser?.close(); });

// Short, so the tests wait little; the page's own keeper waits a second.
const intervalMs = 100;
const pause = (milliseconds) => new Promise((resolve) => setTimeout(resolve, milliseconds));

/**
 * A board with its project files and a recovery keeper on the fake host, started, as
 * `window.keeper`; the board came from "/shows/play.ond".
 */
async function keptBoard(host) {
  const opened = await openProjectBoard(browser, host);
  await opened.page.evaluate(async (interval) => {
    const { RecoveryKeeper } = await import('/project/recovery-keeper.js');
    const { hostRecoveryStorage } = await import('/ui/host/recovery-storage.js');
    window.projects.projectPath = '/shows/play.ond';
    window.keeper = new RecoveryKeeper(window.soundboard, hostRecoveryStorage, {
      originPath: () => window.projects.projectPath,
      showFailure: (text) => window.notices.error(text),
      intervalMs: interval,
    });
    window.keeper.start();
  }, intervalMs);
  return opened;
}

/** The board's recovery text as it should be now: the origin's record, then the project text. */
function expectedRecovery(page) {
  return page.evaluate(async () => {
    const { projectRecord } = await import('/project/project-text.js');
    return JSON.stringify([{ recoveryOf: window.projects.projectPath }, ...window.soundboard.slots.map(projectRecord)], null, 2);
  });
}

async function keptTexts(host, count) {
  for (let waited = 0; host.callsOf('keep_recovery').length < count; waited += 10) {
    if (waited > 5000) throw new Error(`${host.callsOf('keep_recovery').length} of ${count} writes came`);
    await pause(10);
  }
  return host.callsOf('keep_recovery').map(({ args }) => host.uploads.get(args.upload));
}

describe('the board kept for a crash', () => {
  test('each change a save would record is kept, with the project it came from', async () => {
    const host = hostWithClips({ '/clips/door.wav': 2 });
    const { page } = await keptBoard(host);
    const changes = [
      ['a clip loaded', 'soundboard.slots[0].loadFile("/clips/door.wav")'],
      ['a key bound', 'soundboard.slots[1].setKey("KeyQ")'],
      ['a volume moved', 'soundboard.slots[1].updateSettings({ volume: 0.25 })'],
      ['a card minimized', 'soundboard.slots[2].setMinimized(true)'],
      ['a region set', 'soundboard.slots[0].setRegion(0.5, 1.5)'],
      ['a slot added', 'soundboard.addSlot()'],
      ['a clip emptied', 'soundboard.slots[0].unloadClip()'],
    ];
    for (const [index, [name, change]] of changes.entries()) {
      await page.evaluate(`(async () => { await ${change}; })()`);
      const texts = await keptTexts(host, index + 1);
      assert.equal(texts.length, index + 1, name);
      assert.equal(texts.at(-1), await expectedRecovery(page), name);
    }
  });

  test('a burst of changes is kept once, and a change during a write waits for it', async () => {
    const written = [deferred(), deferred()];
    const host = new FakeHost({ keep_recovery: () => written[host.callsOf('keep_recovery').length - 1].promise });
    const { page } = await keptBoard(host);

    await page.evaluate(() => {
      for (let step = 1; step <= 50; step++) window.soundboard.slots[0].updateSettings({ volume: step / 50 });
    });
    await keptTexts(host, 1);
    await page.evaluate(() => window.soundboard.slots[1].setKey('KeyW'));
    await pause(4 * intervalMs);
    assert.equal(host.callsOf('keep_recovery').length, 1);

    written[0].resolve(null);
    const texts = await keptTexts(host, 2);
    assert.equal(texts[1], await expectedRecovery(page));
    written[1].resolve(null);
  });

  test('nothing is kept while a restore lays the board out; the restored board is kept once it ends', async () => {
    const decodeAnswered = deferred();
    const clips = hostWithClips({ '/clips/a.wav': 1, '/clips/b.wav': 1 });
    const host = new FakeHost({
      ...clips.handlers,
      decode_audio_file: async (args) => {
        await decodeAnswered.promise;
        return clips.handlers.decode_audio_file(args);
      },
    });
    const { page } = await keptBoard(host);
    const project = JSON.stringify([
      projectRecord(defaults, 0, { filePath: '/clips/a.wav', key: 'KeyA' }),
      projectRecord(defaults, 1, { filePath: '/clips/b.wav', key: 'KeyB' }),
    ]);

    const restored = page.evaluate((text) => window.projects.restoreProjectFromData(text), project);
    await pause(4 * intervalMs);
    assert.equal(host.callsOf('keep_recovery').length, 0);
    decodeAnswered.resolve();
    await restored;

    const texts = await keptTexts(host, 1);
    assert.equal(texts[0], await expectedRecovery(page));
    await pause(4 * intervalMs);
    assert.equal(host.callsOf('keep_recovery').length, 1);
  });

  test('changes before the keeper starts are kept once it does', async () => {
    const host = new FakeHost();
    const { page } = await openProjectBoard(browser, host);
    await page.evaluate(async (interval) => {
      const { RecoveryKeeper } = await import('/project/recovery-keeper.js');
      const { hostRecoveryStorage } = await import('/ui/host/recovery-storage.js');
      window.keeper = new RecoveryKeeper(window.soundboard, hostRecoveryStorage, { originPath: () => null, showFailure: () => {}, intervalMs: interval });
      window.soundboard.slots[3].setKey('KeyE');
    }, intervalMs);
    await pause(4 * intervalMs);
    assert.equal(host.callsOf('keep_recovery').length, 0);

    await page.evaluate(() => window.keeper.start());
    assert.match((await keptTexts(host, 1))[0], /"recoveryOf": null[\s\S]*"key": "KeyE"/);
  });

  test('a write that fails is told in a notice', async () => {
    const host = new FakeHost({ keep_recovery: () => { throw 'No space left on device (os error 28)'; } });
    const { page } = await keptBoard(host);
    await page.evaluate(() => window.soundboard.slots[0].setKey('KeyR'));
    await keptTexts(host, 1);
    await page.waitForFunction(() => document.querySelector('.notice'));
    assert.deepEqual((await shownNotices(page)).notices.map(({ text }) => text), [
      'The board could not be kept for recovery: No space left on device (os error 28)',
    ]);
  });
});

describe('the board a previous run left, offered at start', () => {
  const savedAt = new Date(2026, 2, 14, 14, 32).getTime();
  const left = () => JSON.stringify([
    { recoveryOf: '/shows/play.ond' }, projectRecord(defaults, 0, { key: 'KeyZ' }), projectRecord(defaults, 8, { key: 'KeyX' }),
  ], null, 2);

  test('"Restore it" restores the board as a project restore does, and the board belongs to its project again', async () => {
    const host = new FakeHost({
      find_recovery: () => ({ path: '/state/Ondira/board-1.ond', savedAt }),
      read_text_file: ({ path }) => (path === '/state/Ondira/board-1.ond' ? left() : Promise.reject('unexpected path')),
    });
    const { page } = await openPage(browser, { host });
    await page.evaluate(async () => (await import('/main.js')).mainPage.recoveryOffered);
    const time = await page.evaluate(async (at) => (await import('/ui/recovery-offer.js')).savedTimeText(at, Date.now()), savedAt);
    const shown = await shownNotices(page);
    assert.deepEqual(shown.notices.map(({ text, actions }) => ({ text, actions })), [
      { text: `The board of ${time} was not saved.`, actions: ['Restore it'] },
    ]);

    await page.click('.notice-action');
    await page.waitForFunction(async () => {
      const { soundboard } = (await import('/main.js')).mainPage;
      return soundboard.slots[8]?.key === 'KeyX' && soundboard.addingOpen;
    });
    assert.deepEqual((await shownNotices(page)).notices, []);
    const board = await page.evaluate(async () => {
      const { mainPage } = await import('/main.js');
      return { keys: mainPage.soundboard.slots.map((slot) => slot.key), projectPath: mainPage.projects.projectPath };
    });
    assert.deepEqual(board, { keys: ['KeyZ', null, null, null, null, null, null, null, 'KeyX'], projectPath: '/shows/play.ond' });
  });

  test('a leftover that cannot be read is told, and nothing is offered', async () => {
    const host = new FakeHost({
      find_recovery: () => ({ path: '/state/Ondira/board-1.ond', savedAt }),
      read_text_file: () => { throw 'Permission denied (os error 13)'; },
    });
    const { page } = await openPage(browser, { host });
    await page.evaluate(async () => (await import('/main.js')).mainPage.recoveryOffered);
    assert.deepEqual((await shownNotices(page)).notices.map(({ text, detail, actions }) => ({ text, detail, actions })), [
      { text: 'The board kept for recovery could not be read.', detail: 'Permission denied (os error 13)', actions: undefined },
    ]);
  });
});

describe('when the board was kept, as the notice says it', () => {
  const now = new Date(2026, 2, 14, 18, 5).getTime();
  const cases = [
    ['earlier today', new Date(2026, 2, 14, 9, 7), '09:07'],
    ['yesterday', new Date(2026, 2, 13, 23, 59), 'yesterday 23:59'],
    ['earlier this year', new Date(2026, 0, 2, 14, 32), '2 Jan 14:32'],
    ['another year', new Date(2025, 11, 31, 14, 32), '31 Dec 2025 14:32'],
  ];
  test('reads naturally for each distance', async () => {
    const { page } = await openPage(browser, { pagePath: '/blank.html' });
    for (const [name, savedAt, expected] of cases) {
      const text = await page.evaluate(async (at, at2) => (await import('/ui/recovery-offer.js')).savedTimeText(at, at2, 'en-GB'), savedAt.getTime(), now);
      assert.equal(text, expected, name);
    }
  });
});
