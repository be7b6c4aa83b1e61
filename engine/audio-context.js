// @ts-check

/** The page's one audio context: its clock times every start, fade and progress value. */
export const audioCtx = new AudioContext();
