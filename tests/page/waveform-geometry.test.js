// The waveform editor's geometry is made of pure functions of numbers, checked straight from the modules.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { rulerTicks, tickStep } from '../../ui/settings/ruler-ticks.js';
import { dragModeAt, resizedRegion, selectedRegion } from '../../ui/settings/region-drag.js';
import { columnExtremes, columnSpan } from '../../ui/settings/waveform-columns.js';
import {
  centerAtScroll, edgeAt, steppedZoom, storedZoomState, timeToX, waveformView, xToTime, zoomInRange, zoomedBy,
} from '../../ui/settings/waveform-view.js';

describe('the view', () => {
  test('zoom and centre are brought into range', () => {
    const cases = [
      [{ zoom: 4, center: 0.3 }, { zoom: 4, center: 0.3 }],
      [{ zoom: 0.5, center: 0.5 }, { zoom: 1, center: 0.5 }],
      [{ zoom: NaN, center: Infinity }, { zoom: 1, center: 0.5 }],
      [{ zoom: 1024, center: -0.2 }, { zoom: 512, center: 0 }],
      [{ zoom: 3, center: 1.5 }, { zoom: 3, center: 1 }],
    ];
    for (const [state, expected] of cases) assert.deepEqual(zoomInRange(state), expected, JSON.stringify(state));
  });

  test('shows duration / zoom around the centre, held inside the clip', () => {
    const cases = [
      [10, { zoom: 1, center: 0.5 }, { start: 0, end: 10, length: 10 }],
      [10, { zoom: 2, center: 0.5 }, { start: 2.5, end: 7.5, length: 5 }],
      [10, { zoom: 2, center: 0 }, { start: 0, end: 5, length: 5 }],
      [10, { zoom: 4, center: 1 }, { start: 7.5, end: 10, length: 2.5 }],
      [0, { zoom: 1, center: 0.5 }, { start: 0, end: 0, length: 0 }],
      [Infinity, { zoom: 1, center: 0.5 }, { start: 0, end: 0, length: 0 }],
    ];
    for (const [duration, state, expected] of cases) {
      assert.deepEqual(waveformView(duration, state), expected, `${duration} s at ${JSON.stringify(state)}`);
    }
  });

  test('times and pixels map both ways; a pointer outside stands for the nearer view edge', () => {
    const view = { start: 2, end: 6, length: 4 };
    assert.equal(timeToX(view, 400, 3), 100);
    assert.equal(timeToX(view, 400, 8), 600);
    assert.deepEqual([-50, 0, 100, 400, 900].map((x) => xToTime(view, 400, x)), [2, 2, 3, 6, 6]);
  });

  test('an edge grabs within 10 px, the start edge first', () => {
    const view = { start: 0, end: 10, length: 10 };
    const region = { start: 2, end: 2.1 };
    const cases = [[190, 'start'], [210, 'start'], [215, 'end'], [220, 'end'], [221, null], [189, null]];
    for (const [x, edge] of cases) assert.equal(edgeAt(view, 1000, region, x), edge, `x = ${x}`);
    assert.equal(edgeAt(view, 1000, { start: 2, end: 8 }, 810), 'end');
    assert.equal(edgeAt(view, 1000, null, 200), null);
  });

  test('zoom steps double and halve within 1..512, also from a stored zoom off the powers of two', () => {
    assert.deepEqual([1, 256, 512, 3].map((zoom) => steppedZoom(zoom, 'in')), [2, 512, 512, 6]);
    assert.deepEqual([1, 2, 512, 3].map((zoom) => steppedZoom(zoom, 'out')), [1, 1, 256, 1.5]);
  });

  test('a zoom step recentres on the region\'s middle, and keeps the centre without a region', () => {
    const cases = [
      [{ zoom: 1, center: 0.5 }, 'in', { start: 2, end: 4 }, { zoom: 2, center: 0.3 }],
      [{ zoom: 8, center: 0.9 }, 'out', { start: 0, end: 10 }, { zoom: 4, center: 0.5 }],
      [{ zoom: 4, center: 0.9 }, 'in', null, { zoom: 8, center: 0.9 }],
      [{ zoom: 512, center: 0.1 }, 'in', null, { zoom: 512, center: 0.1 }],
    ];
    for (const [state, direction, region, expected] of cases) {
      assert.deepEqual(zoomedBy(state, direction, region, 10), expected, `${direction} from ${JSON.stringify(state)}, region ${JSON.stringify(region)}`);
    }
  });

  test('the slider\'s thousandths give the centre, within 0..1, an unreadable value 0', () => {
    const cases = [['800', 0.8], ['0', 0], ['1000', 1], ['1500', 1], ['-20', 0], ['', 0], ['abc', 0], ['250.9', 0.25]];
    for (const [position, center] of cases) assert.equal(centerAtScroll(position), center, JSON.stringify(position));
  });

  test('a slot\'s stored zoom and centre: a zoom below 1 or not finite as 1, a centre not finite as 0.5', () => {
    const cases = [
      [{ waveformZoom: 8, waveformZoomCenter: 0.25 }, { zoom: 8, center: 0.25 }],
      [{ waveformZoom: 0.5, waveformZoomCenter: 7 }, { zoom: 1, center: 7 }],
      [{ waveformZoom: NaN, waveformZoomCenter: Infinity }, { zoom: 1, center: 0.5 }],
      [{ waveformZoom: undefined, waveformZoomCenter: 'x' }, { zoom: 1, center: 0.5 }],
    ];
    for (const [settings, expected] of cases) assert.deepEqual(storedZoomState(settings), expected, JSON.stringify(settings));
  });
});

describe('dragging the region', () => {
  test('a press on an edge resizes that edge, elsewhere it draws a selection', () => {
    assert.deepEqual(['start', 'end', null].map(dragModeAt), ['resizeStart', 'resizeEnd', 'create']);
  });

  test('an edge follows the pointer within the clip, never closer than 0.01 s to the other edge', () => {
    const region = { start: 2, end: 4 };
    const cases = [
      ['resizeStart', 1, { start: 1, end: 4 }],
      ['resizeStart', -3, { start: 0, end: 4 }],
      ['resizeStart', 4, { start: 3.99, end: 4 }],
      ['resizeStart', 9, { start: 3.99, end: 4 }],
      ['resizeEnd', 6, { start: 2, end: 6 }],
      ['resizeEnd', 12, { start: 2, end: 10 }],
      ['resizeEnd', 2, { start: 2, end: 2.01 }],
      ['resizeEnd', 0, { start: 2, end: 2.01 }],
    ];
    for (const [mode, t, expected] of cases) assert.deepEqual(resizedRegion(mode, region, t, 10), expected, `${mode} to ${t} s`);
    assert.deepEqual(resizedRegion('resizeStart', { start: 9.999, end: 10 }, 10, 10), { start: 9.99, end: 10 });
  });

  test('an end the slot does not hold leaves the dragged edge at the pointer, held within the clip', () => {
    assert.deepEqual(resizedRegion('resizeStart', { start: 2, end: null }, 12, 10), { start: 10, end: null });
    assert.deepEqual(resizedRegion('resizeEnd', { start: null, end: 4 }, -1, 10), { start: null, end: 0 });
  });

  test('a selection becomes the region between its ends in either order; under 3 px it removes the region', () => {
    const view = { start: 2, end: 6, length: 4 };
    const cases = [
      [64, 192, { start: 3, end: 5 }],
      [192, 64, { start: 3, end: 5 }],
      [-50, 300, { start: 2, end: 6 }],
      [64, 67, { start: 3, end: 3.046875 }],
      [64, 66.9, null],
      [64, 64, null],
    ];
    for (const [fromX, toX, expected] of cases) assert.deepEqual(selectedRegion(view, 256, fromX, toX), expected, `${fromX} to ${toX}`);
  });
});

describe('the ruler', () => {
  test('the tick step follows the visible length, each bound belonging to the shorter row', () => {
    const cases = [
      [400, 60], [300.001, 60], [300, 30], [120.5, 30], [120, 15], [61, 15], [60, 5], [30.1, 5], [30, 2],
      [10.1, 2], [10, 1], [5.1, 1], [5, 0.5], [2.001, 0.5], [2, 0.2], [1.5, 0.2], [1, 0.1], [0.01, 0.1],
    ];
    for (const [length, step] of cases) assert.equal(tickStep(length), step, `${length} s`);
  });

  test('a view of exactly 2 s has ticks every 0.2 s with majors on whole seconds', () => {
    const ticks = rulerTicks({ start: 0, end: 2 }, 2, 1000);
    assert.equal(ticks.length, 11);
    assert.deepEqual(ticks.filter((tick) => tick.major).map((tick) => [Number(tick.t.toFixed(6)), tick.x]), [[0, 0], [1, 500], [2, 1000]]);
  });

  test('a view just over 2 s has ticks every 0.5 s with majors every 2.5 s', () => {
    const ticks = rulerTicks({ start: 1.2, end: 3.21 }, 2.01, 1000);
    assert.deepEqual(ticks.map((tick) => tick.t), [1.5, 2, 2.5, 3]);
    assert.deepEqual(ticks.filter((tick) => tick.major).map((tick) => tick.t), [2.5]);
  });

  test('ticks start at the first whole step within the view and stay inside its width', () => {
    const ticks = rulerTicks({ start: 61, end: 91 }, 30, 300);
    assert.deepEqual(ticks.map((tick) => tick.t), [62, 64, 66, 68, 70, 72, 74, 76, 78, 80, 82, 84, 86, 88, 90]);
    assert.deepEqual(ticks.filter((tick) => tick.major).map((tick) => tick.t), [70, 80, 90]);
    assert.equal(ticks[0].x, 10);
  });
});

describe('the columns', () => {
  /** Smallest and largest of each column, by scanning every sample. */
  function scanned(samples, { startSample, visibleSamples, samplesPerColumn }, width) {
    const end = Math.min(startSample + visibleSamples, samples.length);
    const columns = [];
    for (let x = 0; x < width; x++) {
      const from = startSample + x * samplesPerColumn;
      if (from >= end) break;
      const covered = samples.slice(from, Math.min(from + samplesPerColumn, end));
      columns.push([Math.min(...covered), Math.max(...covered)]);
    }
    return columns;
  }

  /** A reproducible noise of `count` samples in -1..1. */
  function noise(count) {
    const samples = new Float32Array(count);
    let seed = 7;
    for (let i = 0; i < count; i++) {
      seed = (seed * 16807) % 2147483647;
      samples[i] = (seed / 2147483647) * 2 - 1;
    }
    return samples;
  }

  test('match a scan of every sample, at any view and width', () => {
    const rate = 1000;
    const samples = noise(60 * rate);
    const cases = [
      { view: { start: 0, length: 60 }, width: 700 },
      { view: { start: 13.3337, length: 7.7 }, width: 333 },
      { view: { start: 59.5, length: 0.5 }, width: 800 },
      { view: { start: 20, length: 0.1 }, width: 800 },
    ];
    for (const { view, width } of cases) {
      const span = columnSpan(samples.length, rate, view, width);
      const found = columnExtremes(samples, span, width);
      const expected = scanned(samples, span, width);
      assert.equal(found.columns, expected.length, JSON.stringify(view));
      for (let x = 0; x < expected.length; x++) assert.deepEqual([found.min[x], found.max[x]], expected[x], `${JSON.stringify(view)} column ${x}`);
    }
  });

  test('a view of fewer samples than columns shows one sample a column, from the left', () => {
    const samples = noise(1000);
    const span = columnSpan(samples.length, 1000, { start: 0.5, length: 0.1 }, 800);
    assert.deepEqual(span, { startSample: 500, visibleSamples: 100, samplesPerColumn: 1 });
    const found = columnExtremes(samples, span, 800);
    assert.equal(found.columns, 100);
    assert.deepEqual([found.min[0], found.max[0], found.min[99]], [samples[500], samples[500], samples[599]]);
  });
});
