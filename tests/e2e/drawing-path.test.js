// The window is drawn by the toolkit's software renderer where OpenGL itself runs in software, as
// under the test display; the option and the variable choose either path.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { startApp } from './app-harness.js';
import { waitForCard } from './board-view.js';

const drawingLine = (app) => app.output.split('\n').find((line) => line.startsWith('Drawing:'));

describe('the drawing path', () => {
  const cases = [
    { given: 'nothing', args: [], env: {}, line: /^Drawing: software \(the OpenGL renderer "llvmpipe .*" is software; --drawing or ONDIRA_DRAWING overrides\)$/ },
    { given: '--drawing gpu', args: ['--drawing', 'gpu'], env: { ONDIRA_DRAWING: 'software' }, line: /^Drawing: GPU \(asked for with --drawing\)$/ },
    { given: 'ONDIRA_DRAWING=gpu', args: [], env: { ONDIRA_DRAWING: 'gpu' }, line: /^Drawing: GPU \(asked for with ONDIRA_DRAWING\)$/ },
  ];
  for (const { given, args, env, line } of cases) {
    test(`${given}: the log says which, and the board is drawn`, async (t) => {
      const app = await startApp({ t, args, env });
      assert.match(drawingLine(app) ?? '', line);
      await waitForCard(app.page, 7, { name: 'Empty', key: '-' });
    });
  }
});
