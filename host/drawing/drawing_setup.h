#pragma once
// Takes the drawing path at start, before the first window, and says which in the log.

#include "drawing_path.h"

#include <optional>

void takeDrawingPath(std::optional<DrawingPath> option);
