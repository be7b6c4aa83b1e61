// @ts-check
// The main page's composition root: builds the board, the keyboard and the frame loop, wires the
// host's events and hands each part the actions it needs.
import { slots } from '../engine/slots.js';
import { ProjectFiles } from '../project/project-files.js';
import { Board } from './board/board.js';
import { listenToFileDrags } from './board/file-drop.js';
import { Keyboard } from './board/keyboard.js';
import { startFrameLoop } from './frame-loop.js';
import { activateAboutOpener } from './help/about-dialog.js';
import { NoticeArea } from './notice-area.js';
import { CompressorEditor } from './settings/compressor-editor.js';
import { EqEditor } from './settings/eq-editor.js';
import { SettingsDialog } from './settings/settings-dialog.js';
import { WaveformEditor } from './settings/waveform-editor.js';

const INITIAL_SLOT_COUNT = 8;

/**
 * The board is played from the keyboard: a control used with the mouse gives the focus back once
 * its click or change is done, so a bound Space or arrow key doesn't also press it or move it.
 * @param {HTMLElement} container
 */
function releaseFocusInside(container) {
  return () => setTimeout(() => {
    const focused = document.activeElement;
    if (focused instanceof HTMLElement && container.contains(focused)) focused.blur();
  });
}

/**
 * The File menu's project items and Help's About item, subscribed together.
 * @param {ProjectFiles} projects
 */
function listenToMenu(projects) {
  return Promise.all([
    host.listen('request-save', () => projects.saveProject()),
    host.listen('request-load', () => projects.loadProject()),
    host.listen('open-about', activateAboutOpener),
  ]);
}

/**
 * Builds the board of eight empty slots and registers the page-wide listeners. The menu's
 * subscriptions are asked for before the board is built and are in place when `menuListened` is
 * fulfilled; everything up to the keyboard handler happens at once; the file-drag subscriptions
 * follow one after the other and are in place when `fileDragsListened` is fulfilled.
 */
export function init() {
  const container = /** @type {HTMLElement} */ (document.getElementById('slots-container'));
  const noticeElement = /** @type {HTMLElement} */ (document.getElementById('notice-area'));
  const notices = new NoticeArea(noticeElement);
  const keyboard = new Keyboard(slots, (id, recording) => board.showKeyRecording(id, recording));
  const dialogElement = /** @type {HTMLElement} */ (document.getElementById('settingsModal'));
  const editorListening = new AbortController();
  const editors = [new CompressorEditor(dialogElement), new EqEditor(dialogElement)];
  const settingsDialog = new SettingsDialog(dialogElement, slots, [...editors, new WaveformEditor(dialogElement, editorListening.signal)]);
  const board = new Board(container, slots, {
    startKeyRecording: (id) => keyboard.startKeyRecording(id),
    openSettings: (id) => settingsDialog.openSettings(id),
  });
  const projects = new ProjectFiles(board);
  const menuListened = listenToMenu(projects);
  board.fill(INITIAL_SLOT_COUNT);
  const stopFrameLoop = startFrameLoop(() => {
    board.drawFrame();
    settingsDialog.drawFrame();
  });
  const releaseBoardFocus = releaseFocusInside(container);
  const releaseNoticeFocus = releaseFocusInside(noticeElement);
  window.addEventListener('keydown', keyboard.handleKeydown);
  window.addEventListener('pointerup', releaseBoardFocus);
  window.addEventListener('pointerup', releaseNoticeFocus);
  const fileDragsListened = listenToFileDrags(board);

  /** Undoes all of the above: no listener, frame or slot of the page is left behind. */
  async function dispose() {
    stopFrameLoop();
    window.removeEventListener('keydown', keyboard.handleKeydown);
    window.removeEventListener('pointerup', releaseBoardFocus);
    window.removeEventListener('pointerup', releaseNoticeFocus);
    notices.dismissAll();
    settingsDialog.dispose();
    editorListening.abort();
    for (const editor of editors) editor.dispose();
    board.dispose();
    for (const unsubscribe of [...(await menuListened), ...(await fileDragsListened)]) unsubscribe();
  }
  return { board, keyboard, settingsDialog, projects, notices, menuListened, fileDragsListened, dispose };
}
