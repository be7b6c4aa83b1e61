// @ts-check

/**
 * Redraws of the settings dialog that engine operations trigger for the dialog's slot.
 * The dialog replaces these members with its own drawing functions once it is built.
 */
export const dialogHooks = {
  drawCompressionCurve() {},
  drawEqCurve() {},
  updateWaveformSelectionLabel() {},
  drawWaveform() {},
  updateWaveformScrollUi() {},
};
