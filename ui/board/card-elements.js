// @ts-check
// The widgets of a slot's card, found once when the card is built, each of its own kind.

/**
 * @template {typeof HTMLElement} Kind
 * @param {ParentNode} root
 * @param {string} selector
 * @param {Kind} kind
 * @returns {InstanceType<Kind>}
 */
function find(root, selector, kind) {
  const element = root.querySelector(selector);
  if (!(element instanceof kind)) throw new Error(`The card has no ${kind.name} at ${selector}`);
  return /** @type {InstanceType<Kind>} */ (element);
}

/**
 * The widgets of the card of slot `id`, built from the card's markup.
 * @param {HTMLElement} card
 * @param {number} id
 */
export function cardElements(card, id) {
  const input = (/** @type {string} */ prefix) => find(card, `#${prefix}-${id}`, HTMLInputElement);
  const element = (/** @type {string} */ prefix) => find(card, `#${prefix}-${id}`, HTMLElement);
  const button = (/** @type {string} */ selector) => find(card, selector, HTMLButtonElement);
  return {
    card,
    keyBadges: [element('slot-key'), element('slot-key-mini')],
    names: [element('slot-name'), element('slot-name-mini')],
    elapsed: element('slot-time-elapsed'),
    total: element('slot-time-total'),
    seek: input('slot-seek'),
    volume: input('slot-vol'),
    volumeLabel: element('slot-vol-val'),
    reductionLabel: element('slot-gr-val'),
    compressorSwitch: input('slot-comp-toggle'),
    meter: element('slot-meter'),
    loadProgress: element('slot-load'),
    loadProgressFill: find(card, '.slot-load-progress-fill', HTMLElement),
    loadButton: button('.btn-load'),
    gearButtons: [button('.btn-gear:not(.btn-gear-mini)'), button('.btn-gear-mini')],
    minimizeButton: button('.btn-minimize'),
    expandButton: button('.btn-expand'),
  };
}

/** @typedef {ReturnType<typeof cardElements>} CardElements */
