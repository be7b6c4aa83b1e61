// @ts-check
// The notice area: what the page has to tell the user, in a corner of the window, without ever
// stopping the keys. A notice stays until the user closes it.

/**
 * What a notice says: its text; a line under it naming what it is about; for a report of many
 * failures, each reason with the items it hit, each item with the group's action when it has
 * one; and the actions the user can take on the whole notice, as buttons under it.
 * @typedef {'info' | 'error'} NoticeKind
 * @typedef {{label: string, run: () => void}} NoticeAction
 * @typedef {{label: string, run: (index: number) => void}} NoticeItemAction
 * @typedef {{text: string, items: string[], itemAction?: NoticeItemAction}} NoticeGroup
 * @typedef {{kind: NoticeKind, text: string, detail?: string, groups?: NoticeGroup[], actions?: NoticeAction[]}} NoticeContent
 * A notice shown: `update` puts new content in its place, where it stands in the list, and
 * answers false for a notice closed or replaced meanwhile, which stays away.
 * @typedef {{dismiss: () => void, update: (content: NoticeContent) => boolean}} Notice
 */

const ICONS = { info: 'bi-info-circle', error: 'bi-exclamation-octagon-fill' };

/**
 * An element with a class and, when given, its text; texts always go in as text, never markup,
 * since they carry file names and the host's error texts.
 * @param {string} tag
 * @param {string} className
 * @param {string} [text]
 */
function element(tag, className, text) {
  const made = document.createElement(tag);
  made.className = className;
  if (text !== undefined) made.textContent = text;
  return made;
}

/**
 * @param {string} label
 * @param {() => void} run
 */
function actionButton(label, run) {
  const button = element('button', 'btn btn-outlined btn-sm notice-action', label);
  button.setAttribute('type', 'button');
  button.addEventListener('click', run);
  return button;
}

/**
 * @param {string} text
 * @param {NoticeItemAction | undefined} action
 * @param {number} index
 */
function itemElement(text, action, index) {
  const item = element('li', 'notice-item');
  item.append(element('span', 'notice-item-text', text));
  if (action) item.append(actionButton(action.label, () => action.run(index)));
  return item;
}

/** @param {NoticeGroup} group */
function groupElement({ text, items, itemAction }) {
  const group = element('div', 'notice-group');
  group.append(element('div', 'notice-reason', text));
  const list = element('ul', 'notice-items');
  list.append(...items.map((item, index) => itemElement(item, itemAction, index)));
  if (items.length > 0) group.append(list);
  return group;
}

/**
 * @param {NoticeContent} content
 * @param {() => void} close
 */
function noticeElement({ kind, text, detail, groups = [], actions = [] }, close) {
  const notice = element('div', `notice notice-${kind}`);
  // Errors are announced at once by a screen reader; other notices wait for a pause.
  notice.setAttribute('role', kind === 'error' ? 'alert' : 'status');
  const icon = element('i', `bi ${ICONS[kind]} notice-icon`);
  icon.setAttribute('aria-hidden', 'true');
  const body = element('div', 'notice-body');
  body.append(element('div', 'notice-text', text));
  if (detail) body.append(element('div', 'notice-detail', detail));
  for (const group of groups) body.append(groupElement(group));
  if (actions.length > 0) {
    const buttons = element('div', 'notice-actions');
    buttons.append(...actions.map(({ label, run }) => actionButton(label, run)));
    body.append(buttons);
  }
  const closeButton = element('button', 'btn-close notice-close');
  Object.assign(closeButton, { type: 'button', title: 'Close' });
  closeButton.setAttribute('aria-label', 'Close');
  closeButton.addEventListener('click', close);
  notice.append(icon, body, closeButton);
  return notice;
}

/**
 * What makes two notices the same: their words, not their actions.
 * @param {NoticeContent} content
 */
function noticeKey({ kind, text, detail, groups = [] }) {
  return JSON.stringify([kind, text, detail ?? '', groups.map(({ text: reason, items }) => [reason, items])]);
}

export class NoticeArea {
  /** Each notice shown, by what it says. @type {Map<string, HTMLElement>} */
  #shown = new Map();

  /** @param {HTMLElement} container the area's element, which the notices fill */
  constructor(container) {
    this.container = container;
    this.dismissAllButton = element('button', 'btn btn-outlined notice-dismiss-all', 'Dismiss all');
    this.dismissAllButton.setAttribute('type', 'button');
    this.dismissAllButton.addEventListener('click', () => this.dismissAll());
    this.list = element('div', 'notice-list');
    container.replaceChildren(this.dismissAllButton, this.list);
    this.#showDismissAll();
  }

  /**
   * @param {string} text
   * @param {string} [detail] a line under the text naming what the notice is about
   */
  info(text, detail) {
    return this.show({ kind: 'info', text, detail });
  }

  /**
   * @param {string} text
   * @param {string} [detail] a line under the text naming what the notice is about
   */
  error(text, detail) {
    return this.show({ kind: 'error', text, detail });
  }

  /**
   * Shows a notice as the newest. One that says exactly what a notice already shown says takes
   * its place, so a failure repeated tells once, with its latest time.
   * @param {NoticeContent} content
   * @returns {Notice}
   */
  show(content) {
    let key = noticeKey(content);
    this.#remove(key);
    let notice = noticeElement(content, () => this.#remove(key, notice));
    this.#shown.set(key, notice);
    this.list.append(notice);
    // The newest is the one to read, also when the list has grown past its height.
    this.list.scrollTop = this.list.scrollHeight;
    this.#showDismissAll();
    return {
      dismiss: () => this.#remove(key, notice),
      update: (updated) => {
        if (this.#shown.get(key) !== notice) return false;
        this.#shown.delete(key);
        key = noticeKey(updated);
        this.#remove(key);
        const replacement = noticeElement(updated, () => this.#remove(key, replacement));
        notice.replaceWith(replacement);
        notice = replacement;
        this.#shown.set(key, notice);
        this.#showDismissAll();
        return true;
      },
    };
  }

  dismissAll() {
    for (const notice of this.#shown.values()) notice.remove();
    this.#shown.clear();
    this.#showDismissAll();
  }

  /**
   * Takes the notice shown under `key` away, if it is `notice` (or any, when none is named): a
   * notice already replaced by a newer one of the same words stays replaced.
   * @param {string} key
   * @param {HTMLElement} [notice]
   */
  #remove(key, notice) {
    const shown = this.#shown.get(key);
    if (!shown || (notice && shown !== notice)) return;
    shown.remove();
    this.#shown.delete(key);
    this.#showDismissAll();
  }

  /** One notice has its own close button; the control for all shows from two on. */
  #showDismissAll() {
    this.dismissAllButton.hidden = this.#shown.size < 2;
    this.container.hidden = this.#shown.size === 0;
  }
}
