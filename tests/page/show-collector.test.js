import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { launchBrowser, shownNotices } from './harness.js';
import { hostWithClips, missingFile, openProjectBoard } from './project-fixture.js';
import { deferred } from './slot-fixture.js';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

const folder = '/media/stage/tour';
const clips = { '/shows/a/door.wav': 1, '/shows/b/door.wav': 2, '/shows/gone.wav': 1 };

/** The clips' copies as the host answers them: `/shows/gone.wav` was deleted after it was loaded. */
function collectedClips({ paths }) {
  const copies = { '/shows/a/door.wav': `${folder}/clips/door.wav`, '/shows/b/door.wav': `${folder}/clips/door-2.wav` };
  return paths.map((path) => ({ path, collectedPath: copies[path] ?? null, error: copies[path] ? null : missingFile }));
}

/**
 * A board of the project fixture with its collector as `window.collector`, its slots loaded with
 * `paths` in slot order.
 */
async function openCollectingBoard(handlers, paths = []) {
  const opened = await openProjectBoard(browser, hostWithClips(clips, { pick_collect_folder: () => folder, ...handlers }));
  await opened.page.evaluate(async (loaded) => {
    const { ShowCollector } = await import('/project/show-collector.js');
    const { hostShowCollection } = await import('/ui/host/show-collection.js');
    const { CollectReport } = await import('/ui/collect-report.js');
    window.collector = new ShowCollector(window.soundboard, hostShowCollection, new CollectReport(window.notices));
    await Promise.all(loaded.map((path, id) => window.soundboard.slots[id].loadFile(path)));
    window.soundboard.slots[0].setKey('KeyD');
  }, paths);
  return opened;
}

const boardPaths = ['/shows/a/door.wav', '/shows/b/door.wav', '/shows/a/door.wav', '/shows/gone.wav'];

test('the collected project names each copy and keeps the path of a clip left out; the board keeps its own', async () => {
  const { page, host } = await openCollectingBoard({ collect_clips: collectedClips, create_project_file: () => null }, boardPaths);

  await page.evaluate(() => window.collector.collect());

  assert.deepEqual(host.callsOf('collect_clips').map(({ args }) => args.paths), [['/shows/a/door.wav', '/shows/b/door.wav', '/shows/gone.wav']]);
  const [{ args: written }] = host.callsOf('create_project_file');
  assert.equal(written.path, `${folder}/tour.ond`);
  const records = JSON.parse(host.uploadedFor('create_project_file'));
  assert.deepEqual(records.map((record) => record.filePath), [
    `${folder}/clips/door.wav`, `${folder}/clips/door-2.wav`, `${folder}/clips/door.wav`, '/shows/gone.wav', null, null, null, null,
  ]);
  assert.equal(records[0].key, 'KeyD');
  assert.deepEqual(await page.evaluate(() => window.soundboard.slots.slice(0, 4).map((slot) => slot.filePath)), boardPaths);
  assert.deepEqual((await shownNotices(page)).notices, [{
    kind: 'error',
    text: `Show collected in ${folder}`,
    detail: '2 clips copied into clips/, the project written as tour.ond',
    groups: [{ text: `Not copied, its old path kept: ${missingFile}`, items: ['Slot 4 · gone.wav'] }],
  }]);
});

test('a collect that lasts shows its progress with Cancel; Cancel stops it and nothing is written', async () => {
  const copying = deferred();
  const { page, host } = await openCollectingBoard({
    collect_clips: () => copying.promise,
    cancel_collect: () => {
      copying.resolve(Promise.reject('the collect was cancelled'));
      return null;
    },
    create_project_file: () => null,
  }, boardPaths.slice(0, 2));

  const collected = page.evaluate(() => window.collector.collect());
  await page.waitForFunction(() => document.querySelector('#notice-area .notice'));
  const [{ args: { collectId } }] = host.callsOf('collect_clips');
  await host.emit('collect-progress', { collectId, copiedBytes: 50 * 1024 * 1024, totalBytes: 200 * 1024 * 1024 });
  assert.deepEqual((await shownNotices(page)).notices, [{
    kind: 'info', text: `Collecting the show into ${folder}…`, detail: '25% of 200 MB copied', groups: [], actions: ['Cancel'],
  }]);
  await page.click('#notice-area .notice-action');
  await collected;

  assert.deepEqual(host.callsOf('cancel_collect').map(({ args }) => args), [{ collectId }]);
  assert.deepEqual(host.callsOf('create_project_file'), []);
  assert.deepEqual((await shownNotices(page)).notices.map(({ kind, text }) => ({ kind, text })), [
    { kind: 'info', text: 'Collect Show cancelled: no copy was kept.' },
  ]);
});

describe('a collect that does not happen tells why, or nothing when the user cancelled the chooser', () => {
  const cases = [
    {
      name: 'the folder chooser cancelled',
      handlers: { pick_collect_folder: () => null },
      notices: [],
      projectWrites: 0,
    },
    {
      name: 'a folder that is not empty',
      handlers: { collect_clips: () => { throw '"tour" is not empty: choose an empty or new folder'; } },
      notices: ['Failed to collect show: "tour" is not empty: choose an empty or new folder'],
      projectWrites: 0,
    },
    {
      name: 'a project file that appeared meanwhile',
      handlers: { create_project_file: () => { throw 'File exists (os error 17)'; } },
      notices: ['Failed to collect show: File exists (os error 17)'],
      projectWrites: 1,
    },
  ];
  for (const { name, handlers, notices, projectWrites } of cases) {
    test(name, async () => {
      const { page, host } = await openCollectingBoard({ collect_clips: collectedClips, create_project_file: () => null, ...handlers });

      await page.evaluate(() => window.collector.collect());

      assert.deepEqual((await shownNotices(page)).notices.map(({ text }) => text), notices);
      assert.equal(host.callsOf('create_project_file').length, projectWrites);
    });
  }
});
