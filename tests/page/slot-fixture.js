// Slots and boards inside a page of the staged files: what a slot announces, recorded in order,
// and a board of real slots and cards in a blank page. The page-side helpers live on
// `window.fixtures`; what a card shows and fake hosts are read and made on the node side.
import { FakeHost, decodedSine } from './harness.js';

/** Page side. Installed by `installSlotFixtures`. */
function definePageFixtures() {
  const events = [
    'clip-loading', 'clip-duration', 'clip-ready', 'clip-failed', 'clip-emptied', 'started', 'stopped', 'settings', 'region', 'key', 'form',
  ];

  /** Every later announcement of `slot`, as [event] or [event, payload]; an error as its text. */
  function announcements(slot) {
    const heard = [];
    for (const event of events) {
      slot.events.on(event, (payload) => {
        if (payload === undefined) heard.push([event]);
        else heard.push([event, event === 'clip-failed' ? String(payload) : payload]);
      });
    }
    return heard;
  }

  /** The board's grid element, as the main page has it, at the end of the page. */
  function boardContainer() {
    const container = Object.assign(document.createElement('main'), { id: 'slots-container' });
    document.body.append(container);
    return container;
  }

  /** The notice area's element, as the main page has it, at the end of the page. */
  function noticeContainer() {
    const container = Object.assign(document.createElement('section'), { id: 'notice-area', className: 'notice-area' });
    document.body.append(container);
    return container;
  }

  /**
   * The notice area in its element; on `window.notices`.
   * @returns {Promise<import('../../ui/notice-area.js').NoticeArea>}
   */
  async function noticeArea() {
    const { NoticeArea } = await import('/ui/notice-area.js');
    window.notices = new NoticeArea(noticeContainer());
    return window.notices;
  }

  /**
   * The view of a soundboard (`window.soundboard`) of `count` empty slots on the host's clips,
   * recording no key, with the notice area, which shows its failed loads as the main page does:
   * those of a restore on `window.projects` go to the restore's report instead.
   */
  async function board(count) {
    const { Board } = await import('/ui/board/board.js');
    const { Soundboard } = await import('/engine/soundboard.js');
    const { hostClipSource } = await import('/ui/host/clip-source.js');
    const { pickAudioFile } = await import('/ui/host/pick-audio-file.js');
    const { loadFailureText } = await import('/project/error-text.js');
    const { slotLabel } = await import('/ui/slot-label.js');
    const notices = await noticeArea();
    window.soundboard = new Soundboard(hostClipSource);
    const made = new Board(boardContainer(), window.soundboard, {
      startKeyRecording: () => {},
      openSettings: () => {},
      pickAudioFile,
      showLoadFailure: (slot, error) => {
        if (!window.projects?.restorer.isLoadingInto(slot)) notices.error(loadFailureText(error), slotLabel(slot.id, slot.fileName));
      },
    });
    for (let id = 0; id < count; id++) window.soundboard.addSlot();
    return made;
  }

  /** The settings dialog's markup as the main page has it, at the end of the page. */
  async function settingsDialogMarkup() {
    const page = new DOMParser().parseFromString(await (await fetch('/index.html')).text(), 'text/html');
    document.body.append(document.adoptNode(page.getElementById('settingsModal')));
  }

  window.fixtures = { announcements, boardContainer, noticeContainer, noticeArea, board, settingsDialogMarkup };
}

export async function installSlotFixtures(page) {
  await page.evaluate(definePageFixtures);
}

/** What card `slotId` shows. */
export async function cardState(page, slotId) {
  return page.evaluate((n) => {
    const byId = (prefix) => document.getElementById(`${prefix}-${n}`);
    const seek = byId('slot-seek');
    return {
      playing: byId('slot-card').classList.contains('playing'),
      seekValue: Number(seek.value),
      seekMax: Number(seek.max),
      seekStep: seek.step,
      seekDisabled: seek.disabled,
      elapsed: byId('slot-time-elapsed').textContent,
      total: byId('slot-time-total').textContent,
      name: byId('slot-name').textContent,
      nameMini: byId('slot-name-mini').textContent,
      meterWidth: byId('slot-meter').style.width,
      reductionLabel: byId('slot-gr-val').textContent,
      compressorSwitch: byId('slot-comp-toggle').checked,
    };
  }, slotId);
}

/** A promise with its resolve function, for holding a fake host's answer. */
export function deferred() {
  let resolve;
  const promise = new Promise((settle) => { resolve = settle; });
  return { promise, resolve };
}

/**
 * A host whose quick duration is `duration` and whose decode waits: `decodeAsked` is fulfilled
 * when the page asks, and a one-second sine goes out once `decodeAnswered` is resolved.
 */
export function hostWithHeldDecode(duration) {
  const decodeAsked = deferred();
  const decodeAnswered = deferred();
  const host = new FakeHost({
    get_audio_duration: () => duration,
    decode_audio_file: async ({ sampleRate }) => {
      decodeAsked.resolve();
      await decodeAnswered.promise;
      return decodedSine({ seconds: 1, sampleRate });
    },
  });
  return { host, decodeAsked, decodeAnswered };
}
