// @ts-check
// Entry script of the main page. The audio context is made first, before the board's first slot;
// the command-line project is opened once the board is there.
import './engine/audio-context.js';
import { init } from './ui/main-page.js';

/** The running page, its soundboard and views, as the composition root built them. */
export const mainPage = init();
mainPage.projects.checkStartupFile();
