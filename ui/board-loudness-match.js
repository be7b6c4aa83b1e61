// @ts-check
// File > Match Loudness of All Slots: every slot with a measured clip gets the volume that meets
// the board's target in one step, and one notice says what changed.
import { matchLoudness, targetText } from '../engine/loudness.js';
import { counted } from './format.js';
import { slotLabel } from './slot-label.js';

/** @typedef {import('../engine/sound-slot.js').SoundSlot} SoundSlot */

/**
 * @param {readonly SoundSlot[]} slots
 * @param {number} target LUFS
 * @param {import('./notice-area.js').NoticeArea} notices
 */
export function matchAllSlots(slots, target, notices) {
  /** @type {string[]} */
  const met = [];
  /** @type {string[]} */
  const short = [];
  /** @type {string[]} */
  const unmatched = [];
  for (const slot of slots) {
    if (slot.filePath === null) continue;
    const label = slotLabel(slot.id, slot.fileName);
    if (slot.loudness === null) {
      unmatched.push(`${label}: not loaded`);
      continue;
    }
    const { volume, shortBy, message } = matchLoudness(slot.loudness, target);
    if (volume !== null) slot.updateSettings({ volume });
    (volume === null ? unmatched : shortBy > 0 ? short : met).push(`${label}: ${message}`);
  }
  const changed = met.length + short.length;
  const groups = [
    { text: 'Meet the target', items: met },
    { text: 'Short of the target', items: short },
    { text: 'Left as they were', items: unmatched },
  ].filter((group) => group.items.length > 0);
  notices.show({
    kind: 'info',
    text: changed === 0 ? `No slot matched to ${targetText(target)}.` : `Matched ${counted(changed, 'slot')} to ${targetText(target)}.`,
    groups,
  });
}
