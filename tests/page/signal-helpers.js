// Renders slots on an OfflineAudioContext inside the page and measures what comes out, so each
// signal test states one audible fact. The page-side helpers live on `window.signal`.

/** Page side: builds test signals, renders, measures. Installed by `installSignalHelpers`. */
function definePageHelpers() {
  /** A clip whose every sample is `level`: the rendered output is then the gain curve. */
  function constantClip(context, seconds, level = 1) {
    const clip = context.createBuffer(1, Math.round(seconds * context.sampleRate), context.sampleRate);
    clip.getChannelData(0).fill(level);
    return clip;
  }

  /** A clip whose sample at clip time t is 1 + t: the rendered output tells which clip position plays. */
  function clockClip(context, seconds) {
    const clip = context.createBuffer(1, Math.round(seconds * context.sampleRate), context.sampleRate);
    const samples = clip.getChannelData(0);
    for (let i = 0; i < samples.length; i++) samples[i] = 1 + i / context.sampleRate;
    return clip;
  }

  function rms(samples, sampleRate, fromSeconds, toSeconds) {
    const from = Math.round(fromSeconds * sampleRate);
    const to = Math.round(toSeconds * sampleRate);
    let sum = 0;
    for (let i = from; i < to; i++) sum += samples[i] * samples[i];
    return Math.sqrt(sum / (to - from));
  }

  /** A slot built on `context` that holds a constant clip of `seconds`. */
  async function slotWithClip(id, context, seconds) {
    const { SoundSlot } = await import('/engine/sound-slot.js');
    const slot = new SoundSlot(id, context);
    slot.finishLoad(slot.beginLoad('constant.wav'), constantClip(context, seconds));
    return slot;
  }

  window.signal = { constantClip, clockClip, rms, slotWithClip };
}

export async function installSignalHelpers(page) {
  await page.evaluate(definePageHelpers);
}

/**
 * The level in dB that a slot's chain gives a sine tone, measured after the compressor has
 * settled. `calls` are slot methods run in order after the settings are in force, e.g.
 * [['toggleEq', true], ['toggleCompressor', true]].
 */
export async function toneGainDb(page, { frequency, amplitude = 0.1, settings = {}, calls = [] }) {
  return page.evaluate(async ({ frequency, amplitude, settings, calls }) => {
    const { SoundSlot } = await import('/engine/sound-slot.js');
    const sampleRate = 48000;
    const context = new OfflineAudioContext(1, sampleRate, sampleRate);
    const slot = new SoundSlot(0, context);
    slot.updateSettings(settings);
    for (const [method, ...args] of calls) slot[method](...args);
    const tone = new OscillatorNode(context, { frequency });
    const level = new GainNode(context, { gain: amplitude });
    tone.connect(level).connect(slot.chain.inputNode);
    tone.start(0);
    const rendered = await context.startRendering();
    const outputRms = signal.rms(rendered.getChannelData(0), sampleRate, 0.5, 1);
    return 20 * Math.log10(outputRms / (amplitude / Math.SQRT2));
  }, { frequency, amplitude, settings, calls });
}

/**
 * Plays slots on an offline context at 8 kHz and returns the rendered output, one value per
 * sample. Each slot holds a constant clip (`level`, default 1) or, with `clip: 'clock'`, a clip
 * whose value tells the position played (1 + clip time). `actions` change a slot's settings
 * and/or run one of its methods at context times (rounded down to the engine's 16 ms render
 * quantum; `times` holds when each ran).
 * Slot ids are their positions on a board of exactly these slots.
 */
export async function renderPlayback(page, { seconds, slots, actions }) {
  return page.evaluate(async ({ seconds, slots: slotSetups, actions }) => {
    const { Soundboard } = await import('/engine/soundboard.js');
    const sampleRate = 8000;
    const context = new OfflineAudioContext(1, Math.round(seconds * sampleRate), sampleRate);
    const board = new Soundboard(null, context);
    const { slots } = board;
    for (const setup of slotSetups) {
      const slot = board.addSlot();
      slot.finishLoad(slot.beginLoad('clip.wav'), setup.clip === 'clock'
        ? signal.clockClip(context, setup.clipSeconds)
        : signal.constantClip(context, setup.clipSeconds, setup.level));
      slot.updateSettings(setup.settings || {});
      slot.setRegion(...(setup.region || [null, null]));
    }
    const times = [];
    const run = ({ slot = 0, settings, method, args = [] }) => {
      times.push(context.currentTime);
      if (settings) slots[slot].updateSettings(settings);
      if (method) slots[slot][method](...args);
    };
    // A start resumes a suspended context at once; an offline one would then render on while
    // the start is still being built, so the render is held until the action is done.
    const resume = context.resume.bind(context);
    const runHeld = (action) => {
      context.resume = () => Promise.resolve();
      run(action);
      delete context.resume;
      resume();
    };
    for (const action of actions) {
      if (action.at === 0) run(action);
      else context.suspend(action.at).then(() => runHeld(action));
    }
    const rendered = await context.startRendering();
    const ended = slots.map((slot) => slot.activeSource === null);
    return { sampleRate, samples: Array.from(rendered.getChannelData(0)), times, ended };
  }, { seconds, slots, actions });
}

/** The rendered value at context time `seconds`. */
export function valueAt({ samples, sampleRate }, seconds) {
  return samples[Math.round(seconds * sampleRate)];
}
