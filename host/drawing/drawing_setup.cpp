#include "drawing_setup.h"

#include "gl_renderer_probe.h"

#include <QQuickWindow>

#include <cstdio>

void takeDrawingPath(std::optional<DrawingPath> option)
{
    const QByteArray variable = qgetenv(drawingVariable);
    const bool overridden = option || drawingPathNamed(QString::fromUtf8(variable));
    // An override spares the probe's OpenGL context.
    const DrawingChoice choice = chooseDrawingPath(overridden ? QString() : probeGlRenderer(), option, variable);
    std::fprintf(stderr, "%s\n", qPrintable(choice.logLine));
    // The web view's compositor follows the toolkit's scene graph: with the software one, the page
    // is composited into plain images instead of through OpenGL.
    if (choice.path == DrawingPath::Software)
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}
