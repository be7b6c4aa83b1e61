// @ts-check
// The remote control's side in the page: the host's checked requests are applied to the board in
// arrival order, through the calls a key press makes, a few milliseconds at a time; their answers
// and the slots' state changes go back to the host together.
import { playbackProgress } from '../../engine/progress.js';
import { playableLength } from '../../engine/region.js';
import { listenToHost } from './host-events.js';

/**
 * @typedef {import('../../engine/soundboard.js').Soundboard} Soundboard
 * @typedef {import('../../engine/sound-slot.js').SoundSlot} SoundSlot
 * @typedef {{text: string, slots: HostRemoteSlot[] | null}} RemoteOutcome
 * @typedef {{listen: import('./host-events.js').ListenToHost, tell: (args: HostCommands['tell_remote']['args']) => Promise<HostRemoteStatus>}} RemoteHost
 */

/** Work on the page's thread per task: the keys and the frames come between. */
const TASK_BUDGET_MS = 4;

/** @param {SoundSlot} slot @returns {HostRemoteSlotStateName} */
export function remoteSlotState(slot) {
  if (slot.activeSource) return 'playing';
  if (slot.loadUnderWay()) return 'loading';
  if (slot.buffer) return 'stopped';
  return slot.fileName ? 'failed' : 'empty';
}

/** @param {SoundSlot} slot @returns {HostRemoteSlot} */
function slotRow(slot) {
  return {
    number: slot.id + 1,
    file: slot.fileName ?? '',
    key: slot.key ?? '',
    state: remoteSlotState(slot),
    elapsed: playbackProgress(slot, slot.context.currentTime)?.shown ?? 0,
    total: playableLength(slot),
  };
}

/**
 * The slot a request names, by number or by key, or why there is none.
 * @param {Soundboard} soundboard
 * @param {HostRemoteRequest} request
 * @returns {SoundSlot | string}
 */
function slotNamed(soundboard, request) {
  if (request.key !== null) return soundboard.slotWithKey(request.key) ?? `no slot has the key ${request.key}`;
  const slot = soundboard.slots[(request.slot ?? 0) - 1];
  return slot ?? `there is no slot ${request.slot}: the board has ${soundboard.slots.length} slots`;
}

/**
 * Starts or stops a slot as its key and Escape do; a slot without a clip refuses.
 * @param {SoundSlot} slot
 * @param {(slot: SoundSlot) => void} act
 */
function withClip(slot, act) {
  if (!slot.buffer) return `slot ${slot.id + 1} has no clip`;
  act(slot);
  return 'ok';
}

/**
 * What a slot request does, and its answer's text.
 * @param {SoundSlot} slot
 * @param {HostRemoteRequest} request
 */
function actOnSlot(slot, request) {
  switch (request.action) {
    case 'play': return withClip(slot, (s) => s.play());
    case 'stop': return withClip(slot, (s) => s.stop());
    case 'toggle': return withClip(slot, (s) => (s.activeSource ? s.stop() : s.play()));
    // The fader's range is silence to unity gain.
    case 'volume': slot.updateSettings({ volume: Math.min(1, Math.max(0, 10 ** (Number(request.value) / 20))) }); return 'ok';
    case 'loop': slot.updateSettings({ loop: request.value === 1 }); return 'ok';
    default: return `unknown action ${request.action}`;
  }
}

/**
 * Applies one request to the board and answers what came of it.
 * @param {Soundboard} soundboard
 * @param {HostRemoteRequest} request
 * @returns {RemoteOutcome}
 */
export function applyRemoteRequest(soundboard, request) {
  const answer = (/** @type {string} */ text) => ({ text, slots: null });
  switch (request.action) {
    case 'stop-all':
      soundboard.stopAll();
      return answer('ok');
    case 'slots':
      return { text: 'ok', slots: soundboard.slots.map(slotRow) };
    case 'key': {
      // As the keyboard: Escape stops everything, another key starts the first slot holding it.
      if (request.key === 'Escape') return applyRemoteRequest(soundboard, { ...request, action: 'stop-all' });
      const slot = slotNamed(soundboard, request);
      return answer(typeof slot === 'string' ? slot : withClip(slot, (s) => s.play()));
    }
    default: {
      const slot = slotNamed(soundboard, request);
      return answer(typeof slot === 'string' ? slot : actOnSlot(slot, request));
    }
  }
}

export class RemoteControl {
  /** Requests not yet applied, in arrival order. @type {HostRemoteRequest[]} */
  #waiting = [];
  /** @type {HostRemoteAnswer[]} */
  #answers = [];
  /** @type {HostRemoteSlotState[]} */
  #states = [];
  /** The state each slot was last told in, so a stop of an idle slot tells nothing. @type {Map<SoundSlot, HostRemoteSlotStateName>} */
  #told = new Map();
  #followed = false;
  #tellScheduled = false;
  #applyScheduled = false;
  /** The failure last shown, so it is told once. @type {string | null} */
  #shownFailure = null;
  #lifetime = new AbortController();

  /**
   * @param {Soundboard} soundboard
   * @param {import('../notice-area.js').NoticeArea} notices
   * @param {RemoteHost} remoteHost
   */
  constructor(soundboard, notices, remoteHost = { listen: listenToHost, tell: (args) => host.invoke('tell_remote', args) }) {
    this.soundboard = soundboard;
    this.notices = notices;
    this.remoteHost = remoteHost;
    for (const slot of soundboard.slots) this.#follow(slot);
    soundboard.events.on('slot-added', (slot) => this.#follow(slot), { signal: this.#lifetime.signal });
  }

  /** Subscribes to the host's requests, then tells the host the page listens; fulfilled with the subscriptions' ends. */
  async listen() {
    const subscriptions = await Promise.all([
      this.remoteHost.listen('remote-requests', ({ requests }) => this.#take(requests)),
      this.remoteHost.listen('remote-status', (status) => {
        // Each attempt to listen that fails is told, also when it fails as the last one did.
        this.#shownFailure = null;
        this.#showStatus(status);
      }),
    ]);
    this.#tellNow();
    return subscriptions;
  }

  /** @param {SoundSlot} slot */
  #follow(slot) {
    const { signal } = this.#lifetime;
    const changed = () => this.#stateChanged(slot);
    slot.events.on('started', changed, { signal });
    slot.events.on('stopped', changed, { signal });
    slot.events.on('clip-failed', changed, { signal });
    this.#told.set(slot, remoteSlotState(slot));
  }

  /** @param {SoundSlot} slot */
  #stateChanged(slot) {
    const state = remoteSlotState(slot);
    if (this.#told.get(slot) === state) return;
    this.#told.set(slot, state);
    if (!this.#followed) return;
    this.#states.push({ number: slot.id + 1, state });
    this.#scheduleTell();
  }

  /** @param {HostRemoteRequest[]} requests */
  #take(requests) {
    this.#waiting.push(...requests);
    if (this.#applyScheduled) return;
    this.#applyScheduled = true;
    this.#applySome();
  }

  /** Applies waiting requests for one task's budget, then leaves the rest to a later task. */
  #applySome() {
    const began = performance.now();
    let next = 0;
    while (next < this.#waiting.length && performance.now() - began < TASK_BUDGET_MS) {
      const request = this.#waiting[next++];
      this.#answers.push({ id: request.id, ...applyRemoteRequest(this.soundboard, request) });
    }
    this.#waiting.splice(0, next);
    this.#tellNow();
    if (this.#waiting.length > 0) setTimeout(() => this.#applySome());
    else this.#applyScheduled = false;
  }

  /** State changes that come on their own (a key, a clip's end) are told once the task is over. */
  #scheduleTell() {
    if (this.#tellScheduled || this.#applyScheduled) return;
    this.#tellScheduled = true;
    queueMicrotask(() => this.#tellNow());
  }

  #tellNow() {
    this.#tellScheduled = false;
    const args = { answers: this.#answers, states: this.#states };
    this.#answers = [];
    this.#states = [];
    this.remoteHost.tell(args).then((status) => this.#showStatus(status), (error) => {
      console.error('Telling the remote control failed:', error);
    });
  }

  /** @param {HostRemoteStatus} status */
  #showStatus({ failure, followed }) {
    if (followed && !this.#followed) {
      for (const slot of this.soundboard.slots) this.#told.set(slot, remoteSlotState(slot));
    }
    this.#followed = followed;
    if (failure && failure !== this.#shownFailure) {
      console.warn('Remote control off:', failure);
      this.notices.error(`Remote control is off: it ${failure}.`, 'Choose another port in Remote > Listen for OSC….');
    }
    this.#shownFailure = failure;
  }

  dispose() {
    this.#lifetime.abort();
    this.#waiting = [];
  }
}
