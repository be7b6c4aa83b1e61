import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { launchBrowser, openPage } from './harness.js';
import { installSlotFixtures } from './slot-fixture.js';
import { installSignalHelpers, renderPlayback, toneGainDb, valueAt } from './signal-helpers.js';

let browser;
let page;
let consoleLines;
before(async () => {
  browser = await launchBrowser();
  ({ page, console: consoleLines } = await openPage(browser, { pagePath: '/blank.html' }));
  await installSignalHelpers(page);
});
after(async () => { await browser?.close(); });

const hp = { eq: { hp: { enabled: true, freq: 2000 } } };
const lp = { eq: { lp: { enabled: true, freq: 500 } } };
const hpAndLp = { eq: { hp: { enabled: true, freq: 2000 }, lp: { enabled: true, freq: 500 } } };

describe('what a slot does to a tone', () => {
  const cases = [
    { fact: 'a new slot passes its input at unity', frequency: 1000, expect: [-0.1, 0.1] },
    { fact: 'the fader scales linearly', frequency: 1000, settings: { volume: 0.5 }, expect: [-6.1, -5.9] },
    { fact: 'output gain does nothing while the compressor is off', frequency: 1000, settings: { compressor: { outGain: 20 } }, expect: [-0.1, 0.1] },
    { fact: 'HP cuts a low tone while the equalizer is on', frequency: 100, settings: hp, calls: [['toggleEq', true]], expect: [-Infinity, -30] },
    { fact: 'HP counts only inside the equalizer', frequency: 100, settings: hp, expect: [-0.1, 0.1] },
    { fact: 'the equalizer with flat bands and HP off passes the tone', frequency: 100, calls: [['toggleEq', true]], expect: [-0.1, 0.1] },
    { fact: 'LP cuts a high tone while the equalizer is on', frequency: 5000, settings: lp, calls: [['toggleEq', true]], expect: [-Infinity, -30] },
    {
      fact: 'switching the equalizer off takes HP and LP out',
      frequency: 100, settings: hpAndLp, calls: [['toggleEq', true], ['toggleEq', false]], expect: [-0.1, 0.1],
    },
    {
      fact: 'switching the equalizer on again brings HP back',
      frequency: 100, settings: hpAndLp, calls: [['toggleEq', true], ['toggleEq', false], ['toggleEq', true]], expect: [-Infinity, -30],
    },
    {
      fact: 'band 1 may be a low shelf',
      frequency: 100, settings: { eq: { bands: [{ type: 'lowshelf', freq: 800, gain: -20 }] } }, calls: [['toggleEq', true]], expect: [-20.5, -19.5],
    },
    {
      fact: 'band 2 stays peaking whatever its stored type',
      frequency: 100, settings: { eq: { bands: [null, { type: 'lowshelf', freq: 800, gain: -20 }] } }, calls: [['toggleEq', true]], expect: [-1, 0],
    },
  ];
  for (const { fact, expect: [low, high], ...measurement } of cases) {
    test(fact, async () => {
      const level = await toneGainDb(page, measurement);
      assert.ok(level >= low && level <= high, `${level.toFixed(2)} dB is not within ${low} to ${high} dB`);
    });
  }

  test('with the compressor on, output gain raises the level by its amount', async () => {
    const compressed = await toneGainDb(page, { frequency: 1000, calls: [['toggleCompressor', true]] });
    const raised = await toneGainDb(page, { frequency: 1000, settings: { compressor: { outGain: 20 } }, calls: [['toggleCompressor', true]] });
    assert.ok(Math.abs(raised - compressed - 20) < 0.1, `raised by ${(raised - compressed).toFixed(2)} dB`);
  });
});

describe('wiring', () => {
  // Path after inputNode for each combination of switches: [eqEnabled, hp, lp, compressorEnabled].
  const bands = 'b1 b2 b3 b4';
  const tail = 'analyser volume destination';
  const paths = [
    [[false, true, true, false], tail],
    [[false, true, true, true], `compressor outGain ${tail}`],
    [[true, false, false, false], `${bands} ${tail}`],
    [[true, true, false, false], `hp ${bands} ${tail}`],
    [[true, false, true, false], `${bands} lp ${tail}`],
    [[true, true, true, false], `hp ${bands} lp ${tail}`],
    [[true, false, false, true], `${bands} compressor outGain ${tail}`],
    [[true, true, false, true], `hp ${bands} compressor outGain ${tail}`],
    [[true, false, true, true], `${bands} lp compressor outGain ${tail}`],
    [[true, true, true, true], `hp ${bands} lp compressor outGain ${tail}`],
  ];
  for (const [switches, path] of paths) {
    test(`eq ${switches[0]}, HP ${switches[1]}, LP ${switches[2]}, compressor ${switches[3]}: input ${path}`, async () => {
      const wiring = await page.evaluate(async ([eqEnabled, hpEnabled, lpEnabled, compressorEnabled]) => {
        const { SoundSlot } = await import('/engine/sound-slot.js');
        const context = new OfflineAudioContext(1, 128, 8000);
        const slot = new SoundSlot(0, context);
        Object.assign(slot.settings, { eqEnabled, compressorEnabled });
        slot.settings.eq.hp.enabled = hpEnabled;
        slot.settings.eq.lp.enabled = lpEnabled;
        const names = new Map([
          [slot.chain.inputNode, 'input'], [slot.chain.eqNodes.hp, 'hp'], [slot.chain.eqNodes.lp, 'lp'],
          ...slot.chain.eqNodes.bands.map((band, i) => [band, `b${i + 1}`]),
          [slot.chain.compressorNode, 'compressor'], [slot.chain.outGainNode, 'outGain'], [slot.chain.analyser, 'analyser'],
          [slot.chain.volumeNode, 'volume'], [context.destination, 'destination'],
        ]);
        const connections = [];
        const disconnected = [];
        const { connect, disconnect } = AudioNode.prototype;
        AudioNode.prototype.connect = function (target, ...rest) {
          connections.push([names.get(this), names.get(target)]);
          return connect.call(this, target, ...rest);
        };
        AudioNode.prototype.disconnect = function (...args) {
          disconnected.push(names.get(this));
          return disconnect.apply(this, args);
        };
        try {
          slot.updateConnections();
        } finally {
          Object.assign(AudioNode.prototype, { connect, disconnect });
        }
        return { connections, disconnected: disconnected.sort() };
      }, switches);
      const chain = ['input', ...path.split(' ')];
      assert.deepEqual(wiring.connections, chain.slice(1).map((to, i) => [chain[i], to]));
      assert.deepEqual(wiring.disconnected, ['analyser', 'b1', 'b2', 'b3', 'b4', 'compressor', 'hp', 'input', 'lp', 'outGain', 'volume']);
    });
  }

  test('switching a block while the slot plays neither stops nor restarts the source', async () => {
    const playback = await renderPlayback(page, {
      seconds: 0.2,
      slots: [{ clip: 'clock', clipSeconds: 1 }],
      actions: [{ at: 0, method: 'play' }, { at: 0.048, method: 'toggleEq', args: [true] }],
    });
    assert.ok(Math.abs(valueAt(playback, 0.1) - 1.1) < 0.001);
  });
});

describe('settings into nodes', () => {
  test('values reach the nodes, output gain as a linear factor', async () => {
    const values = await page.evaluate(async () => {
      const { SoundSlot } = await import('/engine/sound-slot.js');
      const slot = new SoundSlot(0, new OfflineAudioContext(1, 128, 48000));
      slot.updateSettings({
        volume: 0.25,
        compressor: { threshold: -30, ratio: 8, attack: 0.01, release: 0.5, outGain: 6 },
        eq: { hp: { freq: 80, q: 1.5 }, lp: { freq: 12000, q: 0.5 }, bands: [null, null, { freq: 2500, q: 2, gain: -6 }] },
      });
      const { compressorNode: c, eqNodes } = slot.chain;
      return {
        compressor: [c.threshold.value, c.ratio.value, c.attack.value, c.release.value],
        outGain: slot.chain.outGainNode.gain.value,
        volume: slot.chain.volumeNode.gain.value,
        hp: [eqNodes.hp.frequency.value, eqNodes.hp.Q.value],
        lp: [eqNodes.lp.frequency.value, eqNodes.lp.Q.value],
        band3: [eqNodes.bands[2].frequency.value, eqNodes.bands[2].Q.value, eqNodes.bands[2].gain.value],
      };
    });
    assert.deepEqual(values.compressor.map((v) => Number(v.toFixed(4))), [-30, 8, 0.01, 0.5]);
    assert.ok(Math.abs(values.outGain - 1.9953) < 0.001);
    assert.equal(values.volume, 0.25);
    assert.deepEqual(values.hp.map((v) => Number(v.toFixed(4))), [80, 1.5]);
    assert.deepEqual(values.lp.map((v) => Number(v.toFixed(4))), [12000, 0.5]);
    assert.deepEqual(values.band3, [2500, 2, -6]);
  });

  test('filter types: shelves only on bands 1 and 4, peaking when the type is missing or empty', async () => {
    const types = await page.evaluate(async () => {
      const { SoundSlot } = await import('/engine/sound-slot.js');
      const slot = new SoundSlot(0, new OfflineAudioContext(1, 128, 8000));
      const stored = [[undefined, 'lowshelf', 'highshelf', 'highshelf'], ['', 'peaking', 'peaking', '']];
      return stored.map((bandTypes) => {
        slot.settings.eq.bands.forEach((band, i) => { band.type = bandTypes[i]; });
        slot.applySettings();
        return [slot.chain.eqNodes.hp.type, slot.chain.eqNodes.lp.type, ...slot.chain.eqNodes.bands.map((band) => band.type)];
      });
    });
    assert.deepEqual(types, [
      ['highpass', 'lowpass', 'peaking', 'peaking', 'peaking', 'highshelf'],
      ['highpass', 'lowpass', 'peaking', 'peaking', 'peaking', 'peaking'],
    ]);
  });

  test('bands 1 and 4 take any type the filter accepts; a type it cannot take, and any type on bands 2 and 3, sound peaking', async () => {
    const types = await page.evaluate(async () => {
      const { SoundSlot } = await import('/engine/sound-slot.js');
      const slot = new SoundSlot(0, new OfflineAudioContext(1, 128, 8000));
      const stored = [['lowpass', 'lowpass', 'notch', 'bandpass'], ['lowshelf', 'highshelf', 'highshelf', 'sideways'], [7, null, null, 'lowshelf']];
      return stored.map((bandTypes) => {
        slot.settings.eq.bands.forEach((band, i) => { band.type = bandTypes[i]; });
        slot.applySettings();
        return slot.chain.eqNodes.bands.map((band) => band.type);
      });
    });
    assert.deepEqual(types, [
      ['lowpass', 'peaking', 'peaking', 'bandpass'],
      ['lowshelf', 'peaking', 'peaking', 'peaking'],
      ['peaking', 'peaking', 'peaking', 'lowshelf'],
    ]);
  });

  test('a finite value beyond single precision is skipped with a warning, and the rest still apply and are announced', async () => {
    consoleLines.length = 0;
    const seen = await page.evaluate(async () => {
      const { SoundSlot } = await import('/engine/sound-slot.js');
      const slot = new SoundSlot(0, new OfflineAudioContext(1, 128, 48000));
      let announced = 0;
      slot.events.on('settings', () => { announced += 1; });
      slot.updateSettings({ volume: 1e39, compressor: { outGain: 800 }, eq: { bands: [{ freq: -1e39 }, null, null, { gain: 3 }] } });
      return {
        volume: slot.chain.volumeNode.gain.value,
        outGain: slot.chain.outGainNode.gain.value,
        band1: slot.chain.eqNodes.bands[0].frequency.value,
        band4: slot.chain.eqNodes.bands[3].gain.value,
        announced,
      };
    });
    assert.deepEqual(seen, { volume: 1, outGain: 1, band1: 200, band4: 3, announced: 1 });
    const warnings = consoleLines.filter((line) => line.type === 'warn').map((line) => line.text);
    assert.deepEqual(warnings.map((line) => ['compressor.outGain', 'volume', 'eq.bands[0].freq'].find((key) => line.includes(key))), ['compressor.outGain', 'volume', 'eq.bands[0].freq']);
  });

  test('a value that is not a finite number is skipped with a warning and the rest still apply', async () => {
    consoleLines.length = 0;
    const values = await page.evaluate(async () => {
      const { SoundSlot } = await import('/engine/sound-slot.js');
      const slot = new SoundSlot(0, new OfflineAudioContext(1, 128, 48000));
      slot.updateSettings({
        volume: 0.5,
        compressor: { threshold: NaN, outGain: Infinity },
        eq: { bands: [null, null, null, { freq: 'loud', gain: 3 }] },
      });
      return {
        threshold: slot.chain.compressorNode.threshold.value,
        outGain: slot.chain.outGainNode.gain.value,
        volume: slot.chain.volumeNode.gain.value,
        band4: [slot.chain.eqNodes.bands[3].frequency.value, slot.chain.eqNodes.bands[3].gain.value],
      };
    });
    assert.deepEqual(values, { threshold: -24, outGain: 1, volume: 0.5, band4: [5000, 3] });
    const warnings = consoleLines.filter((line) => line.type === 'warn').map((line) => line.text);
    assert.equal(warnings.length, 3);
    ['compressor.threshold', 'compressor.outGain', 'eq.bands[3].freq'].forEach((key, i) => {
      assert.ok(warnings[i].includes(key), `${warnings[i]} names ${key}`);
    });
  });
});

describe('compressor and equalizer switches', () => {
  test('gain reduction reads 0 with the compressor off, even right after heavy compression', async () => {
    const reductions = await page.evaluate(async () => {
      const { SoundSlot } = await import('/engine/sound-slot.js');
      const context = new OfflineAudioContext(1, 48000, 48000);
      const slot = new SoundSlot(0, context);
      const fresh = slot.getReduction();
      slot.settings.compressor.threshold = -60;
      slot.applySettings();
      slot.toggleCompressor(true);
      const tone = new OscillatorNode(context, { frequency: 1000 });
      tone.connect(slot.chain.inputNode);
      tone.start(0);
      await context.startRendering();
      const compressing = slot.getReduction();
      slot.toggleCompressor(false);
      return { fresh, compressing, off: slot.getReduction(), measured: slot.chain.compressorNode.reduction };
    });
    assert.equal(reductions.fresh, 0);
    assert.ok(reductions.compressing < -10, `compressing ${reductions.compressing}`);
    assert.ok(reductions.measured < -10);
    assert.equal(reductions.off, 0);
  });

  // Each switch turns on slot 0, then slot 1, then turns slot 1 off again.
  const toggles = [
    { method: 'toggleCompressor', key: 'compressorEnabled' },
    { method: 'toggleEq', key: 'eqEnabled' },
  ];
  for (const { method, key } of toggles) {
    test(`${method} sets the switch and announces it to the slot's own listeners only`, async () => {
      const { page: switches } = await openPage(browser, { pagePath: '/blank.html' });
      await installSlotFixtures(switches);
      const seen = await switches.evaluate(async ({ method, key }) => {
        const { SoundSlot } = await import('/engine/sound-slot.js');
        const context = new OfflineAudioContext(1, 128, 8000);
        const slots = [new SoundSlot(0, context), new SoundSlot(1, context)];
        const heard = slots.map((slot) => fixtures.announcements(slot));
        const steps = [];
        const record = () => steps.push({ switches: slots.map((slot) => slot.settings[key]), heard: heard.map((list) => list.splice(0)) });
        slots[0][method](true); record();
        slots[1][method](true); record();
        slots[1][method](false); record();
        return steps;
      }, { method, key });
      assert.deepEqual(seen, [
        { switches: [true, false], heard: [[['settings', { [key]: true }]], []] },
        { switches: [true, true], heard: [[], [['settings', { [key]: true }]]] },
        { switches: [true, false], heard: [[], [['settings', { [key]: false }]]] },
      ]);
      await switches.close();
    });
  }
});

describe('a change of settings', () => {
  test('is in the nodes when it is announced, and announces exactly the keys it was given', async () => {
    const { page: changes } = await openPage(browser, { pagePath: '/blank.html' });
    const seen = await changes.evaluate(async () => {
      const { SoundSlot } = await import('/engine/sound-slot.js');
      const slot = new SoundSlot(0, new OfflineAudioContext(1, 128, 8000));
      const heard = [];
      slot.events.on('settings', (patch) => heard.push({ patch, volume: slot.chain.volumeNode.gain.value, band2Gain: slot.chain.eqNodes.bands[1].gain.value }));
      slot.updateSettings({ volume: 0.5 });
      slot.updateSettings({ eq: { bands: [null, { gain: 3 }] } });
      return { heard, band2: slot.settings.eq.bands[1], band1: slot.settings.eq.bands[0] };
    });
    assert.deepEqual(seen.heard, [
      { patch: { volume: 0.5 }, volume: 0.5, band2Gain: 0 },
      { patch: { eq: { bands: [null, { gain: 3 }] } }, volume: 0.5, band2Gain: 3 },
    ]);
    assert.deepEqual(seen.band2, { freq: 800, q: 1, gain: 3, type: 'peaking' }, 'the keys left out keep their values');
    assert.deepEqual(seen.band1, { freq: 200, q: 1, gain: 0, type: 'peaking' });
    await changes.close();
  });

  test('of the high- or low-pass switch rewires the equalizer at once', async () => {
    const level = await toneGainDb(page, { frequency: 100, settings: { eqEnabled: true, eq: { hp: { freq: 2000 } } }, calls: [['updateSettings', { eq: { hp: { enabled: true } } }]] });
    assert.ok(level < -30, `${level.toFixed(2)} dB`);
  });
});

describe('a slot taken down', () => {
  test('is silent: its playing clip is cut and its nodes reach nothing', async () => {
    const seen = await page.evaluate(async () => {
      const sampleRate = 8000;
      const context = new OfflineAudioContext(1, sampleRate / 2, sampleRate);
      const slot = await signal.slotWithClip(0, context, 1);
      const tone = new OscillatorNode(context, { frequency: 1000 });
      tone.connect(slot.chain.inputNode);
      tone.start(0);
      slot.play();
      const source = slot.activeSource;
      const ended = new Promise((resolve) => source.addEventListener('ended', resolve));
      slot.events.on('started', () => {});
      slot.dispose();
      const rendered = await context.startRendering();
      await ended;
      return {
        peak: Math.max(...rendered.getChannelData(0).map(Math.abs)),
        activeSource: slot.activeSource,
        listeners: slot.events.listenerCount(),
      };
    });
    assert.deepEqual(seen, { peak: 0, activeSource: null, listeners: 0 });
  });
});

describe('a slot moved to another context', () => {
  test('stops, leaves the old context silent, and plays in the new one through its own settings', async () => {
    const seen = await page.evaluate(async () => {
      const sampleRate = 8000;
      const old = new OfflineAudioContext(1, sampleRate / 4, sampleRate);
      const slot = await signal.slotWithClip(0, old, 1);
      slot.updateSettings({ volume: 0.5 });
      slot.play(0, false);
      const stopped = [];
      slot.events.on('stopped', () => stopped.push(true));
      const moved = new OfflineAudioContext(1, sampleRate / 4, sampleRate);
      slot.moveTo(moved);
      slot.play(0, false);
      const [before, after] = await Promise.all([old.startRendering(), moved.startRendering()]);
      const peak = (rendered) => Math.max(...rendered.getChannelData(0).map(Math.abs));
      return { stopped: stopped.length, old: peak(before), moved: signal.rms(after.getChannelData(0), sampleRate, 0.1, 0.2) };
    });
    assert.equal(seen.stopped, 1);
    assert.equal(seen.old, 0);
    assert.ok(Math.abs(seen.moved - 0.5) < 0.01, `${seen.moved}`);
  });
});
