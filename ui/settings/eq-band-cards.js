// @ts-check
// The equalizer's six band cards, built once and filled from the record, and what an edit in one
// of them changes. The cards hold no state of their own: each field names the filter and key it edits.
import { acceptsSetting } from '../../engine/settings-schema.js';
import { decimalText } from '../format.js';
import { eqFilterOf, eqFilterPatch } from './eq-geometry.js';

/** @typedef {import('../../engine/settings.js').SlotSettings['eq']} EqSettings */
/** @typedef {import('../../engine/settings.js').SettingsPatch} SettingsPatch */
/** @typedef {import('./eq-geometry.js').EqTarget} EqTarget */

/**
 * @typedef {object} CardSpec
 * @property {string} title
 * @property {string} id the start of its fields' ids
 * @property {EqTarget} target
 * @property {[string, string][]} [types] the type selector's values and texts, on B1 and B4
 */

/** @type {CardSpec[]} */
const cards = [
  { title: 'HP', id: 'hp', target: { type: 'hp' } },
  { title: 'B1', id: 'b1', target: { type: 'band', index: 0 }, types: [['peaking', 'Peaking'], ['lowshelf', 'LowShelf']] },
  { title: 'B2', id: 'b2', target: { type: 'band', index: 1 } },
  { title: 'B3', id: 'b3', target: { type: 'band', index: 2 } },
  { title: 'B4', id: 'b4', target: { type: 'band', index: 3 }, types: [['peaking', 'Peaking'], ['highshelf', 'HighShelf']] },
  { title: 'LP', id: 'lp', target: { type: 'lp' } },
];

/** The number fields; the range and step serve the field's arrows only. */
const fields = [
  { key: 'freq', caption: 'Freq', min: 20, max: 20000, step: 10 },
  { key: 'q', caption: 'Q', min: 0.1, max: 10, step: 0.1 },
  { key: 'gain', caption: 'Gain', min: -20, max: 20, step: 1 },
];

/** @param {EqTarget} target */
function targetAttributes(target) {
  return `data-filter="${target.type}" data-index="${target.type === 'band' ? target.index : ''}"`;
}

/** @param {CardSpec} card */
function headerMarkup({ title, id, target }) {
  // The bands hold an invisible switch, so every title row is as tall and the titles line up.
  const toggle = target.type === 'band'
    ? '<div class="form-check form-switch eq-band-switch invisible" aria-hidden="true"><input class="form-check-input" type="checkbox" tabindex="-1" disabled></div>'
    : `<div class="form-check form-switch eq-band-switch"><input class="form-check-input" type="checkbox" role="switch" id="eq-toggle-${id}" data-key="enabled" ${targetAttributes(target)} title="Enable ${title}"></div>`;
  return `<div class="eq-band-header"><span class="eq-band-title">${title}</span>${toggle}</div>`;
}

/** @param {CardSpec} card */
function typeMarkup({ id, target, types }) {
  if (!types) return '<div class="eq-type-space"></div>';
  const options = types.map(([value, text]) => `<option value="${value}">${text}</option>`).join('');
  return `<select class="form-select eq-type-select" id="eq-${id}-type" data-key="type" ${targetAttributes(target)} aria-label="Type">${options}</select>`;
}

/** @param {CardSpec} card */
function fieldsMarkup({ id, target }) {
  return fields.map(({ key, caption, min, max, step }) => {
    if (key === 'gain' && target.type !== 'band') return '<div class="eq-gain-space"></div>';
    return `<div class="eq-param-row"><label class="eq-param-label" for="eq-${id}-${key}">${caption}</label>`
      + `<input type="number" class="eq-param-input" id="eq-${id}-${key}" min="${min}" max="${max}" step="${step}" data-key="${key}" ${targetAttributes(target)}></div>`;
  }).join('');
}

/**
 * The filter and record key an element of a card edits, or null for anything else.
 * @param {EventTarget | null} element
 * @returns {{target: EqTarget, key: string} | null}
 */
function editedBy(element) {
  if (!(element instanceof HTMLInputElement || element instanceof HTMLSelectElement)) return null;
  const { filter, index, key } = element.dataset;
  if (!key) return null;
  const target = filter === 'band' ? { type: /** @type {const} */ ('band'), index: Number(index) } : { type: /** @type {'hp' | 'lp'} */ (filter) };
  return { target, key };
}

/**
 * Where the edited member lies in the settings record.
 * @param {{target: EqTarget, key: string}} edit
 */
function settingPath({ target, key }) {
  return target.type === 'band' ? ['eq', 'bands', target.index, key] : ['eq', target.type, key];
}

/**
 * @param {EqSettings} eq
 * @param {{target: EqTarget, key: string}} edit
 */
function valueOf(eq, { target, key }) {
  return /** @type {Record<string, unknown>} */ (eqFilterOf(eq, target))[key];
}

/** @param {unknown} value */
function fieldText(value) {
  return typeof value === 'number' ? decimalText(value) : String(value);
}

/**
 * @param {HTMLInputElement | HTMLSelectElement} field
 * @param {unknown} value
 */
function showValue(field, value) {
  if (field instanceof HTMLInputElement && field.type === 'checkbox') field.checked = Boolean(value);
  else field.value = fieldText(value);
  if (field instanceof HTMLSelectElement && field.selectedIndex < 0) field.selectedIndex = 0;
}

/**
 * Builds the six cards in `container`, in place of what it held; their fields are filled by
 * `showEqValues`.
 * @param {HTMLElement} container
 */
export function buildEqCards(container) {
  container.innerHTML = cards.map((card) => `<div class="eq-band-card">${headerMarkup(card)}${typeMarkup(card)}${fieldsMarkup(card)}</div>`).join('');
}

/**
 * Shows the record's values in the cards' fields, which stay the same elements, so the one with
 * the focus keeps it. A type none of the selector's options names shows the first option.
 * @param {HTMLElement} container
 * @param {EqSettings} eq
 */
export function showEqValues(container, eq) {
  for (const element of container.querySelectorAll('[data-key]')) {
    const edit = editedBy(element);
    if (edit) showValue(/** @type {HTMLInputElement | HTMLSelectElement} */ (element), valueOf(eq, edit));
  }
}

/** @param {EventTarget | null} element */
function isNumberField(element) {
  return element instanceof HTMLInputElement && element.type === 'number';
}

/**
 * The event an edit of `element` is applied on: a number field's every keystroke, a selector's
 * or switch's change, which is also an input event and must not be applied twice.
 * @param {EventTarget | null} element
 * @returns {'input' | 'change'}
 */
export function editEventOf(element) {
  return isNumberField(element) ? 'input' : 'change';
}

/**
 * What an edit in a card changes, or null when it changes nothing: a number field whose entry the
 * record does not take (an emptied one, or one beyond what the engine holds) leaves the record's
 * number in place.
 * @param {EventTarget | null} element the edited field, selector or switch
 * @returns {SettingsPatch | null}
 */
export function cardEditPatch(element) {
  const edit = editedBy(element);
  if (!edit) return null;
  const field = /** @type {HTMLInputElement | HTMLSelectElement} */ (element);
  let value;
  if (field instanceof HTMLSelectElement) value = field.value;
  else if (field.type === 'checkbox') value = field.checked;
  else value = field.valueAsNumber;
  if (!acceptsSetting(settingPath(edit), value)) return null;
  return eqFilterPatch(edit.target, { [edit.key]: value });
}

/**
 * A number field left with an entry the record did not take shows the record's number again.
 * @param {EventTarget | null} element the field losing the focus
 * @param {EqSettings} eq
 */
export function refillRefusedField(element, eq) {
  const edit = editedBy(element);
  if (!edit || !isNumberField(element)) return;
  const field = /** @type {HTMLInputElement} */ (element);
  if (!acceptsSetting(settingPath(edit), field.valueAsNumber)) {
    field.value = fieldText(valueOf(eq, edit));
  }
}
