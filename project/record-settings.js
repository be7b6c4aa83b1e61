// @ts-check
// A project record's settings, checked and completed before they reach a slot.
import { SETTINGS_SCHEMA, isFiniteNumber } from '../engine/settings-schema.js';

/** @typedef {import('../engine/settings.js').SlotSettings} SlotSettings */
/** @typedef {import('../engine/settings-schema.js').SettingRule} SettingRule */

/** @param {(string | number)[]} path */
function memberName(path) {
  return path.reduce((name, step) => (typeof step === 'number' ? `${name}[${step}]` : `${name}.${step}`), 'settings');
}

/** @param {unknown} value */
function isRecord(value) {
  return typeof value === 'object' && value !== null;
}

/**
 * The record holding the member at `path`, or an error naming the first record on the way
 * that is not there.
 * @param {Record<string | number, unknown>} settings
 * @param {(string | number)[]} path
 */
function containerOf(settings, path) {
  /** @type {unknown} */
  let container = settings;
  for (const [depth, step] of path.slice(0, -1).entries()) {
    container = /** @type {Record<string | number, unknown>} */ (container)[step];
    if (!isRecord(container)) throw new Error(`${memberName(path.slice(0, depth + 1))} is missing`);
  }
  return /** @type {Record<string | number, unknown>} */ (container);
}

/**
 * Throws, naming the member, unless every value the chain needs is a number it can hold inside
 * records that are there.
 * @param {Record<string | number, unknown>} settings
 */
function checkChainValues(settings) {
  for (const { path, kind, accepts } of SETTINGS_SCHEMA) {
    if (kind !== 'chain') continue;
    const value = containerOf(settings, path)[/** @type {string | number} */ (path[path.length - 1])];
    if (value === undefined) throw new Error(`${memberName(path)} is missing`);
    if (!isFiniteNumber(value)) throw new Error(`${memberName(path)} is not a number`);
    if (!accepts(value)) throw new Error(`${memberName(path)} is out of range`);
  }
  if (!Array.isArray(/** @type {any} */ (settings).eq.bands)) throw new Error('settings.eq.bands is not a list');
}

/**
 * Adds a member the record lacks, after the others; a switch or band type the record holds
 * stays as it is, read by the engine as far as it can use it, and a fade length or view that
 * is of no use gives way to its default.
 * @param {Record<string | number, unknown>} settings
 * @param {SettingRule} rule
 */
function completeMember(settings, { path, initial, kind, accepts }) {
  const container = containerOf(settings, path);
  const key = /** @type {string | number} */ (path[path.length - 1]);
  const value = container[key];
  if (value === undefined || (kind === 'defaulted' && !accepts(value))) container[key] = initial;
}

/**
 * The record's settings as the slot will hold them, or an error naming the member that the
 * chain needs and the record lacks. Nothing is merged from the defaults but the members a file
 * older than them lacks, and fade lengths and views it cannot use. The record is completed in
 * place, so its own member order, its own values and its unknown members stay.
 * @param {unknown} settings
 * @returns {SlotSettings}
 */
export function settingsOfRecord(settings) {
  if (!isRecord(settings) || Array.isArray(settings)) throw new Error('settings is missing');
  const record = /** @type {Record<string | number, unknown>} */ (settings);
  checkChainValues(record);
  for (const rule of SETTINGS_SCHEMA) completeMember(record, rule);
  return /** @type {SlotSettings} */ (record);
}
