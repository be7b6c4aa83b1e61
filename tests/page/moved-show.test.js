// A show whose clips are not where its project names them: found beside the project when the show
// moved with it, and the rest located in one step from the restore's report.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { movedClipCandidates } from '../../project/moved-clip-paths.js';
import { shownNotices } from './harness.js';
import { boardState, hostWithClips, launchWithDefaults, missingFile, openProjectBoard, projectRecord } from './project-fixture.js';

let browser;
let defaults;
before(async () => { ({ browser, defaults } = await launchWithDefaults()); });
after(async () => { await browser?.close(); });

/**
 * A host whose disk holds `clips` (path to seconds): every other path is missing, and
 * `find_moved_clips` answers the first candidate of each list that is there.
 * @param {Record<string, number>} clips
 */
function hostWithDisk(clips, handlers = {}) {
  return hostWithClips(clips, {
    find_moved_clips: ({ candidates }) => candidates.map((list) => list.find((path) => path in clips) ?? null),
    ...handlers,
  });
}

/** A project whose record `id` names `paths[id]`, with the default settings and any `fields`. */
const projectOf = (paths, fields = {}) => JSON.stringify(paths.map((filePath, id) => projectRecord(defaults, id, { filePath, ...fields[id] })));

/** Each slot's path, clip length and whether its clip is missing. */
async function clipsOf(page, count) {
  const { slots } = await boardState(page);
  const missing = await page.evaluate(() => window.soundboard.slots.map((slot) => slot.clipMissing));
  return slots.slice(0, count).map(({ filePath, clipSeconds }, id) => [filePath, clipSeconds, missing[id]]);
}

const movedTo = '/media/stage/play/';
const oldPaths = ['/home/a/shows/play/sfx/door.wav', 'C:\\shows\\play\\bell.wav', '/elsewhere/gong.wav', '/home/a/shows/play/sfx/gone.wav'];
const disk = { [`${movedTo}sfx/door.wav`]: 2, [`${movedTo}bell.wav`]: 1, '/elsewhere/gong.wav': 3 };

describe('a show moved with its project', () => {
  const opened = [
    { how: 'loaded through the dialog', open: (page, host, text) => {
      host.handlers.load_project = () => ({ path: `${movedTo}show.ond`, text });
      return page.evaluate(() => window.projects.loadProject());
    } },
    { how: 'opened from the command line', open: (page, host, text) => {
      host.handlers.get_startup_file = () => `${movedTo}show.ond`;
      host.handlers.read_text_file = () => text;
      return page.evaluate(() => window.projects.checkStartupFile());
    } },
  ];
  for (const { how, open } of opened) {
    test(`${how}: loads each clip found in the project's folder, asking once per missing clip, and tells where`, async () => {
      const host = hostWithDisk(disk);
      const { page } = await openProjectBoard(browser, host);
      await open(page, host, projectOf(oldPaths));
      assert.deepEqual(await clipsOf(page, 4), [
        [`${movedTo}sfx/door.wav`, 2, false],
        [`${movedTo}bell.wav`, 1, false],
        ['/elsewhere/gong.wav', 3, false],
        ['/home/a/shows/play/sfx/gone.wav', null, true],
      ]);
      assert.deepEqual(host.callsOf('find_moved_clips').map(({ args }) => args.candidates), [0, 1, 3].map((id) => [movedClipCandidates(oldPaths[id], movedTo)]));
      assert.deepEqual((await shownNotices(page)).notices, [{
        kind: 'error',
        text: 'Project restored: 3 of 4 records',
        detail: `2 clips found under ${movedTo} after a move`,
        groups: [{ text: `Error loading file: ${missingFile}`, items: ['Slot 4 · gone.wav'], itemActions: ['Locate…'] }],
      }]);
      assert.equal(await page.evaluate(() => window.projects.projectPath), `${movedTo}show.ond`);
      host.handlers.save_project = () => null;
      await page.evaluate(() => window.projects.saveProject());
      const saved = JSON.parse(host.uploadedFor('save_project'));
      assert.deepEqual(saved.slice(0, 4).map((record) => record.filePath), [`${movedTo}sfx/door.wav`, `${movedTo}bell.wav`, '/elsewhere/gong.wav', oldPaths[3]]);
      await page.close();
    });
  }

  test('a restore whose only news is the move is told as information', async () => {
    const host = hostWithDisk(disk);
    const { page } = await openProjectBoard(browser, host);
    await page.evaluate((text, path) => window.projects.restoreProjectFromData(text, path), projectOf(oldPaths.slice(0, 3)), `${movedTo}show.ond`);
    assert.deepEqual((await shownNotices(page)).notices, [
      { kind: 'info', text: 'Project restored: 3 of 3 records', detail: `2 clips found under ${movedTo} after a move`, groups: [] },
    ]);
    await page.close();
  });

  test('without a project file, or with every clip in place, nothing is looked for', async () => {
    const host = hostWithDisk(disk);
    const { page } = await openProjectBoard(browser, host);
    await page.evaluate((text) => window.projects.restoreProjectFromData(text), projectOf(oldPaths));
    await page.evaluate((text, path) => window.projects.restoreProjectFromData(text, path), projectOf(Object.keys(disk)), `${movedTo}show.ond`);
    assert.deepEqual(host.callsOf('find_moved_clips'), []);
    assert.deepEqual(await clipsOf(page, 3), Object.entries(disk).map(([path, seconds]) => [path, seconds, false]));
    await page.close();
  });

  test('a clip there under another kind of failure is not looked for elsewhere', async () => {
    const host = hostWithDisk(disk, { get_audio_duration: () => { throw 'unsupported audio format: "xyz"'; } });
    const { page } = await openProjectBoard(browser, host);
    await page.evaluate((text, path) => window.projects.restoreProjectFromData(text, path), projectOf(['/elsewhere/gong.wav']), `${movedTo}show.ond`);
    assert.deepEqual(host.callsOf('find_moved_clips'), []);
    assert.deepEqual(await clipsOf(page, 1), [['/elsewhere/gong.wav', 3, false]]);
    await page.close();
  });
});

describe('"Locate…" on a missing clip', () => {
  const oldShow = ['/old/show/sfx/a.wav', '/old/show/music/b.wav', '/old/show/sfx/c.wav', '/other/d.wav'];
  const newDisk = { '/new/show/sfx/a.wav': 1, '/new/show/music/b.wav': 2, '/other/e.wav': 3 };

  test('loads the picked file and every other missing clip under the same change of folder, then tells what is still missing', async () => {
    const host = hostWithDisk(newDisk);
    const { page } = await openProjectBoard(browser, host);
    const text = projectOf(oldShow, { 1: { regionStart: 0.5, regionEnd: 1.5, key: 'KeyB' } });
    await page.evaluate((project) => window.projects.restoreProjectFromData(project, '/elsewhere/show.ond'), text);
    assert.equal((await shownNotices(page)).notices[0].text, 'Project restored: 0 of 4 records');
    const findsBefore = host.callsOf('find_moved_clips').length;

    await page.evaluate(() => {
      window.locatedPath = '/new/show/sfx/a.wav';
      document.querySelector('.notice-item .notice-action').click();
      return window.locating;
    });

    assert.deepEqual(await clipsOf(page, 4), [
      ['/new/show/sfx/a.wav', 1, false],
      ['/new/show/music/b.wav', 2, false],
      ['/old/show/sfx/c.wav', null, true],
      ['/other/d.wav', null, true],
    ]);
    const { slots } = await boardState(page);
    assert.deepEqual([slots[1].region, slots[1].key], [[0.5, 1.5], 'KeyB']);
    assert.deepEqual(host.callsOf('find_moved_clips').slice(findsBefore).map(({ args }) => args.candidates), [[['/new/show/music/b.wav'], ['/new/show/sfx/c.wav']]]);
    assert.deepEqual((await shownNotices(page)).notices, [{
      kind: 'error',
      text: 'Project restored: 2 of 4 records',
      detail: '2 clips found under /new/show/',
      groups: [{ text: `Error loading file: ${missingFile}`, items: ['Slot 3 · c.wav', 'Slot 4 · d.wav'], itemActions: ['Locate…', 'Locate…'] }],
    }]);

    await page.evaluate(() => {
      window.locatedPath = '/other/e.wav';
      document.querySelectorAll('.notice-item .notice-action')[1].click();
      return window.locating;
    });
    assert.deepEqual((await shownNotices(page)).notices.map(({ kind, text, detail }) => ({ kind, text, detail })), [{
      kind: 'error', text: 'Project restored: 3 of 4 records', detail: '2 clips found under /new/show/\n1 clip found under /other/',
    }]);
    await page.close();
  });

  test('after the report was closed, tells what it found in a notice of its own', async () => {
    const host = hostWithDisk(newDisk);
    const { page } = await openProjectBoard(browser, host);
    await page.evaluate((project) => window.projects.restoreProjectFromData(project, '/elsewhere/show.ond'), projectOf(oldShow.slice(0, 2)));
    await page.evaluate(() => {
      window.notices.dismissAll();
      return window.projects.relinkMissingClips(window.soundboard.slots[1], '/new/show/music/b.wav');
    });
    assert.deepEqual((await shownNotices(page)).notices, [
      { kind: 'info', text: 'Project restored: 2 of 2 records', detail: '2 clips found under /new/show/', groups: [] },
    ]);
    await page.close();
  });
});
