#include "gl_renderer_probe.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <memory>

namespace {

QString rendererOf(QOpenGLContext &context)
{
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

}  // namespace

QString probeGlRenderer()
{
    // The web engine has the application make a context to share with its own: asking that one
    // spares making a context only to ask it.
    if (QOpenGLContext *shared = QOpenGLContext::globalShareContext())
        return rendererOf(*shared);
    QOpenGLContext context;
    return context.create() ? rendererOf(context) : QString();
}
