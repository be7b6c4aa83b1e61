// @ts-check
// The show check's panel beside the board: the problems of the show grouped by kind, each with a
// button that opens its slot's settings. Not modal: the keys keep playing while it is open. It
// follows the board while open, at most a few times a second, and the host's sound path and
// memory every few seconds; it redraws only what changed.
import { PROBLEM_KINDS, checkHeading, showProblems } from './show-problems.js';

/**
 * @typedef {import('./show-problems.js').Problem} Problem
 * @typedef {import('./show-problems.js').ShowSnapshot} ShowSnapshot
 * @typedef {import('./show-problems.js').ShowFacts} ShowFacts
 * What the panel asks of the page: the board as it is now (without the host's facts), the host's
 * facts, a way to follow every change of the board (answering its unsubscribe), and the opening
 * of a slot's settings.
 * @typedef {{
 *   board: () => Omit<ShowSnapshot, 'facts'>,
 *   facts: () => Promise<ShowFacts | null>,
 *   followBoard: (changed: () => void) => () => void,
 *   openSettings: (slotId: number) => void,
 * }} ShowCheckSources
 */

/** Changes closer together than this are checked once. */
const FOLLOW_INTERVAL_MS = 250;
/** The sound path and the machine's memory change without the board knowing: asked again this often. */
const FACTS_INTERVAL_MS = 2000;

/**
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

export class ShowCheckPanel {
  /** @type {ShowCheckSources} */
  #sources;
  /** @type {(() => void) | null} */
  #stopFollowing = null;
  /** @type {ReturnType<typeof setTimeout> | null} */
  #pending = null;
  /** @type {ReturnType<typeof setInterval> | undefined} */
  #factsTimer;
  /** What the list shows now, as one text, so an unchanged list is never drawn again. */
  #shown = '';

  /**
   * @param {HTMLElement} container the panel's element, hidden while closed
   * @param {ShowCheckSources} sources
   */
  constructor(container, sources) {
    this.container = container;
    this.#sources = sources;
  }

  get isOpen() {
    return this.#stopFollowing !== null;
  }

  /**
   * Opens the panel, or checks again when it is open already.
   * @returns {Promise<void>} fulfilled once the list shows
   */
  open() {
    if (!this.isOpen) {
      this.#stopFollowing = this.#sources.followBoard(() => this.refresh());
      this.#factsTimer = setInterval(() => this.refresh(), FACTS_INTERVAL_MS);
      this.container.hidden = false;
      document.body.classList.add('show-check-shown');
    }
    return this.#check();
  }

  close() {
    if (!this.#stopFollowing) return;
    this.#stopFollowing();
    this.#stopFollowing = null;
    clearInterval(this.#factsTimer);
    if (this.#pending !== null) clearTimeout(this.#pending);
    this.#pending = null;
    this.#shown = '';
    this.container.hidden = true;
    this.container.replaceChildren();
    document.body.classList.remove('show-check-shown');
  }

  /** Checks again soon while open: something the board does not announce has changed. */
  refresh() {
    if (this.isOpen) this.#checkSoon();
  }

  #checkSoon() {
    if (this.#pending !== null) return;
    this.#pending = setTimeout(() => {
      this.#pending = null;
      this.#check();
    }, FOLLOW_INTERVAL_MS);
  }

  /** Never rejects: a check that fails says so in the log and leaves the list as it was. */
  async #check() {
    try {
      await this.#checkNow();
    } catch (error) {
      console.error('The show check failed:', error);
    }
  }

  async #checkNow() {
    const facts = await this.#sources.facts().catch((error) => {
      console.warn('The host could not tell the show facts:', error);
      return null;
    });
    if (!this.isOpen) return;
    const problems = showProblems({ ...this.#sources.board(), facts });
    const shown = JSON.stringify([problems, facts?.bufferFrames]);
    if (shown === this.#shown) return;
    this.#shown = shown;
    this.#draw(problems, facts);
  }

  /**
   * @param {Problem[]} problems
   * @param {ShowFacts | null} facts
   */
  #draw(problems, facts) {
    const header = element('div', 'show-check-header');
    header.append(element('h6', 'show-check-heading', checkHeading(problems)));
    const close = element('button', 'btn-close show-check-close');
    close.setAttribute('type', 'button');
    close.setAttribute('aria-label', 'Close');
    close.addEventListener('click', () => this.close());
    header.append(close);
    const parts = [header];
    for (const kind of PROBLEM_KINDS) {
      const ofKind = problems.filter((problem) => problem.kind === kind);
      if (ofKind.length > 0) parts.push(this.#group(kind, ofKind));
    }
    if (facts) parts.push(element('div', 'show-check-fact', `Buffer: ${facts.bufferFrames} frames`));
    this.container.replaceChildren(...parts);
  }

  /**
   * @param {string} kind
   * @param {Problem[]} problems
   */
  #group(kind, problems) {
    const group = element('section', 'show-check-group');
    group.append(element('div', 'show-check-kind', kind));
    const list = element('ul', 'show-check-problems');
    for (const { text, slotId } of problems) {
      const item = element('li', 'show-check-problem');
      item.append(element('span', 'show-check-text', text));
      if (slotId !== null) {
        const open = element('button', 'btn btn-outlined btn-sm show-check-open', 'Settings');
        open.setAttribute('type', 'button');
        open.addEventListener('click', () => this.#sources.openSettings(slotId));
        item.append(open);
      }
      list.append(item);
    }
    group.append(list);
    return group;
  }
}
