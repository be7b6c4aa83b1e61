#pragma once
// Which way the window's web view is drawn: through OpenGL or by the toolkit's software renderer.

#include <QByteArray>
#include <QString>

#include <optional>

enum class DrawingPath { Gpu, Software };

struct DrawingChoice
{
    DrawingPath path = DrawingPath::Gpu;
    // The line the start-up log shows: the path and why it was taken.
    QString logLine;
};

// The option's and the variable's values, and what the log and the usage call them.
std::optional<DrawingPath> drawingPathNamed(const QString &name);
extern const char *const drawingVariable;

// `glRenderer` is the OpenGL renderer's name, empty when no OpenGL context could be made. The
// option wins over the variable, and either over what the renderer suggests.
DrawingChoice chooseDrawingPath(const QString &glRenderer, std::optional<DrawingPath> option, const QByteArray &variable);
