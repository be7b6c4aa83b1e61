// Where a moved show's clips are looked for, and how one located clip moves the others: pure
// functions of paths, checked straight from the module.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { changedFolder, commonFolder, folderChange, folderOf, movedClipCandidates } from '../../project/moved-clip-paths.js';

describe('the candidates of a moved clip: each tail of the old path under the project\'s folder, longest first', () => {
  const posixTails = [
    '/media/stage/play/shows/play/sfx/door.wav',
    '/media/stage/play/play/sfx/door.wav',
    '/media/stage/play/sfx/door.wav',
    '/media/stage/play/door.wav',
  ];
  const cases = [
    ['a show moved to another machine', '/shows/play/sfx/door.wav', '/media/stage/play/', posixTails],
    ['a project made on Windows', 'C:\\shows\\play\\sfx\\door.wav', '/media/stage/play/', posixTails],
    ['a Windows path with doubled and mixed separators', 'C:\\\\shows/play\\sfx\\\\door.wav', '/media/stage/play/', posixTails],
    ['a clip beside the project', '/home/a/door.wav', '/media/stage/', ['/media/stage/home/a/door.wav', '/media/stage/a/door.wav', '/media/stage/door.wav']],
    ['a project named without a folder', '/shows/bell.wav', '', ['shows/bell.wav', 'bell.wav']],
    ['names kept exactly, case and spaces too', '/Shows/Tür Zu.WAV', '/m/', ['/m/Shows/Tür Zu.WAV', '/m/Tür Zu.WAV']],
  ];
  for (const [name, oldPath, folder, expected] of cases) {
    test(name, () => assert.deepEqual(movedClipCandidates(oldPath, folder), expected));
  }
});

describe('folderOf keeps the separator', () => {
  const cases = [
    ['/media/stage/play/show.ond', '/media/stage/play/'],
    ['show.ond', ''],
    ['shows/show.ond', 'shows/'],
    ['C:\\shows\\show.ond', 'C:\\shows\\'],
  ];
  for (const [path, folder] of cases) {
    test(`${path} -> ${folder}`, () => assert.equal(folderOf(path), folder));
  }
});

describe('one located clip moves the others: the old folder before the folders both paths end with becomes the new one', () => {
  const cases = [
    {
      name: 'a show folder renamed',
      old: '/media/stage/play/sfx/door.wav', picked: '/media/stage/play-2/sfx/door.wav',
      others: { '/media/stage/play/music/intro.mp3': '/media/stage/play-2/music/intro.mp3', '/media/stage/play/bell.wav': '/media/stage/play-2/bell.wav', '/elsewhere/bell.wav': null },
    },
    {
      name: 'a clip that was renamed too',
      old: '/shows/play/sfx/door.wav', picked: '/media/play/sfx/door-2.wav',
      others: { '/shows/play/sfx/bell.wav': '/media/play/sfx/bell.wav', '/shows/other/bell.wav': '/media/other/bell.wav', '/home/bell.wav': null },
    },
    {
      name: 'a project made on Windows',
      old: 'C:\\shows\\play\\sfx\\door.wav', picked: '/media/stage/play/sfx/door.wav',
      others: { 'C:\\shows\\play\\music\\intro.mp3': '/media/stage/play/music/intro.mp3', 'C:\\other\\bell.wav': null },
    },
    {
      name: 'a clip moved into a folder of another name',
      old: '/shows/play/sfx/door.wav', picked: '/media/sounds/door.wav',
      others: { '/shows/play/sfx/bell.wav': '/media/sounds/bell.wav', '/shows/play/music/intro.mp3': null },
    },
    {
      name: 'names that match only in case are other folders',
      old: '/shows/play/sfx/door.wav', picked: '/media/play/sfx/door.wav',
      others: { '/Shows/play/sfx/bell.wav': null },
    },
  ];
  for (const { name, old, picked, others } of cases) {
    test(name, () => {
      const change = folderChange(old, picked);
      assert.deepEqual(Object.fromEntries(Object.keys(others).map((path) => [path, changedFolder(path, change)])), others);
    });
  }
});

describe('commonFolder: the deepest folder holding every path', () => {
  const cases = [
    [['/new/show/sfx/a.wav'], '/new/show/sfx/'],
    [['/new/show/sfx/a.wav', '/new/show/music/b.wav'], '/new/show/'],
    [['/new/show/sfx/a.wav', '/new/shows/b.wav'], '/new/'],
    [['/a/x.wav', '/b/y.wav'], '/'],
  ];
  for (const [paths, folder] of cases) {
    test(`${paths.join(', ')} -> ${folder}`, () => assert.equal(commonFolder(paths), folder));
  }
});
