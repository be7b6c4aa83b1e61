// @ts-check
// The main page's composition root: builds the soundboard on the host's clips, its views, the
// keyboard and the frame loop, wires the host's events and hands each part the actions it needs.
import { openNewOutput, reopenOutput } from '../engine/audio-context.js';
import { Soundboard } from '../engine/soundboard.js';
import { loadFailureText } from '../project/error-text.js';
import { ProjectFiles } from '../project/project-files.js';
import { RecoveryKeeper } from '../project/recovery-keeper.js';
import { UnsavedChanges } from '../project/unsaved-changes.js';
import { ShowCollector } from '../project/show-collector.js';
import { Board } from './board/board.js';
import { matchAllSlots } from './board-loudness-match.js';
import { CollectReport } from './collect-report.js';
import { listenToFileDrags } from './board/file-drop.js';
import { Keyboard } from './board/keyboard.js';
import { frameLoop } from './frame-loop.js';
import { activateAboutOpener } from './help/about-dialog.js';
import { hostClipSource } from './host/clip-source.js';
import { listenToHost } from './host/host-events.js';
import { HostLoudnessTarget } from './host/loudness-target.js';
import { pickAudioFile } from './host/pick-audio-file.js';
import { hostProjectStorage } from './host/project-storage.js';
import { hostRecoveryStorage } from './host/recovery-storage.js';
import { RemoteControl } from './host/remote-control.js';
import { hostShowCollection } from './host/show-collection.js';
import { readShowFacts } from './host/show-facts.js';
import { NoticeArea } from './notice-area.js';
import { offerRecovery } from './recovery-offer.js';
import { RestoreReport } from './restore-report.js';
import { DeferredSettingsDialog } from './settings/deferred-settings-dialog.js';
import { followBoard, slotSnapshot } from './show-check/board-snapshot.js';
import { ShowCheckPanel } from './show-check/show-check-panel.js';
import { slotLabel } from './slot-label.js';

const INITIAL_SLOT_COUNT = 8;

/**
 * The board is played from the keyboard: a control used with the mouse gives the focus back once
 * its click or change is done, so not even an unbound arrow key moves it afterwards (a bound key
 * is kept from it by the keyboard handler, also while the mouse still holds it).
 * The click's own task releases it, before the next key can arrive; a press that ends in no
 * click (released off the control, or a handler that stops the click) releases it a task later.
 * @param {HTMLElement} container
 * @param {AbortSignal} signal
 */
function releaseFocusInside(container, signal) {
  const release = () => {
    const focused = document.activeElement;
    if (focused instanceof HTMLElement && container.contains(focused)) focused.blur();
  };
  window.addEventListener('click', release, { signal });
  window.addEventListener('pointerup', () => setTimeout(release), { signal });
}

/**
 * The File menu's project items and Help's About item, subscribed together.
 * @param {ProjectFiles} projects
 * @param {ShowCollector} collector
 */
function listenToMenu(projects, collector) {
  return Promise.all([
    listenToHost('request-save', () => projects.saveProject()),
    listenToHost('request-load', () => projects.loadProject()),
    listenToHost('request-collect', () => collector.collect()),
    listenToHost('open-about', activateAboutOpener),
  ]);
}

/**
 * The sound server went away, or came (back): the board stays playable all along, a notice tells
 * what happened, and the engine's output is opened again on the server that answers now. A
 * server that answers for the first time after a start without one gets a new output, and every
 * slot moves to it.
 * @param {NoticeArea} notices
 * @param {Soundboard} soundboard
 */
function listenToSoundServer(notices, soundboard) {
  /** @type {import('./notice-area.js').Notice | null} */
  let lost = null;
  /**
   * @param {() => Promise<void>} reopen
   * @param {string} logLine
   * @param {string} text
   * @param {string} detail
   */
  const soundReturns = (reopen, logLine, text, detail) => async () => {
    try {
      await reopen();
    } catch (error) {
      console.error('Reopening the sound output failed:', error);
      notices.error('The sound server is back, but the sound could not be reopened.', String(error));
      return;
    }
    console.info(logLine);
    lost?.dismiss();
    lost = null;
    notices.info(text, detail);
  };
  return Promise.all([
    listenToHost('sound-server-lost', () => {
      console.warn('Sound lost: the sound server stopped');
      lost = notices.error('The sound was lost: the sound server stopped.', 'It plays again as soon as the server is back.');
    }),
    listenToHost('sound-server-back', soundReturns(
      reopenOutput, 'Sound back: the sound server answers again', 'The sound is back.', 'The sound server answers again.')),
    listenToHost('sound-server-found', soundReturns(
      async () => soundboard.moveTo(await openNewOutput()), 'Sound on: a sound server answers',
      'The sound is on.', 'A sound server answers now.')),
    // Reopening drops what the move carried: the next key is heard at once.
    listenToHost('output-behind', () => {
      console.info('Output moved behind: what the last device had taken is dropped');
      reopenOutput().catch((error) => console.error('Reopening the sound output failed:', error));
    }),
  ]);
}

/**
 * Builds the board of eight empty slots and registers the page-wide listeners. The menu's and the
 * sound server's subscriptions are asked for before the board is built and are in place when
 * `menuListened` and `soundServerListened` are fulfilled; everything up to the keyboard handler happens at once; the file-drag subscriptions
 * follow one after the other and are in place when `fileDragsListened` is fulfilled. A board a
 * previous run left is offered once `recoveryOffered` is fulfilled; only then is this board kept.
 */
export function init() {
  const container = /** @type {HTMLElement} */ (document.getElementById('slots-container'));
  const noticeElement = /** @type {HTMLElement} */ (document.getElementById('notice-area'));
  const showCheckElement = /** @type {HTMLElement} */ (document.getElementById('show-check-panel'));
  const notices = new NoticeArea(noticeElement);
  const showError = (/** @type {string} */ text) => { notices.error(text); };
  const soundboard = new Soundboard(hostClipSource);
  const keyboard = new Keyboard(
    soundboard, (id, recording) => board.showKeyRecording(id, recording), showError, [container, noticeElement, showCheckElement]);
  const dialogElement = /** @type {HTMLElement} */ (document.getElementById('settingsModal'));
  const loudnessTarget = new HostLoudnessTarget();
  /**
   * The user picks the file of a slot's missing clip; the board's other missing clips are looked
   * for under the same change of folder.
   * @param {import('../engine/sound-slot.js').SoundSlot} slot
   */
  const locateClip = async (slot) => {
    const path = await pickAudioFile();
    if (path) await projects.relinkMissingClips(slot, path);
  };
  const settingsDialog = new DeferredSettingsDialog(async () => {
    const [{ SettingsDialog }, { CompressorEditor }, { EqEditor }, { WaveformEditor }, { LoudnessRow }] = await Promise.all([
      import('./settings/settings-dialog.js'), import('./settings/compressor-editor.js'), import('./settings/eq-editor.js'),
      import('./settings/waveform-editor.js'), import('./settings/loudness-row.js'),
    ]);
    const editors = [
      new CompressorEditor(dialogElement), new EqEditor(dialogElement), new WaveformEditor(dialogElement),
      new LoudnessRow(dialogElement, () => loudnessTarget.lufs),
    ];
    return new SettingsDialog(dialogElement, soundboard.slots, editors, { showRefusal: showError, pickAudioFile, locateClip });
  }, showError);
  const frames = frameLoop((now) => {
    const cardsMove = board.drawFrame(now);
    const dialogSeen = settingsDialog.drawFrame();
    return cardsMove || dialogSeen;
  });
  const board = new Board(container, soundboard, {
    wakeFrames: frames.wake,
    startKeyRecording: (id) => keyboard.startKeyRecording(id),
    openSettings: (id) => settingsDialog.openSettings(id),
    pickAudioFile,
    // A restore tells the failures of its own loads in its report.
    showLoadFailure: (slot, error) => {
      if (!projects.restorer.isLoadingInto(slot)) notices.error(loadFailureText(error), slotLabel(slot.id, slot.fileName));
    },
  });
  const restoreReport = new RestoreReport(notices, (slotId) => locateClip(soundboard.slots[slotId]));
  const unsavedChanges = new UnsavedChanges(soundboard);
  const projects = new ProjectFiles(soundboard, hostProjectStorage, {
    showFailure: showError,
    boardSaved: () => {
      unsavedChanges.markSaved();
      showCheck.refresh();
    },
    showRestoreOutcome: (outcome) => restoreReport.show(outcome),
    showRelinkOutcome: (outcome) => restoreReport.showRelink(outcome),
  });
  const collector = new ShowCollector(soundboard, hostShowCollection, new CollectReport(notices));
  const menuListened = listenToMenu(projects, collector);
  const soundServerListened = listenToSoundServer(notices, soundboard);
  const showCheck = new ShowCheckPanel(showCheckElement, {
    board: () => ({ slots: soundboard.slots.map(slotSnapshot), target: loudnessTarget.lufs, unsaved: unsavedChanges.unsaved }),
    facts: readShowFacts,
    followBoard: (changed) => followBoard(soundboard, changed),
    openSettings: (id) => settingsDialog.openSettings(id),
  });
  const beforeShowListened = Promise.all([
    loudnessTarget.follow(),
    listenToHost('request-match-loudness', () => matchAllSlots(soundboard.slots, loudnessTarget.lufs, notices)),
    listenToHost('request-show-check', () => showCheck.open()),
    listenToHost('loudness-target', () => showCheck.refresh()),
  ]);
  for (let id = 0; id < INITIAL_SLOT_COUNT; id++) soundboard.addSlot();
  settingsDialog.loadSoon();
  const remote = new RemoteControl(soundboard, notices);
  const remoteListened = remote.listen();
  const recoveryKeeper = new RecoveryKeeper(soundboard, hostRecoveryStorage, {
    originPath: () => projects.projectPath,
    showFailure: showError,
  });
  /** @param {string} text @param {string | null} originPath */
  const restoreRecovery = (text, originPath) => {
    projects.projectPath = originPath;
    projects.restoreProjectFromData(text, originPath);
  };
  // The leftover is read before this board's first write replaces it.
  const recoveryOffered = offerRecovery(notices, hostRecoveryStorage, restoreRecovery).then(() => recoveryKeeper.start());
  const lifetime = new AbortController();
  const { signal } = lifetime;
  dialogElement.addEventListener('show.bs.modal', frames.wake, { signal });
  window.addEventListener('keydown', keyboard.handleKeydown, { signal });
  window.addEventListener('keyup', keyboard.handleKeyup, { signal });
  releaseFocusInside(container, signal);
  releaseFocusInside(noticeElement, signal);
  releaseFocusInside(showCheckElement, signal);
  const fileDragsListened = listenToFileDrags(board, listenToHost);

  /** Undoes all of the above: no listener, frame or slot of the page is left behind. */
  async function dispose() {
    frames.stop();
    lifetime.abort();
    recoveryKeeper.dispose();
    remote.dispose();
    unsavedChanges.dispose();
    showCheck.close();
    notices.dismissAll();
    settingsDialog.dispose();
    board.dispose();
    soundboard.dispose();
    const subscriptions = [
      ...(await menuListened), ...(await soundServerListened), ...(await fileDragsListened), ...(await remoteListened),
      ...(await beforeShowListened),
    ];
    for (const unsubscribe of subscriptions) unsubscribe();
  }
  return {
    soundboard, board, keyboard, settingsDialog, projects, collector, notices, menuListened, soundServerListened,
    fileDragsListened, remoteListened, recoveryOffered, beforeShowListened, loudnessTarget, showCheck, dispose,
  };
}
