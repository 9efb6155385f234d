#pragma once
// A sheet of plain paper to lay over a real form against the light: the outline of every box of
// a form kind with its key in small print, shifted by the print offsets as the form's texts are,
// and a millimetre scale along the top and the left edge of the sheet (not shifted), a long tick
// every 10 mm labelled in centimetres and a short one every millimetre.

#include <cstdint>
#include <string>

#include "form/form_kind.h"

namespace output {

class CPrintJob;

inline constexpr int32_t kScaleLongTickMm = 5;
inline constexpr int32_t kScaleShortTickMm = 2;

// Draws onto the job's started page.
void PrintCalibrationSheet(CPrintJob& job, FormKind kind, int32_t offsetX, int32_t offsetY);

// The sheet as a job of its own on the printer the user chooses (the printer-selection library
// or the print dialog), with the offsets given rather than the stored ones, so a page that has
// not been confirmed yet can try its values. False when no printer was chosen or the job failed;
// then `error` gets the reason (code page 1252), empty when the choice was cancelled.
bool PrintCalibrationSheetJob(FormKind kind, int32_t offsetX, int32_t offsetY, std::string* error = nullptr);

}  // namespace output
