import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { FakeHost, noticeTexts, openPage, shownNotices } from './harness.js';
import { boardState, cellsOf, hostWithClips, launchWithDefaults, missingFile, openProjectBoard, projectRecord } from './project-fixture.js';
import { deferred } from './slot-fixture.js';

let browser;
let defaults;
before(async () => { ({ browser, defaults } = await launchWithDefaults()); });
after(async () => { await browser?.close(); });

const clips = { 'C:\\Clips\\Tür zu.wav': 2, '/home/me/clips/bell.wav': 1, 'D:\\Show\\Akt 2\\gong.wav': 3 };

/**
 * Makes changes on the board as a user would, through the slots' operations: `add` slots by the
 * add-slot card, then for each edit a clip, a key, a form, settings and a region.
 */
function editBoard(page, { add = 0, edits = [] }) {
  return page.evaluate(async (count, all) => {
    for (let i = 0; i < count; i++) window.soundboard.addSlot();
    for (const { id, path, key, minimized, settings, region } of all) {
      const slot = window.soundboard.slots[id];
      if (path) await slot.loadFile(path);
      if (key) slot.setKey(key);
      if (minimized) slot.setMinimized(true);
      if (settings) slot.updateSettings(settings);
      if (region) slot.setRegion(...region);
    }
  }, add, edits);
}

/** Saves the board in the page and answers the text handed to the host. */
async function savedText(page, host) {
  await page.evaluate(() => window.projects.saveProject());
  return host.uploadedFor('save_project');
}

/** Restores `text` as if the user had picked a file holding it. */
function loadText(page, host, text) {
  host.handlers.load_project = () => ({ path: '/shows/show.ond', text });
  return page.evaluate(() => window.projects.loadProject());
}

describe('saving a board and restoring the file on a fresh page', () => {
  const boards = [
    { name: 'an untouched board of eight empty slots', changes: {} },
    {
      name: 'clips, keys, forms, regions and settings changed on some slots',
      changes: {
        edits: [
          {
            id: 0, path: 'C:\\Clips\\Tür zu.wav', key: 'KeyA', region: [0.5, 1.25],
            settings: { volume: 0.5, compressorEnabled: true, compressor: { threshold: -30, ratio: 8 } },
          },
          {
            id: 3, path: '/home/me/clips/bell.wav', key: 'Digit1', minimized: true,
            settings: { eqEnabled: true, eq: { hp: { enabled: true, freq: 180 }, bands: [null, { gain: 6, q: 2.5 }] } },
          },
          { id: 5, key: 'Space', settings: { loop: true, fadeInEnabled: true, fadeInMs: 250, waveformZoom: 4, waveformZoomCenter: 0.3 } },
        ],
      },
    },
    {
      name: 'ten slots, the last two added, one holding a region that is not in force',
      changes: { add: 2, edits: [{ id: 9, path: 'D:\\Show\\Akt 2\\gong.wav', minimized: true, region: [2, 1], settings: { volume: 0 } }] },
    },
  ];
  for (const { name, changes } of boards) {
    test(name, async () => {
      const saving = await openProjectBoard(browser, hostWithClips(clips, { save_project: () => null }));
      await editBoard(saving.page, changes);
      const text = await savedText(saving.page, saving.host);
      const saved = await boardState(saving.page);
      await saving.page.close();

      const restoring = await openProjectBoard(browser, hostWithClips(clips));
      await loadText(restoring.page, restoring.host, text);
      assert.deepEqual(await boardState(restoring.page), saved);
      assert.deepEqual([await noticeTexts(restoring.page), restoring.dialogs], [[], []]);
      await restoring.page.close();
    });
  }
});

describe('the saved text', () => {
  test('has the file layout, byte for byte, with a Windows path and characters outside ASCII', async () => {
    const { page, host } = await openProjectBoard(browser, hostWithClips({ 'C:\\Users\\Zoë\\Klänge\\gong.wav': 1 }, { save_project: () => null }), 2);
    await editBoard(page, {
      edits: [{
        id: 0, path: 'C:\\Users\\Zoë\\Klänge\\gong.wav', key: 'KeyG', minimized: true, region: [0.1, 0.75],
        settings: { volume: 0.25, fadeOutEnabled: true, compressor: { outGain: 1.5 }, eq: { bands: [null, null, null, { type: 'highshelf', gain: -3 }] } },
      }],
    });
    assert.equal(await savedText(page, host), goldenProject);
    await page.close();
  });

  test('writes a number that is not finite as null', async () => {
    const { page, host } = await openProjectBoard(browser, hostWithClips({}, { save_project: () => null }), 1);
    await page.evaluate(() => window.soundboard.slots[0].setRegion(Infinity, NaN));
    assert.match(await savedText(page, host), /"regionStart": null,\n {4}"regionEnd": null\n/);
    await page.close();
  });
});

const goldenProject = `[
  {
    "id": 0,
    "filePath": "C:\\\\Users\\\\Zoë\\\\Klänge\\\\gong.wav",
    "key": "KeyG",
    "settings": {
      "loop": false,
      "volume": 0.25,
      "compressorEnabled": false,
      "eqEnabled": false,
      "fadeInEnabled": false,
      "fadeOutEnabled": true,
      "fadeInMs": 100,
      "fadeOutMs": 100,
      "waveformZoom": 1,
      "waveformZoomCenter": 0.5,
      "compressor": {
        "threshold": -24,
        "ratio": 4,
        "attack": 0.003,
        "release": 0.25,
        "outGain": 1.5
      },
      "eq": {
        "hp": {
          "freq": 100,
          "q": 0.7,
          "enabled": false
        },
        "lp": {
          "freq": 10000,
          "q": 0.7,
          "enabled": false
        },
        "bands": [
          {
            "freq": 200,
            "q": 1,
            "gain": 0,
            "type": "peaking"
          },
          {
            "freq": 800,
            "q": 1,
            "gain": 0,
            "type": "peaking"
          },
          {
            "freq": 2000,
            "q": 1,
            "gain": 0,
            "type": "peaking"
          },
          {
            "freq": 5000,
            "q": 1,
            "gain": -3,
            "type": "highshelf"
          }
        ]
      }
    },
    "isMinimized": true,
    "regionStart": 0.1,
    "regionEnd": 0.75
  },
  {
    "id": 1,
    "filePath": null,
    "key": null,
    "settings": {
      "loop": false,
      "volume": 1,
      "compressorEnabled": false,
      "eqEnabled": false,
      "fadeInEnabled": false,
      "fadeOutEnabled": false,
      "fadeInMs": 100,
      "fadeOutMs": 100,
      "waveformZoom": 1,
      "waveformZoomCenter": 0.5,
      "compressor": {
        "threshold": -24,
        "ratio": 4,
        "attack": 0.003,
        "release": 0.25,
        "outGain": 0
      },
      "eq": {
        "hp": {
          "freq": 100,
          "q": 0.7,
          "enabled": false
        },
        "lp": {
          "freq": 10000,
          "q": 0.7,
          "enabled": false
        },
        "bands": [
          {
            "freq": 200,
            "q": 1,
            "gain": 0,
            "type": "peaking"
          },
          {
            "freq": 800,
            "q": 1,
            "gain": 0,
            "type": "peaking"
          },
          {
            "freq": 2000,
            "q": 1,
            "gain": 0,
            "type": "peaking"
          },
          {
            "freq": 5000,
            "q": 1,
            "gain": 0,
            "type": "peaking"
          }
        ]
      }
    },
    "isMinimized": false,
    "regionStart": null,
    "regionEnd": null
  }
]`;

/** A slot of `state` as a fresh board shows it. */
function emptySlot(id) {
  return {
    id, filePath: null, key: null, settings: defaults, settingsOrder: Object.keys(defaults), isMinimized: false,
    region: [null, null], clipSeconds: null, playing: false,
    card: { minimized: false, badges: ['-', '-'], names: ['Empty', 'Empty'], total: '0:00', volume: ['1', '0.0 dB'], compressor: false },
  };
}

describe('restoring a project', () => {
  const bell = '/home/me/clips/bell.wav';
  const cases = [
    {
      name: 'a file of 8 records on a board of 12 slots leaves slots 8 to 11 as they were',
      count: 12,
      before: (page) => page.evaluate(() => { window.soundboard.slots[10].setKey('KeyZ'); window.soundboard.slots[11].setMinimized(true); }),
      records: () => [...Array(8).keys()].map((id) => projectRecord(defaults, id, { key: `Digit${id}` })),
      check: ({ slots, cells }) => {
        assert.deepEqual(cells, cellsOf(12));
        assert.deepEqual(slots.map((slot) => slot.key), ['Digit0', 'Digit1', 'Digit2', 'Digit3', 'Digit4', 'Digit5', 'Digit6', 'Digit7', null, null, 'KeyZ', null]);
        assert.equal(slots[11].card.minimized, true);
      },
    },
    {
      name: 'ids 0 to 9 on a board of 8 slots create slots 8 and 9',
      records: () => [...Array(10).keys()].map((id) => projectRecord(defaults, id, { key: `Digit${id}` })),
      check: ({ slots, cells }) => {
        assert.deepEqual(cells, cellsOf(10));
        assert.deepEqual(slots.slice(8).map((slot) => [slot.id, slot.key, slot.card.badges]), [[8, 'Digit8', ['Digit8', 'Digit8']], [9, 'Digit9', ['Digit9', 'Digit9']]]);
      },
    },
    {
      name: 'a record with id 9 before the one with id 8 is skipped, and slot 8 is created',
      records: () => [projectRecord(defaults, 9, { key: 'KeyN' }), projectRecord(defaults, 8, { key: 'KeyE' })],
      check: ({ slots, cells }) => {
        assert.deepEqual(cells, cellsOf(9));
        assert.equal(slots[8].key, 'KeyE');
      },
    },
    {
      name: 'two records with the same id are applied in turn, each loading its clip, and the later wins',
      records: () => [
        projectRecord(defaults, 2, { filePath: bell, key: 'KeyA', regionStart: 0.25, regionEnd: 0.5 }),
        projectRecord(defaults, 2, { filePath: 'C:\\Clips\\Tür zu.wav', key: 'KeyB' }),
      ],
      check: ({ slots }, { host }) => {
        assert.deepEqual([slots[2].filePath, slots[2].key, slots[2].region, slots[2].clipSeconds], ['C:\\Clips\\Tür zu.wav', 'KeyB', [null, null], 2]);
        assert.deepEqual(host.callsOf('decode_audio_file').map(({ args }) => args.path), [bell, 'C:\\Clips\\Tür zu.wav']);
      },
    },
    {
      name: 'a clip that is missing is reported with its slot, keeps its path in the slot, and the other records are restored',
      records: () => [
        projectRecord(defaults, 0, { filePath: 'C:\\Gone\\lost.wav', key: 'KeyL', regionStart: 0.5, regionEnd: 1 }),
        projectRecord(defaults, 1, { filePath: bell, key: 'KeyB' }),
      ],
      check: async ({ slots, cells }, { page }) => {
        assert.deepEqual((await shownNotices(page)).notices, [{
          kind: 'error', text: 'Project restored: 1 of 2 records', detail: null,
          groups: [{ text: `Error loading file: ${missingFile}`, items: ['Slot 1 · lost.wav'], itemActions: ['Locate…'] }],
        }]);
        assert.deepEqual([slots[0].filePath, slots[0].clipSeconds, slots[0].key, slots[0].region, slots[0].card.names], ['C:\\Gone\\lost.wav', null, 'KeyL', [0.5, 1], ['lost.wav', 'lost.wav']]);
        assert.deepEqual([slots[1].clipSeconds, slots[1].key], [1, 'KeyB']);
        assert.deepEqual(cells, cellsOf(8));
      },
    },
    {
      name: 'a file older than fades and zoom gets fades off at 100 ms and zoom 1 around the middle, after its own members',
      records: () => {
        const record = projectRecord(defaults, 0, { settings: { volume: 0.5 } });
        for (const key of ['fadeInEnabled', 'fadeOutEnabled', 'fadeInMs', 'fadeOutMs', 'waveformZoom', 'waveformZoomCenter']) delete record.settings[key];
        return [record];
      },
      check: ({ slots }) => {
        const { settings, settingsOrder } = slots[0];
        assert.deepEqual(settings, { ...defaults, volume: 0.5 });
        assert.deepEqual(settingsOrder, [
          'loop', 'volume', 'compressorEnabled', 'eqEnabled', 'compressor', 'eq',
          'fadeInEnabled', 'fadeOutEnabled', 'fadeInMs', 'fadeOutMs', 'waveformZoom', 'waveformZoomCenter',
        ]);
      },
    },
    {
      name: 'a key that is null or missing leaves the slot unbound, both badges showing "-"',
      before: (page) => page.evaluate(() => { window.soundboard.slots[0].setKey('KeyQ'); window.soundboard.slots[1].setKey('KeyW'); }),
      records: () => {
        const missingKey = projectRecord(defaults, 1);
        delete missingKey.key;
        return [projectRecord(defaults, 0, { key: null }), missingKey];
      },
      check: ({ slots }) => {
        assert.deepEqual(slots.slice(0, 2).map((slot) => [slot.key, slot.card.badges]), [[null, ['-', '-']], [null, ['-', '-']]]);
      },
    },
    {
      name: 'a region member that is a text leaves that side without a region',
      records: () => [projectRecord(defaults, 0, { filePath: bell, regionStart: '0.25', regionEnd: 0.75 })],
      check: ({ slots }) => {
        assert.deepEqual([slots[0].region, slots[0].card.total], [[null, 0.75], '0:01']);
      },
    },
    {
      name: 'settings members this version does not know stay; slot-record members it does not know go',
      records: () => {
        const record = projectRecord(defaults, 0, { comment: 'opening' });
        record.settings = { cue: 'A1', ...record.settings, eq: { ...record.settings.eq, tilt: 2 } };
        return [record];
      },
      check: async ({ slots }, { page, host }) => {
        assert.deepEqual(slots[0].settingsOrder, ['cue', ...Object.keys(defaults)]);
        host.handlers.save_project = () => null;
        const [saved] = JSON.parse(await savedText(page, host));
        assert.deepEqual([Object.keys(saved), saved.settings.cue, saved.settings.eq.tilt], [
          ['id', 'filePath', 'key', 'settings', 'isMinimized', 'regionStart', 'regionEnd'], 'A1', 2,
        ]);
      },
    },
    {
      name: 'switches and band types are kept as stored and saved back unchanged; switches act by their truth, bands 1 and 4 take any filter type',
      records: () => {
        const record = projectRecord(defaults, 0, { settings: { loop: 'yes', compressorEnabled: 1, eqEnabled: 'on', fadeInEnabled: null } });
        record.settings.eq.hp.enabled = 1;
        ['lowpass', 'lowpass', 'sideways', 7].forEach((type, band) => { record.settings.eq.bands[band].type = type; });
        return [record];
      },
      check: async ({ slots }, { page, host }) => {
        const [stored] = JSON.parse(await page.evaluate(() => window.restoredText));
        assert.deepEqual(slots[0].settings, stored.settings);
        assert.equal(slots[0].card.compressor, true);
        const engine = await page.evaluate(() => {
          const slot = window.soundboard.slots[0];
          return { types: slot.chain.eqNodes.bands.map((band) => band.type), reduction: slot.getReduction() === slot.chain.compressorNode.reduction };
        });
        assert.deepEqual(engine, { types: ['lowpass', 'peaking', 'peaking', 'peaking'], reduction: true });
        host.handlers.save_project = () => null;
        const [saved] = JSON.parse(await savedText(page, host));
        assert.deepEqual(saved, stored);
      },
    },
    {
      name: 'an empty list stops every slot and changes nothing else',
      before: (page) => page.evaluate(async () => {
        await window.soundboard.slots[4].loadFile('/home/me/clips/bell.wav');
        window.soundboard.slots[4].setKey('KeyP');
        window.soundboard.slots[4].play();
      }),
      records: () => [],
      check: ({ slots, cells }) => {
        assert.deepEqual([slots[4].playing, slots[4].key, slots[4].clipSeconds], [false, 'KeyP', 1]);
        assert.deepEqual(cells, cellsOf(8));
      },
    },
  ];
  for (const { name, count = 8, before: prepare, records, check } of cases) {
    test(name, async () => {
      const opened = await openProjectBoard(browser, hostWithClips(clips), count);
      await prepare?.(opened.page);
      const text = JSON.stringify(records(), null, 2);
      await opened.page.evaluate((restored) => { window.restoredText = restored; }, text);
      await loadText(opened.page, opened.host, text);
      await check(await boardState(opened.page), opened);
      await opened.page.close();
    });
  }
});

describe('a project text that is no list of records', () => {
  const texts = [
    { name: 'an object at the top level', text: JSON.stringify({ id: 0, key: 'KeyA' }) },
    { name: 'a number at the top level', text: '42' },
  ];
  for (const { name, text } of texts) {
    test(`${name} changes nothing and says nothing`, async () => {
      const { page, host, dialogs, console: lines } = await openProjectBoard(browser, hostWithClips(clips));
      const untouched = await boardState(page);
      const addSlotCard = await page.evaluateHandle(() => document.getElementById('add-slot-col'));
      await loadText(page, host, text);
      assert.deepEqual(await boardState(page), untouched);
      assert.equal(await page.evaluate((cell) => cell.isConnected, addSlotCard), true, 'the same add-slot card stays');
      assert.deepEqual([await noticeTexts(page), dialogs, lines.filter((line) => line.type === 'error')], [[], [], []]);
      await page.close();
    });
  }
});

describe('a restore that fails', () => {
  const failures = [
    {
      name: 'a text that is not JSON',
      text: () => '[{"id": 0,',
      reason: /^Error restoring project: \S.* JSON\b/,
      keys: [null, null, null],
    },
    {
      name: 'a record without volume',
      text: () => {
        const broken = projectRecord(defaults, 1, { key: 'KeyB', filePath: '/home/me/clips/bell.wav' });
        delete broken.settings.volume;
        return JSON.stringify([projectRecord(defaults, 0, { key: 'KeyA' }), broken, projectRecord(defaults, 2, { key: 'KeyC' })]);
      },
      reason: /^Error restoring project: record with id 1: settings\.volume is missing$/,
      keys: ['KeyA', null, null],
    },
    {
      name: 'a record whose third band has no gain',
      text: () => {
        const broken = projectRecord(defaults, 1, { key: 'KeyB' });
        delete broken.settings.eq.bands[2].gain;
        return JSON.stringify([projectRecord(defaults, 0, { key: 'KeyA' }), broken, projectRecord(defaults, 2, { key: 'KeyC' })]);
      },
      reason: /^Error restoring project: record with id 1: settings\.eq\.bands\[2\]\.gain is missing$/,
      keys: ['KeyA', null, null],
    },
    {
      name: 'a record whose compressor attack is a text',
      text: () => JSON.stringify([projectRecord(defaults, 0, { key: 'KeyA' }), projectRecord(defaults, 1, { key: 'KeyB', settings: { compressor: { attack: 'fast' } } })]),
      reason: /^Error restoring project: record with id 1: settings\.compressor\.attack is not a number$/,
      keys: ['KeyA', null, null],
    },
    ...[
      { member: 'eq.bands[0].freq', value: 1e39, damage: (settings) => { settings.eq.bands[0].freq = 1e39; } },
      { member: 'volume', value: -1e39, damage: (settings) => { settings.volume = -1e39; } },
      { member: 'compressor.outGain', value: 800, damage: (settings) => { settings.compressor.outGain = 800; } },
    ].map(({ member, value, damage }) => ({
      name: `a record whose ${member} is ${value}, finite but beyond what the audio engine holds`,
      text: () => {
        const broken = projectRecord(defaults, 1, { key: 'KeyB' });
        damage(broken.settings);
        return JSON.stringify([projectRecord(defaults, 0, { key: 'KeyA' }), broken, projectRecord(defaults, 2, { key: 'KeyC' })]);
      },
      reason: new RegExp(`^Error restoring project: record with id 1: settings\\.${member.replace(/[.[\]]/g, '\\$&')} is out of range$`),
      keys: ['KeyA', null, null],
    })),
    {
      name: 'a record for a new slot without settings',
      text: () => JSON.stringify([projectRecord(defaults, 0, { key: 'KeyA' }), { id: 8, key: 'KeyB' }]),
      reason: /^Error restoring project: record with id 8: settings is missing$/,
      keys: ['KeyA', null, null],
    },
  ];
  for (const { name, text, reason, keys } of failures) {
    test(`on ${name}: reports it, keeps what was applied, leaves the failing slot whole and puts the add-slot card back`, async () => {
      const { page, host, dialogs, console: lines } = await openProjectBoard(browser, hostWithClips(clips));
      await page.evaluate(() => window.soundboard.slots[1].updateSettings({ volume: 0.3, compressor: { ratio: 6 } }));
      const untouched = await boardState(page);
      await loadText(page, host, text());
      const after = await boardState(page);
      const { notices } = await shownNotices(page);
      assert.deepEqual([notices.length, dialogs], [1, []]);
      assert.match(notices[0].groups.map((group) => group.text).join('\n'), reason);
      assert.ok(lines.some((line) => line.type === 'error' && line.text.startsWith('Failed to restore project data')));
      assert.deepEqual(after.slots.slice(0, 3).map((slot) => slot.key), keys);
      assert.deepEqual(after.slots.slice(1), untouched.slots.slice(1), 'the failing slot and those after it are as they were');
      assert.deepEqual(after.cells, cellsOf(8));
      await page.close();
    });
  }
});

describe('a restore that breaks outside its records', () => {
  test('is logged and told like a failed record, and the next load restores', async () => {
    const { page, host, dialogs, console: lines } = await openProjectBoard(browser, hostWithClips(clips));
    await page.evaluate(() => {
      const { board, soundboard } = window;
      const show = board.showAddingState;
      board.showAddingState = () => {
        if (!soundboard.addingOpen) return show.call(board);
        board.showAddingState = show;
        throw new Error('no room for the add-slot card');
      };
    });
    await loadText(page, host, JSON.stringify([projectRecord(defaults, 0, { key: 'KeyA' })]));
    const { notices } = await shownNotices(page);
    assert.deepEqual([notices.length, dialogs], [1, []]);
    assert.equal(notices[0].groups.map((group) => group.text).join('\n'), 'Error restoring project: no room for the add-slot card');
    assert.ok(lines.some((line) => line.type === 'error' && line.text.startsWith('Failed to restore project data')));
    await loadText(page, host, JSON.stringify([projectRecord(defaults, 1, { key: 'KeyB' })]));
    const { slots, cells } = await boardState(page);
    assert.deepEqual([slots[0].key, slots[1].key, cells], ['KeyA', 'KeyB', cellsOf(8)]);
    assert.deepEqual(dialogs, []);
    await page.close();
  });
});

describe('saving and loading through the host', () => {
  test('a save the host cannot write is logged and told in a notice; a cancelled one says nothing', async () => {
    const { page, host, console: lines } = await openProjectBoard(browser, hostWithClips({}, { save_project: () => null }));
    await page.evaluate(() => window.projects.saveProject());
    assert.deepEqual(await noticeTexts(page), []);
    host.handlers.save_project = () => { throw missingFile; };
    await page.evaluate(() => window.projects.saveProject());
    assert.deepEqual(await noticeTexts(page), [`Failed to save project: ${missingFile}`]);
    assert.ok(lines.some((line) => line.type === 'error' && line.text === `Failed to save project ${missingFile}`));
    await page.close();
  });

  const loads = [
    { name: 'a cancelled dialog', answer: () => null, notices: [], logged: null },
    { name: 'a file that is not UTF-8', answer: () => { throw 'stream did not contain valid UTF-8'; }, notices: ['Failed to load project: stream did not contain valid UTF-8'], logged: 'Failed to load project stream did not contain valid UTF-8' },
  ];
  for (const { name, answer, notices: expected, logged } of loads) {
    test(`loading ${name} changes nothing`, async () => {
      const { page, host, console: lines } = await openProjectBoard(browser, hostWithClips({}));
      const untouched = await boardState(page);
      host.handlers.load_project = answer;
      await page.evaluate(() => window.projects.loadProject());
      assert.deepEqual(await boardState(page), untouched);
      assert.deepEqual(await noticeTexts(page), expected);
      assert.deepEqual(lines.filter((line) => line.type === 'error').map((line) => line.text), logged ? [logged] : []);
      await page.close();
    });
  }

  test('a second load while a restore runs waits for the record being applied, then replaces the rest', async () => {
    const decodeAnswered = deferred();
    const decodeAsked = deferred();
    const host = hostWithClips(clips);
    const decode = host.handlers.decode_audio_file;
    host.handlers.decode_audio_file = async (args) => {
      if (args.path === 'C:\\Clips\\Tür zu.wav') { decodeAsked.resolve(); await decodeAnswered.promise; }
      return decode(args);
    };
    const { page } = await openProjectBoard(browser, host);
    const first = JSON.stringify([
      projectRecord(defaults, 0, { filePath: 'C:\\Clips\\Tür zu.wav', key: 'KeyA' }),
      projectRecord(defaults, 1, { key: 'KeyF' }),
    ]);
    const second = JSON.stringify([projectRecord(defaults, 2, { key: 'KeyS' })]);
    host.handlers.load_project = () => ({ path: '/shows/first.ond', text: first });
    await page.evaluate(() => { window.firstLoad = window.projects.loadProject(); });
    await decodeAsked.promise;
    host.handlers.load_project = () => ({ path: '/shows/second.ond', text: second });
    await page.evaluate(() => { window.secondLoad = window.projects.loadProject(); });
    assert.deepEqual((await boardState(page)).slots.slice(0, 3).map((slot) => slot.key), ['KeyA', null, null]);
    decodeAnswered.resolve();
    await page.evaluate(() => Promise.all([window.firstLoad, window.secondLoad]));
    const { slots, cells } = await boardState(page);
    assert.deepEqual(slots.slice(0, 3).map((slot) => [slot.key, slot.clipSeconds]), [['KeyA', 2], [null, null], ['KeyS', null]]);
    assert.deepEqual(cells, cellsOf(8));
    assert.deepEqual(await noticeTexts(page), []);
    await page.close();
  });
});

describe('the clips of a restore', () => {
  test('decode several at once ahead of the record applied; a restore replaced mid-way cancels those not applied', async () => {
    const paths = ['/clips/a.wav', '/clips/b.wav', '/clips/c.wav', '/clips/d.wav'];
    const host = hostWithClips(Object.fromEntries(paths.map((path) => [path, 1])));
    const decode = host.handlers.decode_audio_file;
    const gates = new Map();
    host.handlers.decode_audio_file = async (args) => {
      const gate = deferred();
      gates.set(args.loadId, gate);
      if ((await gate.promise) === 'cancelled') throw 'the load was abandoned';
      return decode(args);
    };
    host.handlers.cancel_audio_decode = ({ loadId }) => gates.get(loadId).resolve('cancelled');
    const decodesAsked = () => host.callsOf('decode_audio_file').map(({ args }) => args);
    const { page, dialogs, console: lines } = await openProjectBoard(browser, host);
    host.handlers.load_project = () => ({ path: '/shows/first.ond', text: JSON.stringify(paths.map((filePath, id) => projectRecord(defaults, id, { filePath }))) });
    await page.evaluate(() => { window.firstLoad = window.projects.loadProject(); });
    // The record being applied, and one clip more than the cores ahead of it.
    const decodesAtOnce = Math.min(paths.length, 2 + await page.evaluate(() => navigator.hardwareConcurrency));
    while (decodesAsked().length < decodesAtOnce) await new Promise((resolve) => setTimeout(resolve, 10));
    assert.deepEqual(decodesAsked().map(({ path }) => path), paths.slice(0, decodesAsked().length), 'asked for in the records\' order');

    host.handlers.load_project = () => ({ path: '/shows/second.ond', text: JSON.stringify([projectRecord(defaults, 5, { key: 'KeyS' })]) });
    await page.evaluate(() => { window.secondLoad = window.projects.loadProject(); });
    const [first, ...ahead] = decodesAsked();
    gates.get(first.loadId).resolve('answered');
    await page.evaluate(() => Promise.all([window.firstLoad, window.secondLoad]));

    const { slots } = await boardState(page);
    assert.deepEqual(slots.slice(0, 6).map((slot) => [slot.filePath, slot.clipSeconds, slot.key]), [
      ['/clips/a.wav', 1, null], [null, null, null], [null, null, null], [null, null, null], [null, null, null], [null, null, 'KeyS'],
    ]);
    assert.deepEqual(host.callsOf('cancel_audio_decode').map(({ args }) => args.loadId).sort(), ahead.map(({ loadId }) => loadId).sort());
    assert.equal(host.heldClips.size, 0);
    assert.deepEqual(dialogs, []);
    assert.deepEqual(lines.filter((line) => line.type === 'error'), []);
    await page.close();
  });
});

describe('the command-line project', () => {
  test('is read and restored when one was named', async () => {
    const text = JSON.stringify([projectRecord(defaults, 0, { filePath: '/home/me/clips/bell.wav', key: 'KeyO' })]);
    const host = hostWithClips(clips, { get_startup_file: () => '/shows/opening.ond', read_text_file: () => text });
    const { page, console: lines } = await openProjectBoard(browser, host);
    await page.evaluate(() => window.projects.checkStartupFile());
    const { slots } = await boardState(page);
    assert.deepEqual([slots[0].key, slots[0].clipSeconds], ['KeyO', 1]);
    assert.deepEqual(host.callsOf('read_text_file').map(({ args }) => args), [{ path: '/shows/opening.ond' }]);
    assert.ok(lines.some((line) => line.type === 'info' && line.text === 'Startup file detected: /shows/opening.ond'));
    await page.close();
  });

  const failures = [
    { name: 'the host cannot say which file', handlers: { get_startup_file: () => { throw 'no arguments'; } }, logged: 'Error checking startup file: no arguments' },
    { name: 'the file cannot be read', handlers: { get_startup_file: () => 'C:\\gone.ond', read_text_file: () => { throw missingFile; } }, logged: `Error checking startup file: ${missingFile}` },
  ];
  for (const { name, handlers, logged } of failures) {
    test(`is only logged when ${name}`, async () => {
      const { page, console: lines } = await openProjectBoard(browser, hostWithClips({}, handlers));
      const untouched = await boardState(page);
      await page.evaluate(() => window.projects.checkStartupFile());
      assert.deepEqual(await boardState(page), untouched);
      assert.deepEqual(await noticeTexts(page), []);
      assert.deepEqual(lines.filter((line) => line.type === 'error').map((line) => line.text), [logged]);
      await page.close();
    });
  }
});

describe('the project file the board belongs to', () => {
  test('is the file a save wrote; a cancelled save leaves it as it was', async () => {
    const answers = ['/shows/play.ond', null];
    const { page } = await openProjectBoard(browser, new FakeHost({ save_project: () => answers.shift() }));
    const pathAfterSave = () => page.evaluate(async () => {
      await window.projects.saveProject();
      return window.projects.projectPath;
    });
    assert.equal(await pathAfterSave(), '/shows/play.ond');
    assert.equal(await pathAfterSave(), '/shows/play.ond');
    await page.close();
  });
});

describe('the main page', () => {
  test('saves on "request-save" and restores on "request-load"', async () => {
    const text = JSON.stringify([projectRecord(defaults, 0, { key: 'KeyM', isMinimized: true })]);
    const host = hostWithClips({}, { save_project: () => null, load_project: () => ({ path: '/shows/show.ond', text }) });
    const { page } = await openPage(browser, { host });
    await host.emit('request-save');
    await page.waitForFunction(() => document.getElementById('slot-card-0') !== null);
    while (host.callsOf('save_project').length === 0) await new Promise((resolve) => setTimeout(resolve, 10));
    const saved = JSON.parse(host.uploadedFor('save_project'));
    assert.deepEqual(saved.map((record) => record.id), [0, 1, 2, 3, 4, 5, 6, 7]);
    await host.emit('request-load');
    await page.waitForFunction(() => document.getElementById('slot-card-0').classList.contains('minimized'));
    assert.equal(await page.evaluate(() => document.getElementById('slot-key-0').textContent), 'M');
    await page.close();
  });
});
