// @ts-check
// How often a playing card's position is drawn: 30 times a second, smooth enough for a position,
// and half of what drawing it on every frame of a 60 Hz display costs.

/**
 * The shortest time between two drawn positions, in milliseconds: a thirtieth of a second, less
 * a millisecond so that every other frame of a 60 Hz display counts although frame times round.
 */
const POSITION_INTERVAL_MS = 1000 / 30 - 1;

/**
 * Whether a frame at `now` may draw a new position, the last one having been drawn at `drawnAt`
 * (null before the first); both on the display's frame clock, in milliseconds.
 * @param {number | null} drawnAt
 * @param {number} now
 */
export function positionDue(drawnAt, now) {
  return drawnAt === null || now - drawnAt >= POSITION_INTERVAL_MS;
}
