/*
 * Makes a short-lived OpenGL context current on an offscreen surface, reads GL_RENDERER from it
 * and answers an empty name when a step fails.
 */
#include "gl_renderer_probe.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

QString probeGlRenderer()
{
    QOpenGLContext context;
    if (!context.create())
        return {};
    // OpenGL answers only while a context is current, and this surface spares a window.
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (!context.makeCurrent(&surface))
        return {};
    const auto *renderer = reinterpret_cast<const char *>(context.functions()->glGetString(GL_RENDERER));
    const QString name = QString::fromUtf8(renderer ? renderer : "");
    context.doneCurrent();
    return name;
}
