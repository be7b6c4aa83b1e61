// @ts-check
// Entry script of the main page. The audio context is made first, before the board's first slot.
import './engine/audio-context.js';
import { init } from './ui/main-page.js';

init();
