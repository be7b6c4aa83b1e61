// @ts-check
import { regionInForce } from '../../engine/region.js';
import { cardElement } from './card-elements.js';
import { formatTime } from './format.js';

/**
 * Sets the card's total time label and seek range from the clip and the region: the region's
 * length when one is in force, else the clip's duration. Value and elapsed label stay.
 * @param {{id: number, buffer: AudioBuffer | null, regionStart: number | null, regionEnd: number | null}} slot
 */
export function updateSlotDurationUi(slot) {
  const totalLabel = cardElement('slot-time-total', slot.id);
  if (!totalLabel) return;
  const region = regionInForce(slot);
  const total = region ? region.end - region.start : slot.buffer ? slot.buffer.duration : 0;
  totalLabel.textContent = formatTime(total);
  const seek = cardElement('slot-seek', slot.id);
  if (seek) seek.max = String(total > 0 ? total : 0);
}
