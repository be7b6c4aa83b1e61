/*
 * Settles whether the page is drawn through OpenGL or by the software renderer, and words the log
 * line that gives the reason. Nothing here asks OpenGL or the environment: the caller passes in
 * the renderer's name and the variable's value. Option, variable and renderer name are tried in
 * that order, and the first that settles the matter returns.
 */
#include "drawing_path.h"

#include <QStringList>

const char *const drawingVariable = "ONDIRA_DRAWING";

namespace {

// Renderers that draw OpenGL on the processor: compositing the page through them costs the cores
// the audio needs, far more than the toolkit's own software renderer does.
const QStringList softwareRenderers = {
    "llvmpipe", "softpipe", "swrast", "software rasterizer", "swiftshader",
    "microsoft basic render", "gdi generic", "apple software renderer",
};

// A part of the name is enough, in either case: "llvmpipe (LLVM, 256 bits)" counts as software
// through "llvmpipe".
bool isSoftwareRenderer(const QString &glRenderer)
{
    for (const QString &name : softwareRenderers)
        if (glRenderer.contains(name, Qt::CaseInsensitive))
            return true;
    return false;
}

QString pathName(DrawingPath path)
{
    return path == DrawingPath::Software ? QStringLiteral("software") : QStringLiteral("GPU");
}

DrawingChoice chosen(DrawingPath path, const QString &why)
{
    return {path, QStringLiteral("Drawing: %1 (%2)").arg(pathName(path), why)};
}

}  // namespace

// Exact and case-sensitive: "GPU" or an empty name gives nullopt, which chooseDrawingPath() takes
// as no choice made.
std::optional<DrawingPath> drawingPathNamed(const QString &name)
{
    if (name == QLatin1String("software"))
        return DrawingPath::Software;
    if (name == QLatin1String("gpu"))
        return DrawingPath::Gpu;
    return std::nullopt;
}

DrawingChoice chooseDrawingPath(const QString &glRenderer, std::optional<DrawingPath> option, const QByteArray &variable)
{
    if (option)
        return chosen(*option, QStringLiteral("asked for with --drawing"));
    const std::optional<DrawingPath> fromVariable = drawingPathNamed(QString::fromUtf8(variable));
    if (fromVariable)
        return chosen(*fromVariable, QStringLiteral("asked for with %1").arg(drawingVariable));
    // A value that names no path does not stop the start: the renderer decides, and this text
    // tells the user why the variable had no effect.
    const QString ignored = variable.isEmpty()
        ? QString()
        : QStringLiteral("; %1=\"%2\" ignored: it takes software or gpu").arg(drawingVariable, QString::fromUtf8(variable));
    if (glRenderer.isEmpty())
        return chosen(DrawingPath::Software, QStringLiteral("no OpenGL context could be made") + ignored);
    const DrawingPath path = isSoftwareRenderer(glRenderer) ? DrawingPath::Software : DrawingPath::Gpu;
    const QString kind = path == DrawingPath::Software ? QStringLiteral("software") : QStringLiteral("hardware");
    // One arg() call fills in all four texts, so a "%1" inside the renderer's name is not taken
    // for a placeholder.
    return chosen(path, QStringLiteral("the OpenGL renderer \"%1\" is %2; --drawing or %3 overrides%4")
                            .arg(glRenderer, kind, drawingVariable, ignored));
}
