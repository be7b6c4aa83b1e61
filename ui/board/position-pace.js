// @ts-check
// How often a playing card's position is drawn: 20 times a second, as cue players refresh a
// position, so on a third of the frames of a 60 Hz display. On the software drawing path each
// drawn position costs a frame of the whole window.

/**
 * The shortest time between two drawn positions, in milliseconds: a twentieth of a second, less
 * a millisecond so that every third frame of a 60 Hz display counts although frame times round.
 */
const POSITION_INTERVAL_MS = 1000 / 20 - 1;

/**
 * Whether a frame at `now` may draw a new position, the last one having been drawn at `drawnAt`
 * (null before the first); both on the display's frame clock, in milliseconds.
 * @param {number | null} drawnAt
 * @param {number} now
 */
export function positionDue(drawnAt, now) {
  return drawnAt === null || now - drawnAt >= POSITION_INTERVAL_MS;
}
